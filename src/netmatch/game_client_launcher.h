#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "framework/views/singleton.h"
#include "match/session/session_tokens.h"
#include "netmatch/matchmaking_backend.h"
#include "netschema/listener_bases.h"

namespace kestrelfall {

/// Takes a client from the wish to play to a connection with its match's server, and keeps a copy of the server's
/// session. It retries, restarts after time-outs, and tells the screens of every step.
class GameClientLauncher : public NetworkGlobalListenerBase {
public:
    /// Where the match comes from.
    enum class Mode {
        Host,        ///< The backend's matchmaking, for this player's party.
        Invitation,  ///< The party's host.
        Rejoin,      ///< The match that the backend still has the player in.
        Esport,      ///< The esport lobby.
    };
    ENGINE_NESTED_ENUM(Mode, Host, Invitation, Rejoin, Esport)

    enum class SessionJoiningMethod {
        Manual,       ///< The caller picks a session and calls `JoinSession`.
        Matchmaking,  ///< The launcher finds the match by its mode.
    };
    ENGINE_NESTED_ENUM(SessionJoiningMethod, Manual, Matchmaking)

    static constexpr float RestartDelay = 1.0f;

    engine::Event<const std::vector<engine::NetworkSession>&> SessionListUpdatedEvent;
    engine::Event<engine::SessionError> SessionListFailedEvent;
    engine::Event<> StartBeginEvent;
    engine::Event<> StartDoneEvent;
    engine::Event<> StartFailedEvent;
    engine::Event<> MatchmakingBeginEvent;
    engine::Event<> MatchmakingSuccessEvent;
    engine::Event<const std::string&> MatchmakingFailedEvent;
    engine::Event<> MatchmakingTimeoutEvent;
    engine::Event<> ConnectBeginEvent;
    engine::Event<> ConnectSuccessEvent;
    /// These two come only when no retry is left.
    engine::Event<> ConnectFailedEvent;
    engine::Event<ConnectionRefusedReason> ConnectRefusedEvent;
    /// The scene load that `disableAutoSceneLoading` held back is about to go ahead.
    engine::Event<> ReadyToStartMatchEvent;
    engine::Event<> ShutdownBeginEvent;
    engine::Event<> ShutdownDoneEvent;
    engine::Event<> RestartBeginEvent;
    /// The token is null when the server gave no reason.
    engine::Event<engine::TransportDisconnectReason, const NetworkPlayerDisconnectToken*> DisconnectedEvent;

    SessionJoiningMethod sessionJoiningMethod = SessionJoiningMethod::Manual;
    bool disableAutoSceneLoading = false;
    float maxSessionJoiningRetryCount = 5.0f;

    // Scaled seconds.
    float sceneLoadingDelay = 2.0f;
    float minSessionJoiningRetryInterval = 3.0f;  ///< In an esport lobby, the wait before each retry.
    float initializationTimeoutDuration = 30.0f;
    float matchmakingTimeoutDuration = 60.0f;
    float localConnectionTimeoutDuration = 30.0f;

    static GameClientLauncher* instance() { return SingletonSlot<GameClientLauncher>::Find(); }

    // Who joins

    const NetworkPlayerConnectionToken& playerConnectionToken() const { return _playerConnectionToken; }
    void UpdatePlayerConnectionToken(NetworkPlayerConnectionToken token) { _playerConnectionToken = std::move(token); }
    /// The team is the esport lobby's, if it has given the player one.
    void UpdatePlayerInfo(std::string playerId, std::string playerName, std::string characterDefinitionId,
                          EquipmentList equipments);
    /// 0 or less leaves the team to the server.
    void SetCustomTeam(int teamId);

    // Where

    Mode mode() const { return _mode; }
    void ChangeMode(Mode mode);
    void SetSessionJoiningMethod(int index) { sessionJoiningMethod = static_cast<SessionJoiningMethod>(index); }
    static std::vector<engine::NetworkSession> GetSessionList();
    const std::optional<MatchmakingResult>& cachedMatchmakingResult() const { return _cachedMatchmakingResult; }
    const std::string& selectedSessionId() const { return _selectedSessionId; }

    // Life

    static bool IsStarted();
    bool isRestarting() const { return _isRestarting; }

    void StartLauncher();
    engine::Routine RestartLauncher();
    /// Not while it restarts, or is about to load the match.
    void TryCancel();
    /// Also gives up the party and the match at the backend, as every shutdown of the layer does.
    void Cancel();

    void JoinSession(const engine::NetworkSession& session) { JoinSession(session.name); }
    void JoinSession(const std::string& sessionId);
    /// False when it is too soon after the last retry, or none is left.
    bool RetrySessionJoining();
    void OnEsportMatchmakingSuccess(const MatchmakingResult& result) { OnMatchmakingSuccess(result); }

    void OnFirstFrame() override;

    void NetworkStartBegin() override { StartBeginEvent.Raise(); }
    void NetworkStartDone() override;
    void NetworkStartFailed(engine::TransportDisconnectReason reason) override;
    void NetworkShutdownBegin(const engine::RegisterDoneCallback& registerDoneCallback,
                              engine::TransportDisconnectReason) override;
    void SessionListUpdated(const std::vector<engine::NetworkSession>& sessions) override;
    void SessionListFailed(engine::SessionError error) override { SessionListFailedEvent.Raise(error); }
    void SessionConnected(const engine::NetworkSession&, const engine::TokenPtr&) override { OnSessionJoined(); }
    void SessionConnectFailed(const engine::NetworkSession&, const engine::TokenPtr&,
                              engine::SessionError error) override;
    void ConnectFailed(const engine::Endpoint&, const engine::TokenPtr&) override;
    void ConnectRefused(const engine::Endpoint&, const engine::TokenPtr& refusalToken) override;
    void Disconnected(engine::NetworkConnection& connection) override;
    using NetworkGlobalListenerBase::OnEvent;
    void OnEvent(const NetworkGameSessionInfoUpdatedEvent& event) override;

private:
    ENGINE_FRIEND(GameClientLauncher);

    void BeginSessionJoining();
    void AskMatchSource();
    void CheckMatchInfo();
    void OnMatchInfo(const MatchmakingResult& result);
    void OnMatchInfoFailure();
    void StartHostMatchmaking();
    void OnMatchmakingFailure(const std::string& message);
    void StartListeningToParty();
    void StopListeningToParty();
    void OnInvitation(const MatchmakingResult& result);
    void OnMatchmakingSuccess(MatchmakingResult result);
    void CancelMatchmaking();

    void OnSessionJoined();
    void OnGameSceneLoaded();
    engine::Routine RetryAfterDelay();
    engine::Routine LoadSceneAfterDelay();

    void StartInitializationTimeoutTimer();
    void StartMatchmakingTimeoutTimer();
    void StartLocalConnectionTimeoutTimer();
    /// Forgets the attempt that is under way.
    void Reset();

    NetworkPlayerConnectionToken _playerConnectionToken;
    Mode _mode = Mode::Host;
    std::optional<MatchmakingResult> _cachedMatchmakingResult;
    std::optional<MatchmakingResult> _invitationMatchmakingResult;
    std::string _selectedSessionId;
    float _lastSessionJoiningRetryTime = 0.0f;
    int _currentSessionJoiningRetryCount = 0;
    engine::RoutineHandle _initializationTimeoutTimer;
    engine::RoutineHandle _matchmakingTimeoutTimer;
    engine::RoutineHandle _localConnectionTimeoutTimer;
    engine::RoutineHandle _delayedRetry;
    bool _isRestarting = false;
    bool _isPendingSceneLoading = false;
};

}  // namespace kestrelfall
