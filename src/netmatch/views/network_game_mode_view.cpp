/*
 * Keeps the game mode's controller on each client in step with the server's. The server attaches
 * the entity with a token describing the mode, and from then on turns each state change into an
 * event. A client installs its controller, brings it to the token's state, and then follows the
 * listener. Both report when they are ready to start. The team variant adds the scores to the
 * token and to the events, calling the base method first at each step.
 */
#include "netmatch/views/network_game_mode_view.h"

#include "engine/core/registry.h"
#include "engine/net/network.h"
#include "match/core/game_core.h"
#include "match/core/game_manager.h"
#include "match/modes/team_modes.h"
#include "match/session/game_session_manager.h"
#include "netmatch/tokens/game_mode_tokens.h"
#include "netmatch/views/network_game_mode_event_listener.h"

namespace kestrelfall {

using Events = NetworkGameModeEventListener;

ENGINE_TYPE(NetworkGameModeView, NetworkObjectView) {
    type.Field("baseModeController", &NetworkGameModeView::baseModeController);
    type.Field("gameModeEventListener", &NetworkGameModeView::gameModeEventListener);
}

void NetworkGameModeView::OnCreate() {
    // The handlers connected here use the controller without a check, so they may only be
    // connected when there is one.
    if (!baseModeController || !gameModeEventListener) return;
    gameModeEventListener->GameStateChangedEvent.Add(this, &NetworkGameModeView::OnGameStateChanged_Network);
    gameModeEventListener->GameStartedEvent.Add(this, &NetworkGameModeView::OnGameStarted_Network);
    gameModeEventListener->GameFinishedEvent.Add(this, &NetworkGameModeView::OnGameFinished_Network);
    baseModeController->ReadyToStartGameEvent.Add(this, &NetworkGameModeView::OnReadyToStartGame_Local);
}

void NetworkGameModeView::AttachGameMode() {
    // The token is made at this moment, so it holds the mode as it stands when the entity is
    // attached.
    if (baseModeController && entity()) engine::network().Attach(entity()->node(), CreateGameModeSetupToken());
}

std::shared_ptr<NetworkGameModeSetupToken> NetworkGameModeView::CreateGameModeSetupToken() const {
    return std::make_shared<NetworkGameModeSetupToken>(*baseModeController);
}

void NetworkGameModeView::Initialize() {
    if (!baseModeController) return;
    GameModeController& mode = *baseModeController;
    const auto* token = attachToken<NetworkGameModeSetupToken>();
    // A definition already set is kept. Otherwise it is loaded before the token's state is applied
    // below.
    if (token && !mode.baseModeDefinition) {
        mode.SetDefinition(GameModeResources::LoadGameModeDefinition(token->gameModeId));
    }
    mode.isOfflineMode = false;
    mode.isOwner = isOwner();

    if (isOwner()) {
        mode.GameStateChangedEvent.Add(this, &NetworkGameModeView::OnGameStateChanged_Local);
    } else {
        // The controller is installed before the token is applied, so the state switch happens on
        // the one the game manager already knows.
        if (GameManager* game = GameCore::GameManager()) game->SetGameModeController(&mode);
        if (token) SetupProxyGameModeController(*token);
    }
    // The mode may have become ready before the attach, when OnReadyToStartGame_Local sends
    // nothing. Checking again here keeps that report from being lost.
    if (mode.isReadyToStartGame()) OnReadyToStartGame_Local();
}

void NetworkGameModeView::SetupProxyGameModeController(const NetworkGameModeSetupToken& token) {
    // A running match needs its times as well as its state. A token with times 30 and 630 takes
    // the same path as a live start: both are stored, then the state is switched.
    if (token.gameState == GameState::InProgress) return OnGameStarted_Network(token.startTime, token.endTime);
    baseModeController->TrySwitchGameState(token.gameState);
}

void NetworkGameModeView::Detached() {
    if (!baseModeController) return;
    baseModeController->ReadyToStartGameEvent.RemoveAll(this);
    baseModeController->GameStateChangedEvent.RemoveAll(this);
}

void NetworkGameModeView::OnReadyToStartGame_Local() const {
    // Before the attach there is no report; Initialize makes up for it.
    if (isAttached()) Events::SendCurrentPlayerReadyToStartGameEvent();
}

// Start and finish have events of their own because they carry data; every other state is sent as
// the bare value.
void NetworkGameModeView::OnGameStateChanged_Local(GameState gameState) const {
    const GameModeController& mode = *baseModeController;
    if (gameState == GameState::InProgress) {
        Events::SendGameStartedEvent(mode.startTime, mode.endTime);
    } else if (gameState == GameState::Finished) {
        // The result must be in the controller by the time the state becomes Finished: for a null
        // result nothing is sent, and clients would not hear of the end.
        Events::SendGameFinishedEvent(mode.matchResult().get(), mode.matchStatistics(), mode.matchReward().get());
    } else {
        Events::SendGameStateChangedEvent(gameState);
    }
}

void NetworkGameModeView::OnGameStateChanged_Network(GameState gameState) const {
    baseModeController->TrySwitchGameState(gameState);
}

// The times go in first, for those who hear of the start.
void NetworkGameModeView::OnGameStarted_Network(float startTime, float endTime) const {
    // A start that arrives after the finish is ignored, so it neither overwrites the times nor
    // tries to reopen the match.
    if (baseModeController->gameState() == GameState::Finished) return;
    baseModeController->startTime = startTime;
    baseModeController->endTime = endTime;
    baseModeController->TrySwitchGameState(GameState::InProgress);
}

void NetworkGameModeView::OnGameFinished_Network(const NetworkGameResultSummaryToken* resultToken) const {
    // The results go into the session before the switch, so that those who react to Finished find
    // them there. Without a session or a summary the match still ends.
    if (GameSession* session = GameSessionManager::currentSession(); session && resultToken) {
        session->SetGameMatchStatistics(resultToken->gameMatchStatistics);
        session->SetPlayerResultSummary(resultToken->resultSummary);
    }
    baseModeController->TrySwitchGameState(GameState::Finished);
}

ENGINE_TYPE(NetworkGameModeView_TeamMatch, NetworkGameModeView) {}

GameModeController_TeamMatch* NetworkGameModeView_TeamMatch::gameModeController() const {
    return baseModeController.As<GameModeController_TeamMatch>();
}

void NetworkGameModeView_TeamMatch::OnCreate() {
    NetworkGameModeView::OnCreate();
    // The base method returning early does not end this one, so the listener is checked again. The
    // controller is not, since the score handler tests it on each call.
    if (!gameModeEventListener) return;
    gameModeEventListener->GameTeamScoreUpdatedEvent.Add(
        this, &NetworkGameModeView_TeamMatch::OnGameTeamScoreUpdated_Network);
}

std::shared_ptr<NetworkGameModeSetupToken> NetworkGameModeView_TeamMatch::CreateGameModeSetupToken() const {
    // The derived token is what SetupProxyGameModeController looks for on the client; with a plain
    // one the scores would be left out.
    return std::make_shared<NetworkGameModeSetupToken_TeamMatch>(*baseModeController);
}

void NetworkGameModeView_TeamMatch::Initialize() {
    NetworkGameModeView::Initialize();
    // Only the owner publishes scores. A client gets them from the token at first and from the
    // listener afterwards.
    if (!isOwner() || !gameModeController()) return;
    gameModeController()->TeamScoreUpdatedEvent.Add(this, &NetworkGameModeView_TeamMatch::OnGameTeamScoreUpdated_Local);
}

void NetworkGameModeView_TeamMatch::SetupProxyGameModeController(const NetworkGameModeSetupToken& token) {
    // The state is switched first and the scores are written over whatever that leaves in the
    // table.
    NetworkGameModeView::SetupProxyGameModeController(token);
    const auto* scores = dynamic_cast<const NetworkGameModeSetupToken_TeamMatch*>(&token);
    if (!scores || !gameModeController()) return;
    // Clearing removes teams the token does not list: a table of 1:3 and 2:5 given a token with
    // only 1:4 ends as 1:4.
    gameModeController()->ClearScoreTable();
    for (const auto& [team, score] : scores->teamScoreTable) gameModeController()->SetTeamScore(team, score);
}

void NetworkGameModeView_TeamMatch::Detached() {
    NetworkGameModeView::Detached();
    if (gameModeController()) gameModeController()->TeamScoreUpdatedEvent.RemoveAll(this);
}

void NetworkGameModeView_TeamMatch::OnGameTeamScoreUpdated_Local(int team, int score) const {
    Events::SendGameGameTeamScoreUpdatedEvent(team, score);
}

void NetworkGameModeView_TeamMatch::OnGameTeamScoreUpdated_Network(int team, int score) const {
    // The number replaces the old score and is not added to it: after 3, an event with 4 gives 4,
    // and receiving it twice changes nothing more.
    if (gameModeController()) gameModeController()->SetTeamScore(team, score);
}

}  // namespace kestrelfall
