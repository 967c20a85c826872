#pragma once

#include <optional>

#include "controls/match_context.h"
#include "engine/core/clock.h"

namespace support {

/// A match without rules, in progress from its construction on. Declare it after the `TestWorld`.
class TestMatch : public engine::Tracked, public kestrelfall::MatchContext {
public:
    std::optional<int> localTeam;  ///< Without one every team is an ally, as on a server.
    float clockOffset = 0.0f;      ///< How far match time is ahead of engine time.

    TestMatch() { Install(); }

    /// Needed again after `TestWorld::Restart`.
    void Install() { kestrelfall::match_context::Install(*this); }

    void ChangeState(kestrelfall::GameState state) {
        _state = state;
        kestrelfall::match_context::GameStateChangedEvent().Raise(state);
    }

    bool IsGameInProgress() const override { return _state == kestrelfall::GameState::InProgress; }
    float MatchTime() const override { return engine::Clock::time() + clockOffset; }

    kestrelfall::EntityAllianceType AllianceOf(int teamId) const override {
        using enum kestrelfall::EntityAllianceType;
        return !localTeam || teamId == *localTeam ? Ally : teamId == 0 ? Neutral : Enemy;
    }

private:
    kestrelfall::GameState _state = kestrelfall::GameState::InProgress;
};

}  // namespace support
