/*
 * Sends and receives the events that mark a match's course. State, start and score go from the
 * server to all others; the finish is sent to each member separately, because each gets its own
 * summary; a ready report goes the other way, to the server alone. Received events are raised
 * again as local ones, which NetworkGameModeView and its team variant apply to their controller.
 */
#include "netmatch/views/network_game_mode_event_listener.h"

#include "engine/core/registry.h"
#include "match/core/online_link.h"
#include "match/session/game_session_manager.h"
#include "netmatch/tokens/game_mode_tokens.h"

namespace kestrelfall {

using enum engine::GlobalEventTargets;

ENGINE_TYPE(NetworkGameModeEventListener, NetworkGlobalListenerBase) {}

void NetworkGameModeEventListener::SendCurrentPlayerReadyToStartGameEvent() {
    if (const PlayerSession* player = PlayerSessionManager::currentSession()) {
        SendPlayerReadyToStartGameEvent(player->playerId);
    }
}

void NetworkGameModeEventListener::SendPlayerReadyToStartGameEvent(std::string playerId) {
    // The id is only the sender's word. The receiving overload checks it against the connection
    // the event came from.
    auto event = NetworkPlayerReadyToStartGameEvent::Create(OnlyServer);
    event.playerId = std::move(playerId);
    event.Send();
}

void NetworkGameModeEventListener::SendGameStateChangedEvent(GameState gameState) {
    auto event = NetworkGameStateChangedEvent::Create(Others);
    event.gameState = gameState;
    event.Send();
}

void NetworkGameModeEventListener::SendGameStartedEvent(float startTime, float endTime) {
    auto event = NetworkGameStartedEvent::Create(Others);
    event.startTime = startTime;
    event.endTime = endTime;
    event.Send();
}

void NetworkGameModeEventListener::SendGameGameTeamScoreUpdatedEvent(int team, int score) {
    auto event = NetworkGameTeamScoreUpdatedEvent::Create(Others);
    event.team = team;
    event.score = score;
    event.Send();
}

// Sends one event per member of the current session. The statistics are shared by all the tokens
// through one pointer, while the result state and rewards differ for each player.
void NetworkGameModeEventListener::SendGameFinishedEvent(const GameMatchResult* matchResult,
                                                         const std::shared_ptr<GameMatchStatistics>& matchStatistics,
                                                         const GameMatchReward* matchReward) {
    const GameSession* session = GameSessionManager::currentSession();
    if (!matchResult || !session) return;
    const auto send = [&](const auto& member, GameSessionPlayerResultSummary summary) {
        // A member without a connection has nowhere to be sent to and is passed over.
        if (!member.connection) return;
        auto event = NetworkGameFinishedEvent::Create(member.connection);
        event.resultSummaryToken = std::make_shared<NetworkGameResultSummaryToken>(std::move(summary), matchStatistics);
        event.Send();
    };

    for (const GameSessionPlayer& player : session->players()) {
        const GameMatchPlayerResult* result = matchResult->GetPlayerResult(player.playerId);
        // A player the result does not list gets no event.
        if (!result) continue;
        GameSessionPlayerResultSummary summary{.resultState = result->resultState};
        // Rewards are optional: without them the player still gets the result state, with the
        // summary's rewards left at their default.
        const GameMatchPlayerReward* reward = matchReward ? matchReward->GetPlayerRewards(player.playerId) : nullptr;
        if (reward) summary.rewards = reward->rewards;
        send(player, std::move(summary));
    }
    // Observers have no result of their own, so they get a default summary along with the same
    // statistics.
    for (const GameSessionObserver& observer : session->observers()) send(observer, {});
}

void NetworkGameModeEventListener::OnEvent(const NetworkGameStateChangedEvent& event) {
    GameStateChangedEvent.Raise(event.gameState);
}

void NetworkGameModeEventListener::OnEvent(const NetworkGameStartedEvent& event) {
    GameStartedEvent.Raise(event.startTime, event.endTime);
}

void NetworkGameModeEventListener::OnEvent(const NetworkGameTeamScoreUpdatedEvent& event) {
    GameTeamScoreUpdatedEvent.Raise(event.team, event.score);
}

void NetworkGameModeEventListener::OnEvent(const NetworkGameFinishedEvent& event) {
    // Handlers get a plain pointer to a token they do not own, so they must copy what they want to
    // keep, as NetworkGameModeView does.
    GameFinishedEvent.Raise(engine::TokenAs<NetworkGameResultSummaryToken>(event.resultSummaryToken).get());
}

void NetworkGameModeEventListener::OnEvent(const NetworkPlayerReadyToStartGameEvent& event) {
    const GameSession* session = GameSessionManager::currentSession();
    // Dropping events without a sending connection also matters for the comparison below:
    // otherwise a member who has no connection would match a missing sender.
    if (!session || !event.raisedBy) return;
    const auto isSender = [&event](const auto* member) { return member && member->connection == event.raisedBy; };
    // The id must belong to a player or observer on that same connection. If connection A reports
    // the id of a player on connection B, nothing is raised.
    if (isSender(session->GetPlayer(event.playerId)) || isSender(session->GetObserver(event.playerId))) {
        NetworkNotices::Get().PlayerReadyToStartGameEvent.Raise(event.playerId);
    }
}

}  // namespace kestrelfall
