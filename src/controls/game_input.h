#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "controls/player_input.h"
#include "engine/core/ref.h"

namespace kestrelfall {

class GameInputExtension;

/// One source of a named axis. A missing function reads as 0.
struct GameInputAxis : engine::Tracked {
    std::string name;
    std::function<float()> getValueFunction;
    std::function<float()> getValueRawFunction;

    float GetValue() const { return getValueFunction ? getValueFunction() : 0.0f; }
    float GetValueRaw() const { return getValueRawFunction ? getValueRawFunction() : 0.0f; }
};

/// One source of a named button.
struct GameInputButton : engine::Tracked {
    std::string name;
    std::function<GameInputButtonState()> getStateFunction;

    GameInputButtonState GetState() const {
        return getStateFunction ? getStateFunction() : GameInputButtonState::Default;
    }
};

/// Named axes and buttons, so that the game need not know whether a thumb, a key or a stick is behind them. The first
/// source of a name that has something to say decides, in order of registration; extensions are asked after them.
namespace GameInput {

/// Registering twice counts once. A source without a name is ignored, and one that is destroyed drops out.
void RegisterAxis(GameInputAxis& axis);
void DeregisterAxis(GameInputAxis& axis);
void RegisterButton(GameInputButton& button);
void DeregisterButton(GameInputButton& button);
void RegisterExtension(GameInputExtension& extension);
void DeregisterExtension(GameInputExtension& extension);

/// From -1 to 1; 0 for an unknown name.
float GetAxis(std::string_view name, bool returnRawValue = false);
inline float GetAxisRaw(std::string_view name) { return GetAxis(name, true); }

/// Whether some source is in exactly that state: one that reports two bits matches neither.
bool GetButton(std::string_view name, GameInputButtonState state = GameInputButtonState::Hold);
inline bool GetButtonDown(std::string_view name) { return GetButton(name, GameInputButtonState::Down); }
inline bool GetButtonUp(std::string_view name) { return GetButton(name, GameInputButtonState::Up); }
GameInputButtonState GetButtonState(std::string_view name);

}  // namespace GameInput
}  // namespace kestrelfall
