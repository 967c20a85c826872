/*
 * Connects input devices to the named axes and buttons of `GameInput`. An extension registers
 * itself while enabled, if `ShouldActivate` agrees, and the standalone one answers by passing each
 * name to the engine's input map.
 */
#include "controls/game_input_extension.h"

#include "controls/game_input.h"
#include "engine/core/registry.h"
#include "engine/input/input_map.h"
#include "engine/scene/node.h"

namespace kestrelfall {

namespace input = engine::input;

ENGINE_TYPE(GameInputExtension, engine::Component) {}
ENGINE_TYPE(StandaloneGameInputExtension, GameInputExtension) {}

void GameInputExtension::OnEnable() {
    if (ShouldActivate()) GameInput::RegisterExtension(*this);
}

void GameInputExtension::OnDisable() {
    // `ShouldActivate` must give the same answer here as in `OnEnable`, or the extension stays
    // registered.
    if (ShouldActivate()) GameInput::DeregisterExtension(*this);
}

void StandaloneGameInputExtension::Install() {
    engine::Node& node = engine::Node::Create("DesktopInput");
    node.KeepAcrossScenes();
    // Registers directly, without asking `ShouldActivate`; if `OnEnable` has done so already, it
    // still counts once. Each call to `Install` creates another node.
    GameInput::RegisterExtension(node.Add<StandaloneGameInputExtension>());
}

float StandaloneGameInputExtension::GetAxis(std::string_view name) const { return input::SmoothedAxis(name); }
float StandaloneGameInputExtension::GetAxisRaw(std::string_view name) const { return input::RawAxis(name); }
bool StandaloneGameInputExtension::GetButtonDown(std::string_view name) const { return input::WasButtonPressed(name); }
bool StandaloneGameInputExtension::GetButton(std::string_view name) const { return input::IsButtonHeld(name); }
bool StandaloneGameInputExtension::GetButtonUp(std::string_view name) const { return input::WasButtonReleased(name); }

}  // namespace kestrelfall
