#pragma once

#include <optional>

#include "engine/core/event.h"
#include "engine/core/maths.h"

/// The surface that the game is drawn on, in pixels from the bottom-left corner. Without a window it is 1280 by 720.
namespace engine::screen {

int width();
int height();
inline Vec2 size() { return {width(), height()}; }
inline float aspect() { return size().x / size().y; }
bool isFullScreen();
Event<>& ResizedEvent();
/// Raised with true before the display draws a picture that nobody sees, as it does while a scene loads, and with
/// false after it. What is about to show may take part, so that its glyphs and pictures are ready when it does.
Event<bool>& RehearsalEvent();

/// Asks the window for another size; the answer, if any, comes with a later frame.
void SetResolution(int width, int height, bool isFullScreen);

/// The largest window that the display can give, or none when it is not known (without a display, or before it
/// has said).
std::optional<Vec2> largestWindow();
void setLargestWindow(std::optional<Vec2> size);

/// The most pictures a second that are drawn; 0 or less for one each frame. The game's own frames keep their rate.
int targetFrameRate();
void setTargetFrameRate(int rate);

struct Mode {
    int width = 1280;
    int height = 720;
    bool isFullScreen = false;
};

/// For the display, and for tests: what the surface now is, and what the game has asked for since the last call.
void Resize(int width, int height, bool isFullScreen = false);
std::optional<Mode> TakeRequest();

}  // namespace engine::screen
