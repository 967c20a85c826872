#pragma once

#include <string>

#include "controls/match_context.h"
#include "engine/core/event.h"
#include "netschema/listener_bases.h"

namespace kestrelfall {

struct GameMatchResult;
struct GameMatchReward;
struct GameMatchStatistics;
struct NetworkGameResultSummaryToken;

/// Sends and receives the events of a match's course. Ready reports are raised in `NetworkNotices`, and only for the
/// player or observer whose connection sent them.
class NetworkGameModeEventListener : public NetworkGlobalListenerBase {
public:
    engine::Event<GameState> GameStateChangedEvent;
    /// Start and end, in match time.
    engine::Event<float, float> GameStartedEvent;
    /// Null when the event carried no sound summary.
    engine::Event<const NetworkGameResultSummaryToken*> GameFinishedEvent;
    /// Team and score.
    engine::Event<int, int> GameTeamScoreUpdatedEvent;

    /// Does nothing on a peer that has no player.
    static void SendCurrentPlayerReadyToStartGameEvent();
    static void SendPlayerReadyToStartGameEvent(std::string playerId);

    // For the server.
    static void SendGameStateChangedEvent(GameState gameState);
    static void SendGameStartedEvent(float startTime, float endTime);
    static void SendGameGameTeamScoreUpdatedEvent(int team, int score);
    /// To each connected player and observer, with its own summary. Nothing is sent without a result.
    static void SendGameFinishedEvent(const GameMatchResult* matchResult,
                                      const std::shared_ptr<GameMatchStatistics>& matchStatistics,
                                      const GameMatchReward* matchReward);

    void OnEvent(const NetworkGameStateChangedEvent& event) override;
    void OnEvent(const NetworkGameStartedEvent& event) override;
    void OnEvent(const NetworkGameTeamScoreUpdatedEvent& event) override;
    void OnEvent(const NetworkGameFinishedEvent& event) override;
    void OnEvent(const NetworkPlayerReadyToStartGameEvent& event) override;
};

}  // namespace kestrelfall
