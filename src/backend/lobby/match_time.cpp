/*
 * Two scene components attach handlers on their first frame and take them off again when
 * destroyed. One switches the notification poll off once a match scene is running and back on when
 * the match finishes or is left. The other turns the launcher's three matchmaking outcomes into
 * analytics events. Those events, like the match result, are built by the statics of
 * AnalyticsManager and go through Send to a single sink, held in a global that sink() lets callers
 * replace.
 */
#include "backend/lobby/match_time.h"

#include "backend/platform/platform_services.h"
#include "backend/sdk/vorq_server_notification.h"
#include "engine/core/global.h"
#include "engine/core/log.h"
#include "match/core/game_core.h"
#include "match/core/game_manager.h"
#include "netmatch/game_client_launcher.h"

namespace kestrelfall {

ENGINE_TYPE(StopClientAPINotificationOnGameStarted, engine::Component) {}
ENGINE_TYPE(Analytics_Matchmaking, engine::Component) {
    // OnFirstFrame and OnDestroy only read this reference, and both do nothing while it is empty.
    type.Field("gameClientLauncher", &Analytics_Matchmaking::gameClientLauncher);
}

namespace {

/// The host's analytics service keeps each event, with the account that sent it, in its data folder.
void SendToTheHost(const std::string& eventName, const engine::Json& data) {
    // Data that is not an object, such as a list, is dropped and the event goes out with no
    // fields.
    Analytics::LogEvent(eventName, data.isObject() ? data.members() : engine::Json::Object());
}

struct Events {
    AnalyticsManager::Sink sink = SendToTheHost;
};
engine::Global<Events> analytics;

void Send(const std::string& eventName, engine::Json data = engine::Json::Object()) {
    // A send that fails is not retried, and reports nothing back.
    try {
        // An emptied sink turns the events off quietly. Calling an empty std::function would
        // throw, and the handler below would then log a warning for each event.
        if (analytics->sink) analytics->sink(eventName, data);
    } catch (const std::exception& failure) {
        engine::log::Warning("The analytics event {} was not sent: {}", eventName, failure.what());
    }
}

}  // namespace

void StopClientAPINotificationOnGameStarted::StopNotification() { VorqServerNotification::StopNotification(); }

void StopClientAPINotificationOnGameStarted::StartNotification() {
    // A match that finishes and is then left gets here twice; the second time the poll is already
    // running and is not started again.
    if (!VorqServerNotification::isLiveNotification()) VorqServerNotification::StartNotification();
}

void StopClientAPINotificationOnGameStarted::OnGameStateChanged(GameState state) {
    if (state == GameState::Finished) StartNotification();
}

// A match left early never reaches the Finished state, so leaving has to resume the poll as well.
void StopClientAPINotificationOnGameStarted::OnGameExitBegin() { StartNotification(); }

void StopClientAPINotificationOnGameStarted::OnFirstFrame() {
    // A poll that was off before the match stays off after it.
    if (!VorqServerNotification::isLiveNotification()) return;
    GameManager* game = GameCore::GameManager();
    // With no game manager there is no event to resume the poll later, so it is left running.
    if (!game) return;
    game->GameStateChangedEvent.AddUnique(this, &StopClientAPINotificationOnGameStarted::OnGameStateChanged);
    game->GameExitBeginEvent.AddUnique(this, &StopClientAPINotificationOnGameStarted::OnGameExitBegin);
    // Stopped last, when both handlers that can start it again are in place.
    StopNotification();
}

void StopClientAPINotificationOnGameStarted::OnDestroy() {
    if (GameManager* game = GameCore::GameManager()) {
        game->GameStateChangedEvent.RemoveAll(this);
        game->GameExitBeginEvent.RemoveAll(this);
    }
}

// Hands out a reference, so assigning to it redirects every later event.
AnalyticsManager::Sink& AnalyticsManager::sink() { return analytics->sink; }

void AnalyticsManager::SendMatchmakingSuccess() { Send("MatchmakingSuccess"); }

void AnalyticsManager::SendMatchmakingFailed(const std::string& message) {
    // The "message" key is sent in either case; an empty text becomes a default Json value, which
    // sets "no message" apart from a message.
    Send("MatchmakingFailed",
         engine::Json::Object{{"message", message.empty() ? engine::Json() : engine::Json(message)}});
}

void AnalyticsManager::SendMatchmakingTimeout() { Send("MatchmakingTimeout"); }

void AnalyticsManager::SendPlayerMatchResult(const std::string& characterId, GameMatchResultState resultState,
                                             const std::string& gameModeId) {
    // The result goes out by its name rather than its number, so the event does not depend on the
    // order of the enum.
    Send("GameMatchResult", engine::Json::Object{{"character_id", characterId},
                                                 {"result_state", engine::EnumName(resultState)},
                                                 {"game_mode_id", gameModeId}});
}

void Analytics_Matchmaking::OnMatchmakingSuccess() { AnalyticsManager::SendMatchmakingSuccess(); }
void Analytics_Matchmaking::OnMatchmakingFailed(const std::string& message) {
    AnalyticsManager::SendMatchmakingFailed(message);
}
void Analytics_Matchmaking::OnMatchmakingTimeout() { AnalyticsManager::SendMatchmakingTimeout(); }

void Analytics_Matchmaking::OnFirstFrame() {
    if (!gameClientLauncher) return;
    GameClientLauncher& launcher = *gameClientLauncher;
    launcher.MatchmakingSuccessEvent.AddUnique(this, &Analytics_Matchmaking::OnMatchmakingSuccess);
    launcher.MatchmakingFailedEvent.AddUnique(this, &Analytics_Matchmaking::OnMatchmakingFailed);
    launcher.MatchmakingTimeoutEvent.AddUnique(this, &Analytics_Matchmaking::OnMatchmakingTimeout);
}

void Analytics_Matchmaking::OnDestroy() {
    // The same test as on the first frame: without a launcher there is nothing to detach from.
    if (!gameClientLauncher) return;
    gameClientLauncher->MatchmakingSuccessEvent.RemoveAll(this);
    gameClientLauncher->MatchmakingFailedEvent.RemoveAll(this);
    gameClientLauncher->MatchmakingTimeoutEvent.RemoveAll(this);
}

}  // namespace kestrelfall
