/*
 * Feeds a stick and buttons to the game's input, so that a test moves the character the way the
 * controls do. The constructor registers two axes that read one shared stick vector; the movement
 * methods set it while the world runs and then put it back to zero. Walking follows the navigation
 * mesh, with the path worked out anew at each check of the arrival condition.
 */
#pragma once

#include "controls/game_input.h"
#include "controls/player_input_controller.h"
#include "engine/navigation/nav_mesh.h"
#include "engine/navigation/navigation.h"
#include "entities/core/game_entity.h"
#include "match/core/game_core.h"
#include "match/roster/game_players_manager.h"
#include "support/test_world.h"

namespace kestrelfall {

/// Plays the local character through the named input alone. It expects team 1's camera, which looks along +Z.
class ScriptedPlayer {
public:
    explicit ScriptedPlayer(support::TestWorld& world) : _world(world) {
        _horizontal.name = PlayerInputController::MovementAxis_Horizontal;
        // The axes read the stick whenever they are asked, so setting `_stick` is enough to move.
        // They hold `this`, so it is this very object's stick and not a copy's.
        _horizontal.getValueFunction = _horizontal.getValueRawFunction = [this] { return _stick.x; };
        _vertical.name = PlayerInputController::MovementAxis_Vertical;
        _vertical.getValueFunction = _vertical.getValueRawFunction = [this] { return _stick.z; };
        GameInput::RegisterAxis(_horizontal);
        GameInput::RegisterAxis(_vertical);
    }

    static engine::Vec3 position() {
        return GameCore::PlayersManager()->playerControlledCharacter()->node().position();
    }

    /// Straight on, whatever is in the way.
    void Run(engine::Vec3 direction, float seconds) {
        _stick = direction;
        _world.Run(seconds);
        _stick = {};
    }

    /// Round whatever is in the way. False if it has not arrived within half a minute.
    [[nodiscard]] bool WalkTo(engine::Vec3 target) {
        const bool hasArrived = _world.RunUntil(
            [&] {
                SteerTowards(target);
                return engine::Distance(position(), target) < 0.5f;
            },
            30.0f);
        _stick = {};
        return hasArrived;
    }

    /// Taps a button a few times a second.
    [[nodiscard]] bool TapUntil(std::string_view name, const std::function<bool()>& condition, float seconds = 20.0f) {
        using enum GameInputButtonState;
        // Eight frames make one tap: frame 16 gives Down, 17 Hold, 18 Up, and 19 to 23 rest. A
        // call that begins on frame 19 therefore presses first on frame 24.
        constexpr GameInputButtonState kTap[] = {Down, Hold, Up, Default, Default, Default, Default, Default};
        GameInputButton button;
        button.name = name;
        button.getStateFunction = [&] { return kTap[engine::Clock::frame() % std::size(kTap)]; };
        GameInput::RegisterButton(button);
        return _world.RunUntil(condition, seconds);
    }

private:
    void SteerTowards(engine::Vec3 target) {
        const engine::Vec3 from = position();
        engine::NavMeshSurface::FindMesh(0)->FindPath(from, target, _corners);
        // Corners within 0.6 count as passed: with corners at distances 0, 0.4 and 3, the third is
        // the aim. With none farther off, the way leads straight to the target.
        const auto next = std::ranges::find_if(_corners, [&](auto at) { return engine::Distance(at, from) > 0.6f; });
        const engine::Vec3 way = (next == _corners.end() ? target : *next) - from;
        // Height is dropped before normalizing, so a slope does not shorten the push on the stick.
        _stick = engine::Normalized(engine::Vec3(way.x, 0.0f, way.z));
    }

    support::TestWorld& _world;
    GameInputAxis _horizontal;
    GameInputAxis _vertical;
    engine::Vec3 _stick{};
    std::vector<engine::Vec3> _corners;
};

}  // namespace kestrelfall
