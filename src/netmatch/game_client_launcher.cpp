/*
 * Brings a client from a stopped network into a match and tries again when that fails.
 * StartLauncher starts the network, NetworkStartDone goes on to BeginSessionJoining, and the mode
 * picks where the match comes from. A match that is found goes to OnMatchmakingSuccess, which
 * completes the connection token and calls JoinSession. The network's callbacks then report
 * success or go through RetrySessionJoining, which starts over from BeginSessionJoining. Three
 * timers guard the start, the search and the connection, and must be stopped when their step ends,
 * or they may restart the launcher or cancel the search.
 */
#include "netmatch/game_client_launcher.h"

#include "engine/core/clock.h"
#include "engine/core/log.h"
#include "engine/net/network.h"
#include "match/session/game_session_manager.h"
#include "netmatch/game_network_resources.h"

namespace kestrelfall {
namespace {

using engine::network;
using engine::Ref;

bool IsInEsportLobby() { return MatchBackend::current() && MatchBackend::current()->IsInEsportLobby(); }

/// For the backend, which may answer after the launcher's scene has gone.
template <class... Args>
auto WhileAlive(Ref<GameClientLauncher> launcher, void (GameClientLauncher::*method)(Args...)) {
    return [launcher, method](Args... args) {
        if (launcher) (launcher.get()->*method)(args...);
    };
}

}  // namespace

ENGINE_TYPE(GameClientLauncher, NetworkGlobalListenerBase) {
    using Self = GameClientLauncher;
    type.Field("sessionJoiningMethod", &Self::sessionJoiningMethod);
    type.Field("disableAutoSceneLoading", &Self::disableAutoSceneLoading);
    type.Field("sceneLoadingDelay", &Self::sceneLoadingDelay);
    type.Field("minSessionJoiningRetryInterval", &Self::minSessionJoiningRetryInterval);
    type.Field("maxSessionJoiningRetryCount", &Self::maxSessionJoiningRetryCount);
    type.Field("initializationTimeoutDuration", &Self::initializationTimeoutDuration);
    type.Field("matchmakingTimeoutDuration", &Self::matchmakingTimeoutDuration);
    type.Field("localConnectionTimeoutDuration", &Self::localConnectionTimeoutDuration);

    type.Method("StartLauncher", &Self::StartLauncher);
    type.Method("TryCancel", &Self::TryCancel);
    type.Method("Cancel", &Self::Cancel);
    type.Method("ChangeMode", &Self::ChangeMode);
    type.Method("SetCustomTeam", &Self::SetCustomTeam);
    type.Method("SetSessionJoiningMethod", &Self::SetSessionJoiningMethod);
    // These four raise their event and change nothing else, so calling one by name does not itself
    // start a search or a restart.
    type.Method("OnMatchmakingBegin", [](Self& self) { self.MatchmakingBeginEvent.Raise(); });
    type.Method("OnReadyToStartMatch", [](Self& self) { self.ReadyToStartMatchEvent.Raise(); });
    type.Method("OnRestartBegin", [](Self& self) { self.RestartBeginEvent.Raise(); });
    type.Method("OnConnectFailed", [](Self& self) { self.ConnectFailedEvent.Raise(); });
    type.Method("ClearCachedMatchmakingResult", [](Self& self) { self._cachedMatchmakingResult.reset(); });
    type.Method("ResetSessionJoiningRetryCount", [](Self& self) { self._currentSessionJoiningRetryCount = 0; });
    type.Method("StartInitializationTimeoutTimer", &Self::StartInitializationTimeoutTimer);
    type.Method("StartMatchmakingTimeoutTimer", &Self::StartMatchmakingTimeoutTimer);
    type.Method("StartLocalConnectionTimeoutTimer", &Self::StartLocalConnectionTimeoutTimer);
    type.Method("StopInitializationTimeoutTimer", [](Self& self) { self._initializationTimeoutTimer.Stop(); });
    type.Method("StopMatchmakingTimeoutTimer", [](Self& self) { self._matchmakingTimeoutTimer.Stop(); });
    type.Method("StopLocalConnectionTimeoutTimer", [](Self& self) { self._localConnectionTimeoutTimer.Stop(); });
}

void GameClientLauncher::OnFirstFrame() {
    GameSessionManager::GameSceneLoadedEvent->AddUnique(this, &GameClientLauncher::OnGameSceneLoaded);
}

// Fills the part of the join request that describes the player; OnMatchmakingSuccess adds the
// password and the match token later. If the backend names no role, the team stays as it was: with
// the default of -1 requestedTeam() asks for nothing, and a team from SetCustomTeam is kept.
void GameClientLauncher::UpdatePlayerInfo(std::string playerId, std::string playerName,
                                          std::string characterDefinitionId, EquipmentList equipments) {
    NetworkPlayerConnectionToken& token = _playerConnectionToken;
    token.playerId = std::move(playerId);
    token.playerName = std::move(playerName);
    token.characterDefinitionId = std::move(characterDefinitionId);
    token.equipments = std::move(equipments);
    token.useCustomTeamId = true;

    const MatchmakingBackend* backend = MatchmakingBackend::current();
    if (!backend) return;
    // Observing is tested first, so it wins over a team. Its 0 is what requestedTeam() passes on
    // as a wish to observe.
    if (backend->IsLoggedInAsObserver()) {
        token.customTeamId = 0;
    } else if (backend->IsJoinedAsTeamA()) {
        token.customTeamId = 1;
    } else if (backend->IsJoinedAsTeamB()) {
        token.customTeamId = 2;
    }
}

// 2 asks for team 2. 0 or less switches the choice off and stores -1, so observing cannot be asked
// for through this method.
void GameClientLauncher::SetCustomTeam(int teamId) {
    _playerConnectionToken.useCustomTeamId = teamId > 0;
    _playerConnectionToken.customTeamId = teamId > 0 ? teamId : -1;
}

void GameClientLauncher::ChangeMode(Mode mode) {
    _mode = mode;
    // An invitation held from before must go, or AskMatchSource would join it on the next start in
    // invitation mode. Listening begins here, ahead of the launcher, so an early invitation can be
    // held until the start.
    _invitationMatchmakingResult.reset();
    if (mode == Mode::Invitation) StartListeningToParty();
}

std::vector<engine::NetworkSession> GameClientLauncher::GetSessionList() {
    return IsStarted() ? network().sessions() : std::vector<engine::NetworkSession>();
}

// Starting and stopping

bool GameClientLauncher::IsStarted() { return network().isRunning() && network().isClient(); }

void GameClientLauncher::StartLauncher() {
    // A start clears what the last run left: the two flags that hold off TryCancel, the game
    // session and the retry count. A client that is running already keeps its network and goes
    // straight to joining.
    _isRestarting = _isPendingSceneLoading = false;
    GameSessionManager::DisposeGameSession();
    _currentSessionJoiningRetryCount = 0;
    if (IsStarted()) return BeginSessionJoining();

    if (network().isRunning()) NetworkUtils::ForceShutdown();
    engine::NetworkConfig config = engine::NetworkConfig::Load();
    config.disableAutoSceneLoading = disableAutoSceneLoading;
    network().StartClient(std::move(config));
    // Stopped by NetworkStartDone or NetworkStartFailed. If neither comes in time, the launcher
    // restarts.
    StartInitializationTimeoutTimer();
}

void GameClientLauncher::NetworkStartDone() {
    _initializationTimeoutTimer.Stop();
    network().RemoveGlobalListener(*this);  // From now on it hears last.
    network().AddGlobalListener(*this);
    StartDoneEvent.Raise();
    BeginSessionJoining();
}

void GameClientLauncher::NetworkStartFailed(engine::TransportDisconnectReason reason) {
    engine::log::Warning("NetworkStartFailed: {}", engine::EnumName(reason));
    _initializationTimeoutTimer.Stop();
    StartFailedEvent.Raise();
}

engine::Routine GameClientLauncher::RestartLauncher() {
    // The first call sets the flag, and later ones end at once until StartLauncher clears it.
    if (std::exchange(_isRestarting, true)) co_return;
    RestartBeginEvent.Raise();
    if (IsStarted()) Cancel();
    // The new start waits until the client is down, and then RestartDelay more. StartLauncher
    // would otherwise find it running and skip the start of the network.
    co_await engine::While(IsStarted);
    co_await engine::Seconds(RestartDelay);
    StartLauncher();
}

void GameClientLauncher::TryCancel() {
    // Does nothing during a restart or the wait before the scene loads; Cancel itself has no such
    // guard.
    if (!_isRestarting && !_isPendingSceneLoading) Cancel();
}

void GameClientLauncher::Cancel() {
    Reset();
    if (network().isRunning()) NetworkUtils::ForceShutdown();
}

void GameClientLauncher::NetworkShutdownBegin(const engine::RegisterDoneCallback& registerDoneCallback,
                                              engine::TransportDisconnectReason) {
    ShutdownBeginEvent.Raise();
    registerDoneCallback([self = Ref(this)] {
        if (self) self->ShutdownDoneEvent.Raise();
    });
    Reset();
}

void GameClientLauncher::Reset() {
    // Leaves _isRestarting alone, since RestartLauncher comes through here by way of Cancel and
    // its guard must hold until the new start.
    CancelMatchmaking();
    _initializationTimeoutTimer.Stop();
    _localConnectionTimeoutTimer.Stop();
    _delayedRetry.Stop();
    _currentSessionJoiningRetryCount = 0;
}

// Finding the match

void GameClientLauncher::BeginSessionJoining() {
    if (!PlayerSessionManager::currentSession()) {
        PlayerSessionManager::CreatePlayerSession(_playerConnectionToken.playerId);
    }
    if (sessionJoiningMethod == SessionJoiningMethod::Matchmaking) AskMatchSource();
}

void GameClientLauncher::AskMatchSource() {
    switch (_mode) {
        case Mode::Host:
        // Both look first for a match that exists already; OnMatchInfo tells them apart when there
        // is none.
        case Mode::Rejoin: CheckMatchInfo(); break;
        case Mode::Invitation:
            // A held invitation needs no search, so MatchmakingBeginEvent is not raised for it.
            if (_invitationMatchmakingResult) return OnInvitation(*_invitationMatchmakingResult);
            StartListeningToParty();
            break;
        case Mode::Esport:
            if (const auto* backend = MatchmakingBackend::current())
                OnMatchmakingSuccess(backend->currentEsportResult());
            break;
    }
    MatchmakingBeginEvent.Raise();
}

void GameClientLauncher::CheckMatchInfo() {
    MatchmakingBackend* backend = MatchmakingBackend::current();
    if (!backend) return OnMatchInfoFailure();
    backend->CheckMatchInfo(WhileAlive(this, &GameClientLauncher::OnMatchInfo),
                            WhileAlive(this, &GameClientLauncher::OnMatchInfoFailure));
}

// The mode is read when the answer comes, not when the question was asked. A valid result is
// joined in any mode. Without one, Host searches for a new match and Rejoin reports failure, while
// a mode changed to Invitation or Esport in the meantime ignores the answer.
void GameClientLauncher::OnMatchInfo(const MatchmakingResult& result) {
    if (result.IsValid()) return OnMatchmakingSuccess(result);
    if (_mode == Mode::Host) return StartHostMatchmaking();
    if (_mode == Mode::Rejoin) ConnectFailedEvent.Raise();
}

void GameClientLauncher::OnMatchInfoFailure() {
    if (_mode == Mode::Host) return OnMatchmakingFailure("Failed to check match info.");
    if (_mode == Mode::Rejoin) ConnectFailedEvent.Raise();
}

void GameClientLauncher::StartHostMatchmaking() {
    _cachedMatchmakingResult.reset();
    _currentSessionJoiningRetryCount = 0;
    // Started before the backend is looked up, so that without one the search still ends in
    // MatchmakingTimeoutEvent.
    StartMatchmakingTimeoutTimer();
    MatchmakingBackend* backend = MatchmakingBackend::current();
    if (!backend) return;
    const EquipmentEntry* skin = _playerConnectionToken.GetEquipmentOfType(EquipmentType::Skin);
    backend->StartMatchmaking({_playerConnectionToken.characterDefinitionId, skin ? skin->id : ""},
                              WhileAlive(this, &GameClientLauncher::OnMatchmakingSuccess),
                              WhileAlive(this, &GameClientLauncher::OnMatchmakingFailure));
}

void GameClientLauncher::OnMatchmakingFailure(const std::string& message) {
    _matchmakingTimeoutTimer.Stop();
    MatchmakingFailedEvent.Raise(message);
}

void GameClientLauncher::StartListeningToParty() {
    MatchmakingBackend* backend = MatchmakingBackend::current();
    if (!backend) return;
    backend->MatchmakingSuccessEvent.AddUnique(this, &GameClientLauncher::OnInvitation);
    backend->ListenToPartyLobby();
}

void GameClientLauncher::StopListeningToParty() {
    if (auto* backend = MatchmakingBackend::current()) backend->MatchmakingSuccessEvent.RemoveAll(this);
}

void GameClientLauncher::OnInvitation(const MatchmakingResult& result) {
    _invitationMatchmakingResult = result;  // For a start that comes later, and for retries.
    StopListeningToParty();
    OnMatchmakingSuccess(result);
}

// By value, because a handler that cancels drops the held results.
void GameClientLauncher::OnMatchmakingSuccess(MatchmakingResult result) {
    engine::log::Info("OnMatchmakingSuccess MatchmakingResult");
    // An answer that comes while no client is running is dropped. An invitation stays held by
    // OnInvitation, and the next start can use it.
    if (!IsStarted()) return;
    _matchmakingTimeoutTimer.Stop();
    _cachedMatchmakingResult = result;
    // Must come before JoinSession, which copies the connection token.
    _playerConnectionToken.roomPassword = result.password;
    _playerConnectionToken.token = result.token;
    MatchmakingSuccessEvent.Raise();
    JoinSession(result.room_id);
}

void GameClientLauncher::CancelMatchmaking() {
    // Local results are dropped with or without a backend. The matchmaking time-out comes here
    // too, so it also drops a held invitation.
    _matchmakingTimeoutTimer.Stop();
    _invitationMatchmakingResult.reset();
    _cachedMatchmakingResult.reset();
    MatchmakingBackend* backend = MatchmakingBackend::current();
    if (!backend) return;
    backend->CancelMatchmaking();
    backend->ClearMatchInfoHandlers();
    backend->AbandonMatch();
    StopListeningToParty();
}

// Joining it

void GameClientLauncher::SessionListUpdated(const std::vector<engine::NetworkSession>& sessions) {
    SessionListUpdatedEvent.Raise(sessions);
}

void GameClientLauncher::JoinSession(const std::string& sessionId) {
    if (sessionId.empty() || !IsStarted()) return;
    _selectedSessionId = sessionId;
    // When the client is in a session already, whichever it is, no second request is sent and the
    // join counts as done.
    if (network().isConnected() && network().currentSession()) return OnSessionJoined();
    // The request gets its own copy, so a later change of the player's details does not alter an
    // attempt under way.
    network().JoinSession(sessionId, std::make_shared<NetworkPlayerConnectionToken>(_playerConnectionToken));
    StartLocalConnectionTimeoutTimer();
    ConnectBeginEvent.Raise();
}

void GameClientLauncher::OnSessionJoined() {
    _localConnectionTimeoutTimer.Stop();
    const engine::NetworkSession* session = network().currentSession();
    // Without a match info token on the session no game session is created here, yet the
    // connection still counts as a success.
    if (const auto info = session ? engine::TokenAs<NetworkGameSessionInfoToken>(session->token) : nullptr) {
        GameSessionManager::CreateGameSession(*info, true);
    }
    _currentSessionJoiningRetryCount = 0;
    ConnectSuccessEvent.Raise();
}

// True if another attempt was begun or scheduled; on false the callers report the failure. Outside
// an esport lobby a failure too soon after the last retry is turned down: with an interval of 5,
// one that comes 3 seconds later gives false. In a lobby the retry waits out the interval instead.
bool GameClientLauncher::RetrySessionJoining() {
    const bool isPatient = IsInEsportLobby();
    const float now = engine::Clock::time();
    if (!isPatient && now - _lastSessionJoiningRetryTime < minSessionJoiningRetryInterval) return false;
    engine::log::Info("RetrySessionJoining: {}", _currentSessionJoiningRetryCount);
    // With a maximum of 3, counts 0, 1 and 2 pass and 3 is turned down.
    if (maxSessionJoiningRetryCount <= static_cast<float>(_currentSessionJoiningRetryCount)) return false;

    _lastSessionJoiningRetryTime = now;
    // Counted before joining begins, because StartHostMatchmaking may set the count back to 0 on
    // that path.
    ++_currentSessionJoiningRetryCount;
    if (isPatient) {
        _delayedRetry.Stop();
        _delayedRetry = Start(RetryAfterDelay());
    } else {
        BeginSessionJoining();
    }
    return true;
}

engine::Routine GameClientLauncher::RetryAfterDelay() {
    co_await engine::Seconds(minSessionJoiningRetryInterval);
    BeginSessionJoining();
}

void GameClientLauncher::ConnectFailed(const engine::Endpoint&, const engine::TokenPtr&) {
    _localConnectionTimeoutTimer.Stop();
    if (!RetrySessionJoining()) ConnectFailedEvent.Raise();
}

void GameClientLauncher::SessionConnectFailed(const engine::NetworkSession&, const engine::TokenPtr&,
                                              engine::SessionError error) {
    engine::log::Warning("SessionConnectFailed: {}", engine::EnumName(error));
    _localConnectionTimeoutTimer.Stop();
    // An esport lobby sends its players off before the server is up.
    const bool isHopeless = error == engine::SessionError::DoesNotExist && !IsInEsportLobby();
    if (isHopeless || !RetrySessionJoining()) ConnectFailedEvent.Raise();
}

void GameClientLauncher::ConnectRefused(const engine::Endpoint&, const engine::TokenPtr& refusalToken) {
    _localConnectionTimeoutTimer.Stop();
    const auto refusal = engine::TokenAs<NetworkConnectionRefusedToken>(refusalToken);
    // Without a refusal token the reason is Unknown. A refusal is retried whatever its reason, and
    // the event is raised only when RetrySessionJoining declines.
    const auto reason = refusal ? refusal->reason : ConnectionRefusedReason::Unknown;
    if (refusal) engine::log::Info("ConnectRefused: {}", engine::EnumName(reason));
    if (!RetrySessionJoining()) ConnectRefusedEvent.Raise(reason);
}

void GameClientLauncher::Disconnected(engine::NetworkConnection& connection) {
    engine::log::Warning("Disconnected: {}", engine::EnumName(connection.disconnectReason));
    const auto token = engine::TokenAs<NetworkPlayerDisconnectToken>(connection.disconnectToken);
    DisconnectedEvent.Raise(connection.disconnectReason, token.get());
}

// Following the server

void GameClientLauncher::OnEvent(const NetworkGameSessionInfoUpdatedEvent& event) {
    const auto info = engine::TokenAs<NetworkGameSessionInfoToken>(event.token);
    if (info && network().isConnected()) GameSessionManager::UpdateGameSession(*info);
}

void GameClientLauncher::OnGameSceneLoaded() {
    // The same setting went into the network's config at the start, so when it is set the launcher
    // loads the scene itself, after a delay.
    if (!disableAutoSceneLoading) return;
    Start(LoadSceneAfterDelay());
    ReadyToStartMatchEvent.Raise();
}

engine::Routine GameClientLauncher::LoadSceneAfterDelay() {
    // Keeps TryCancel from ending the match during the wait.
    _isPendingSceneLoading = true;
    co_await engine::Seconds(sceneLoadingDelay);
    _isPendingSceneLoading = false;
    network().LoadServerScene();
}

// Time-outs

void GameClientLauncher::StartInitializationTimeoutTimer() {
    _initializationTimeoutTimer.Stop();
    _initializationTimeoutTimer =
        engine::timers::After(this, initializationTimeoutDuration, [this] { Start(RestartLauncher()); });
}

void GameClientLauncher::StartMatchmakingTimeoutTimer() {
    _matchmakingTimeoutTimer.Stop();
    _matchmakingTimeoutTimer = engine::timers::After(this, matchmakingTimeoutDuration, [this] {
        // Cancelled before the event is raised, so that a search which a handler starts is not
        // cancelled along with the old one.
        CancelMatchmaking();
        MatchmakingTimeoutEvent.Raise();
    });
}

void GameClientLauncher::StartLocalConnectionTimeoutTimer() {
    _localConnectionTimeoutTimer.Stop();
    _localConnectionTimeoutTimer = engine::timers::After(this, localConnectionTimeoutDuration, [this] {
        // The connection is checked again when the time is up, so a client that did get through is
        // not restarted.
        if (!network().isConnected()) Start(RestartLauncher());
    });
}

}  // namespace kestrelfall
