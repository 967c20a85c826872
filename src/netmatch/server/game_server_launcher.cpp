/*
 * Runs one match on the server, driven by network callbacks and session events. A start leads
 * through OnServerStarted to CreateGameSession, which makes the local session and then publishes
 * it; connections are judged in ConnectRequest and seated in Connected. When the session starts,
 * the match scene is loaded, and the game's state changes then steer the remaining countdowns. One
 * shared token holds the room's settings, so these should be set before the session is created.
 * Three countdowns guard the match's start, the game's start and the end after the finish, and
 * beginning one stops its predecessor.
 */
#include "netmatch/server/game_server_launcher.h"

#include <fmt/core.h>

#include "engine/core/clock.h"
#include "engine/core/global.h"
#include "engine/core/log.h"
#include "engine/core/text.h"
#include "engine/net/network.h"
#include "match/core/game_core.h"
#include "match/core/game_manager.h"
#include "match/core/game_scenes.h"
#include "match/session/game_session_manager.h"
#include "netmatch/game_network_resources.h"
#include "netmatch/server/headless_manager.h"

namespace kestrelfall {

namespace log = engine::log;
using engine::network;
using engine::text::Quoted;

namespace {

/// Anyone can send requests by the thousand: beyond a few lines a minute, refusals are only counted.
class RefusalLog {
public:
    // Time is cut into windows that open with a refusal, not by a timer. Of 25 refusals in one
    // window 10 are written and 15 counted; the count is logged only when a refusal comes 60
    // seconds or more after the window opened.
    void Write(const std::string& line) {
        const double now = engine::Clock::preciseRealTime();
        if (now - _windowStart >= kWindowSeconds) {
            if (_unwritten > 0) log::Info("ConnectRequest: {} more refusals went unlogged", _unwritten);
            _windowStart = now;
            _written = _unwritten = 0;
        }
        // The old value is compared, so 0 to 9 pass and exactly ten lines are written.
        if (_written++ < kLinesPerWindow) return log::Info("{}", line);
        ++_unwritten;
    }

private:
    static constexpr double kWindowSeconds = 60.0;
    static constexpr int kLinesPerWindow = 10;

    // One whole window in the past, so that even a refusal at clock time 0 opens a new window.
    double _windowStart = -kWindowSeconds;
    int _written = 0;
    int _unwritten = 0;
};

engine::Global<RefusalLog> refusalLog;

}  // namespace

ENGINE_TYPE(GameServerLauncher, NetworkGlobalListenerBase) {
    using Self = GameServerLauncher;
    type.Field("createGameSessionOnServerStarted", &Self::createGameSessionOnServerStarted);
    type.Field("fillBotPlayersOnMatchStartTimeout", &Self::fillBotPlayersOnMatchStartTimeout);
    type.Field("gameStartTimeoutDuration", &Self::gameStartTimeoutDuration);
    type.Field("forceEndSessionDelayOnGameFinished", &Self::forceEndSessionDelayOnGameFinished);
    type.Field("multiplayerMatchStartTimeoutDuration", &Self::multiplayerMatchStartTimeoutDuration);
    type.Field("esportMatchStartTimeoutDuration", &Self::esportMatchStartTimeoutDuration);
    type.Method("StartLauncher", &Self::StartLauncher);
    type.Method("Cancel", [](Self&) { Self::Cancel(); });
}

// The first launcher stays and a later one removes its own node. The survivor must outlast scene
// changes, because LoadGameScene is called while its countdowns and event handlers are still
// needed.
void GameServerLauncher::OnCreate() {
    if (const GameServerLauncher* first = instance(); first && first != this) return node().Destroy();
    node().KeepAcrossScenes();
}

// Changes only these two fields of the shared token. CreateGameSession passes the mode on when it
// runs, so a later change does not reach the local session from here.
void GameServerLauncher::UpdateGameModeInfo(std::string gameModeId, std::string mapId) {
    _sessionInfoToken->gameModeId = std::move(gameModeId);
    _sessionInfoToken->mapId = std::move(mapId);
}

void GameServerLauncher::UpdateRoomInfo(std::string roomName, std::string roomPassword) {
    _sessionInfoToken->roomName = std::move(roomName);
    _sessionInfoToken->roomPassword = std::move(roomPassword);
}

// Starting and stopping

bool GameServerLauncher::IsStarted() { return network().isRunning() && network().isServer(); }

// A server that already runs is not restarted: only the steps after a start are taken again.
// Otherwise whatever is running, such as a client, is shut down first, and the outcome arrives in
// NetworkStartDone or NetworkStartFailed.
void GameServerLauncher::StartLauncher() {
    if (IsStarted()) return OnServerStarted();
    Cancel();
    network().StartServer();
}

void GameServerLauncher::Cancel() {
    if (network().isRunning()) NetworkUtils::ForceShutdown();
}

void GameServerLauncher::NetworkStartDone() {
    if (!IsStarted()) return;               // A client launcher in the same scene has started the layer.
    network().RemoveGlobalListener(*this);  // From now on it hears last.
    network().AddGlobalListener(*this);
    OnServerStarted();
}

void GameServerLauncher::NetworkStartFailed(engine::TransportDisconnectReason reason) {
    log::Warning("NetworkStartFailed: {}", engine::EnumName(reason));
    StartFailedEvent.Raise();
}

// The session is requested before StartedEvent, so handlers of that event find the request already
// made. With the flag off, CreateGameSession has to be called from elsewhere.
void GameServerLauncher::OnServerStarted() {
    if (createGameSessionOnServerStarted) CreateGameSession();
    StartedEvent.Raise();
}

void GameServerLauncher::CreateGameSession() {
    // Cleared here so that a time-out of an earlier session is not reported for the new one.
    _hasMatchStartTimedOut = false;
    using Sessions = GameSessionManager;
    // The handlers are in place before the session is made, so nothing it raises while being
    // created is lost. AddUnique matters because this method can run again for a later session.
    Sessions::SessionStartedEvent->AddUnique(this, &GameServerLauncher::OnSessionStarted);
    Sessions::SessionEndedEvent->AddUnique(this, &GameServerLauncher::CancelDelayForceEndSession);
    Sessions::SessionPlayerAddedEvent->AddUnique(this, &GameServerLauncher::PublishSessionInfo);
    Sessions::SessionPlayerRemovedEvent->AddUnique(this, &GameServerLauncher::PublishSessionInfo);
    Sessions::GameSceneLoadedEvent->AddUnique(this, &GameServerLauncher::OnGameSceneLoaded);

    const NetworkGameSessionInfoToken& info = *_sessionInfoToken;
    Sessions::CreateGameSession(info.gameModeId, info.roomName, info.roomPassword, allowStartSessionWhenReady,
                                info.isEsportMode);
    // Comes after the local session is made, because SessionCreated looks at the current session
    // to decide whether the esport countdown begins.
    network().CreateSession(info.roomName, _sessionInfoToken);
}

// Repeated calls are dropped until NetworkShutdownBegin clears the flag. Only an esport match
// begins its countdown here; the others wait for their first connection in Connected.
void GameServerLauncher::SessionCreated(const engine::NetworkSession&) {
    if (std::exchange(_isSessionCreated, true)) return;
    const GameSession* session = GameSessionManager::currentSession();
    if (session && session->isEsportMode && session->state() == GameSessionState::Pending) {
        BeginMatchStartTimeoutCountdown();
    }
    SessionCreatedEvent.Raise();
}

void GameServerLauncher::SessionCreationFailed(const engine::NetworkSession&, engine::SessionError error) {
    log::Warning("SessionCreationFailed: {}", engine::EnumName(error));
    SessionCreationFailedEvent.Raise();
}

// Stops both start countdowns, so that neither fires on a network that is going down, and leaves
// the session in place until the shutdown is done.
void GameServerLauncher::NetworkShutdownBegin(const engine::RegisterDoneCallback& registerDoneCallback,
                                              engine::TransportDisconnectReason reason) {
    log::Warning("NetworkShutdownBegin: {}", engine::EnumName(reason));
    ShutdownBeginEvent.Raise();
    CancelMatchStartTimeoutCountdown();
    CancelGameStartTimeoutCountdown();
    _isSessionCreated = false;
    // The session is disposed of after the event, so handlers can still read it. The reference to
    // the launcher may have become empty by then; the event is skipped in that case, but the
    // session still goes.
    registerDoneCallback([self = engine::Ref(this)] {
        if (self) self->ShutdownDoneEvent.Raise();
        GameSessionManager::DisposeGameSession();
    });
}

// Connections

Refusal GameServerLauncher::ProcessConnectRequest(const NetworkPlayerConnectionToken* connectionToken) const {
    // The checks run from the cheapest to the session's own, and the first that fails gives the
    // reason. A room without a password skips the password check.
    if (!connectionToken) return ConnectionRefusedReason::Unknown;
    const std::string& password = _sessionInfoToken->roomPassword;
    if (!password.empty() && password != connectionToken->roomPassword) {
        return ConnectionRefusedReason::AuthenticationFailure;
    }
    const GameSession* session = GameSessionManager::currentSession();
    // An empty result means accepted, which is also the answer when there is no session to ask.
    return session ? session->ProcessConnectRequest(connectionToken) : std::nullopt;
}

// The line is composed once for both outcomes. An accepted request also shows the reason Unknown,
// since it has no refusal to name. Refusals go through the limited log, while each acceptance is
// written.
void GameServerLauncher::ConnectRequest(const engine::Endpoint& client, const engine::TokenPtr& connectToken) {
    const auto claim = engine::TokenAs<NetworkPlayerConnectionToken>(connectToken);
    const Refusal refusal = ProcessConnectRequest(claim.get());
    // Only now is the id known to be a request that was judged; the match token and the password are never logged.
    const std::string line = fmt::format(
        "ConnectRequest: Accept: {}, Reason: {}, Player: {}", engine::text::ToString(!refusal),
        engine::EnumName(refusal.value_or(ConnectionRefusedReason::Unknown)), claim ? Quoted(claim->playerId) : "none");
    if (refusal) {
        refusalLog->Write(line);
        return network().Refuse(client, std::make_shared<NetworkConnectionRefusedToken>(*refusal));
    }
    log::Info("{}", line);
    network().Accept(client);
}

// Seats the client between two events. The first lets a handler close the connection, and then
// neither the session nor the second event hears of it.
void GameServerLauncher::Connected(engine::NetworkConnection& connection) {
    if (!IsStarted()) return;
    ClientPreConnectedEvent.Raise(connection);
    if (connection.isClosing()) return;
    if (GameSession* session = GameSessionManager::currentSession()) {
        const auto token = engine::TokenAs<NetworkPlayerConnectionToken>(connection.connectToken);
        session->ProcessConnection(connection, token.get());
        // The state is read after ProcessConnection, which may have moved the session on. A
        // countdown that is already running is kept, so later players do not extend the wait.
        if (session->state() == GameSessionState::Pending && !_matchStartCountdown) BeginMatchStartTimeoutCountdown();
    }
    ClientPostConnectedEvent.Raise();
}

void GameServerLauncher::Disconnected(engine::NetworkConnection& connection) {
    GameSession* session = GameSessionManager::currentSession();
    if (!session) return;
    // The player is looked up before ProcessDisconnection, which may drop the record that the log
    // line needs. A connection that belongs to no player is passed on without a line.
    if (const GameSessionPlayer* player = session->GetPlayer(&connection)) {
        const auto told = engine::TokenAs<NetworkPlayerDisconnectToken>(connection.disconnectToken);
        log::Info("Player {} dropped: {}{}", Quoted(player->playerId), engine::EnumName(connection.disconnectReason),
                  told ? fmt::format(", {}", engine::EnumName(told->disconnectReason)) : "");
    }
    session->ProcessDisconnection(connection);
}

// All connections share one token with the reason. The session is then emptied at once, without
// waiting for a Disconnected call for each client.
void GameServerLauncher::DisconnectAllClients(DisconnectReason reason, const std::string& message) {
    const auto token = std::make_shared<NetworkPlayerDisconnectToken>(reason, message);
    for (engine::NetworkConnection* connection : network().connections()) connection->Disconnect(token);
    if (GameSession* session = GameSessionManager::currentSession()) {
        session->RemoveAllPlayers();
        session->RemoveAllObservers();
    }
}

void GameServerLauncher::EndFromOutside() {
    if (!network().isRunning()) return;  // It was over already.
    log::Info("The match is ended from outside");
    // Goes before the shutdown, so that each connection is closed with this message.
    DisconnectAllClients(DisconnectReason::Unknown, std::string(EndedFromOutsideMessage));
    network().Shutdown();
}

void GameServerLauncher::DisconnectAndRemoveGameSessionPlayer(GameSessionPlayer player, DisconnectReason reason,
                                                              const std::string& message) {
    // A player without a connection, as a bot may be, is only taken out of the session.
    if (player.connection)
        player.connection->Disconnect(std::make_shared<NetworkPlayerDisconnectToken>(reason, message));
    if (GameSession* session = GameSessionManager::currentSession()) session->RemovePlayer(player.playerId);
    log::Info("Disconnect and remove player: {} {} {} {}", Quoted(player.playerId), Quoted(player.playerName),
              engine::EnumName(reason), message);
}

// Sends the token two ways: to the published session entry and, as an event, to the other peers.
// It runs when players come or go and when the match scene has loaded, and does nothing for a
// session in Error.
void GameServerLauncher::PublishSessionInfo() const {
    const GameSession* session = GameSessionManager::currentSession();
    if (!IsStarted() || !session || session->state() == GameSessionState::Error) return;
    network().UpdateSession(_sessionInfoToken);
    auto event = NetworkGameSessionInfoUpdatedEvent::Create(engine::GlobalEventTargets::Others);
    event.token = _sessionInfoToken;
    event.Send();
}

// The course of the match

void GameServerLauncher::OnSessionStarted() {
    if (!IsStarted()) return;
    CancelMatchStartTimeoutCountdown();
    // Begun before the scene load, so the time spent loading counts towards the limit.
    if (!GameCore::IsGameInProgress()) BeginGameStartTimeoutCountdown();
    LoadGameScene();
}

void GameServerLauncher::LoadGameScene() const {
    network().LoadScene(std::string(GameScenes::NetworkGameScene), _sessionInfoToken);
}

void GameServerLauncher::OnGameSceneLoaded() {
    if (GameManager* game = GameCore::GameManager()) {
        game->GameStateChangedEvent.AddUnique(this, &GameServerLauncher::OnGameStateChanged);
        // The current state is handled at once, because a change made before the subscription
        // would otherwise go unnoticed.
        OnGameStateChanged(game->gameState());
    }
    PublishSessionInfo();
}

// A game in progress ends the wait for its start, and a finished one begins the delay after which
// the session is ended by force. Other states change nothing.
void GameServerLauncher::OnGameStateChanged(GameState state) {
    if (state == GameState::InProgress) CancelGameStartTimeoutCountdown();
    if (state == GameState::Finished) BeginDelayForceEndSession();
}

// Time-outs

float GameServerLauncher::matchStartTimeoutDuration() const {
    // Without a HeadlessManager the multiplayer limit applies.
    const HeadlessManager* conductor = HeadlessManager::instance();
    return conductor && conductor->isEsportMode ? esportMatchStartTimeoutDuration
                                                : multiplayerMatchStartTimeoutDuration;
}

void GameServerLauncher::BeginMatchStartTimeoutCountdown() {
    CancelMatchStartTimeoutCountdown();
    // With the default of -1 no countdown runs, and the match may wait without limit.
    if (matchStartTimeoutDuration() <= 0.0f) return;
    _matchStartCountdown =
        engine::timers::AfterReal(this, matchStartTimeoutDuration(), [this] { OnMatchStartTimeout(); });
}

// Ends in one of three ways: nothing more when the session has started or all esport seats are
// taken, bots in the free seats, or giving up, with all clients disconnected and the event raised.
// Without a session it gives up.
void GameServerLauncher::OnMatchStartTimeout() {
    if (const GameSession* session = GameSessionManager::currentSession()) {
        if (session->state() == GameSessionState::Started) return;
        // Set before the cases part, so it is also true for a full esport match that still waits
        // for observers and for one that bots fill.
        _hasMatchStartTimedOut = true;
        if (session->isEsportMode) {
            // Once every seat is taken the match only waits for its observers, and starts by itself.
            if (session->IsRequiredPlayerCountReached()) return;
            // No bot takes an esport seat: the match is given up, and whoever came is named for the marshal.
            _presentAtMatchStartTimeout.clear();
            // Gathered before DisconnectAllClients below, which removes the players from the
            // session. Bots and players whose connection is gone are left out.
            for (const GameSessionPlayer& player : session->players())
                if (player.playerType == GameSessionPlayerType::Human && player.hasConnection())
                    _presentAtMatchStartTimeout.push_back(player.playerId);
        } else if (fillBotPlayersOnMatchStartTimeout) {
            // With 10 players required and 7 present, 3 bots are added. The return skips the
            // disconnecting and the event.
            return GameSessionManager::AddBotPlayertoCurrentSession(session->GetRequiredPlayerCount() -
                                                                    session->playerCount());
        }
    }
    DisconnectAllClients(DisconnectReason::MatchStartTimeout, {});
    MatchStartTimeoutEvent.Raise();
    log::Info("Match start timeout.");
}

void GameServerLauncher::BeginGameStartTimeoutCountdown() {
    CancelGameStartTimeoutCountdown();
    if (gameStartTimeoutDuration <= 0.0f) return;
    _gameStartCountdown = engine::timers::AfterReal(this, gameStartTimeoutDuration, [this] { OnGameStartTimeout(); });
}

void GameServerLauncher::OnGameStartTimeout() {
    // Checked again when the time is up, so a game that did get going is never cut off by a late
    // countdown.
    if (GameCore::IsGameInProgress()) return;
    DisconnectAllClients(DisconnectReason::GameStartTimeout, {});
    GameStartTimeoutEvent.Raise();
    log::Info("Game start timeout.");
}

// Runs on scaled time, unlike the two start countdowns. A session that ends earlier by itself
// stops it through SessionEndedEvent.
void GameServerLauncher::BeginDelayForceEndSession() {
    CancelDelayForceEndSession();
    const engine::Ref<GameSession> session = GameSessionManager::currentSession();
    if (!session || session->state() == GameSessionState::Ended) return;
    // Holds the session that finished instead of asking for the current one later, so a newer
    // session cannot be ended by mistake. The reference is tested because the session may be gone
    // by then.
    _forcedEnd = engine::timers::After(this, forceEndSessionDelayOnGameFinished, [session] {
        if (session) session->EndSession();
    });
}

}  // namespace kestrelfall
