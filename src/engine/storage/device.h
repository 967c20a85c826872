#pragma once

#include <string>

#include "engine/core/enum.h"

/// What the game runs on.
namespace engine::device {

enum class Platform { Linux, Android, IPhone };
ENGINE_ENUM(Platform, Linux, Android, IPhone)

Platform platform();

/// 32 hexadecimal digits, drawn once for each data folder. It signs a guest in, so it is kept as a credential.
std::string uniqueId();
/// The system's name and release.
std::string operatingSystem();
/// The kind of processor.
std::string model();

}  // namespace engine::device
