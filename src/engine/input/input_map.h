#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/ordered_map.h"
#include "engine/input/keys.h"
#include "engine/scene/asset.h"

namespace engine {

/// Gives names to keys and sticks, so that the game need not know the devices. The one in use is the asset "InputMap".
class InputMap : public Asset {
public:
    struct Axis {
        std::vector<Key> negative;
        std::vector<Key> positive;
        std::optional<Stick> stick;  ///< Read while the keys say nothing.
        float deadZone = 0.2f;       ///< A stick nearer its centre than this reads 0.
        float speed = 6.0f;          ///< How fast the smoothed value follows the raw one, per unscaled second.
    };

    OrderedMap<std::string, Axis> axes;
    OrderedMap<std::string, std::vector<Key>> buttons;
};

/// A name that the map lacks reads as 0, or as not pressed.
namespace input {

/// From -1 to 1.
float RawAxis(std::string_view name);
float SmoothedAxis(std::string_view name);

/// A button is down while any of its keys is.
bool IsButtonHeld(std::string_view name);
bool WasButtonPressed(std::string_view name);
bool WasButtonReleased(std::string_view name);

/// For the engine, once a frame.
void SmoothNamedAxes();

}  // namespace input
}  // namespace engine
