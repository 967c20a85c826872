#pragma once

#include <memory>
#include <string>

#include "controls/match_context.h"
#include "engine/core/ordered_map.h"
#include "engine/net/token.h"
#include "match/results/game_match_result.h"
#include "match/results/game_match_statistics.h"

namespace kestrelfall {

class GameModeController;

/// The game mode as it stands when a peer is told of it.
struct NetworkGameModeSetupToken : engine::INetworkToken {
    std::string gameModeId;
    GameState gameState = GameState::Pending;
    float startTime = 0.0f;  ///< Match time.
    float endTime = 0.0f;

    engine::Ref<GameModeController> gameModeController;  ///< Only on the writing side.

    NetworkGameModeSetupToken() = default;
    explicit NetworkGameModeSetupToken(GameModeController& controller);

    void Write(engine::PacketWriter& packet) override;
    void Read(engine::PacketReader& packet) override;
};

struct NetworkGameModeSetupToken_TeamMatch final : NetworkGameModeSetupToken {
    engine::OrderedMap<int, int> teamScoreTable;

    using NetworkGameModeSetupToken::NetworkGameModeSetupToken;

    void Write(engine::PacketWriter& packet) override;
    void Read(engine::PacketReader& packet) override;
};

/// How the match ended for one peer. Players travel as their places in the current session, which is the same list on
/// both sides; the statistics of one who is not in it are left out.
struct NetworkGameResultSummaryToken final : engine::INetworkToken {
    GameSessionPlayerResultSummary resultSummary;
    std::shared_ptr<GameMatchStatistics> gameMatchStatistics;  ///< None travels as empty statistics.

    NetworkGameResultSummaryToken() = default;
    NetworkGameResultSummaryToken(GameSessionPlayerResultSummary summary,
                                  std::shared_ptr<GameMatchStatistics> statistics)
        : resultSummary(std::move(summary)), gameMatchStatistics(std::move(statistics)) {}

    void Write(engine::PacketWriter& packet) override;
    void Read(engine::PacketReader& packet) override;
};

}  // namespace kestrelfall
