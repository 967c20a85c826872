#pragma once

#include <algorithm>
#include <string>

#include "engine/core/ordered_map.h"

namespace kestrelfall {

enum class PlayerGameState { Pending, Ready };

/// Whose clients have reported that they are ready to start.
class ReadyReports {
public:
    void Note(const std::string& id) { _states[id] = PlayerGameState::Ready; }

    /// For a session's players or its observers. Nobody waits for one who has no connection.
    bool Cover(const auto& members) const {
        return std::ranges::all_of(members, [this](const auto& member) {
            return !member.hasConnection() || _states.ValueOr(member.playerId) == PlayerGameState::Ready;
        });
    }

private:
    engine::OrderedMap<std::string, PlayerGameState> _states;
};

}  // namespace kestrelfall
