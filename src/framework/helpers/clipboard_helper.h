/*
 * Passes text to and from the engine's clipboard, and keeps no copy here.
 */
#pragma once

#include "engine/input/input.h"

namespace kestrelfall::ClipboardHelper {

inline std::string clipBoard() { return engine::input::clipboard(); }
inline void setClipBoard(std::string_view text) { engine::input::setClipboard(text); }

}  // namespace kestrelfall::ClipboardHelper
