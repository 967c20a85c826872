#pragma once

#include <memory>
#include <string>

#include "controls/match_context.h"
#include "framework/views/singleton.h"
#include "match/session/session_tokens.h"
#include "netschema/listener_bases.h"

namespace kestrelfall {

/// Runs the network as the server of one match: publishes the session, decides who connects, loads the match on every
/// peer, and gives up on one that does not start or does not end. It knows nothing of the room agent.
class GameServerLauncher : public NetworkGlobalListenerBase {
public:
    engine::Event<> StartedEvent;
    engine::Event<> StartFailedEvent;
    /// Once for each start.
    engine::Event<> SessionCreatedEvent;
    engine::Event<> SessionCreationFailedEvent;
    /// A connection that a handler closes gets no seat.
    engine::Event<engine::NetworkConnection&> ClientPreConnectedEvent;
    engine::Event<> ClientPostConnectedEvent;
    engine::Event<> MatchStartTimeoutEvent;
    engine::Event<> GameStartTimeoutEvent;
    engine::Event<> ShutdownBeginEvent;
    /// The session is still there.
    engine::Event<> ShutdownDoneEvent;

    bool createGameSessionOnServerStarted = true;
    bool fillBotPlayersOnMatchStartTimeout = false;  ///< In place of giving up.
    bool allowStartSessionWhenReady = true;

    // Real seconds; none unless above 0.
    float multiplayerMatchStartTimeoutDuration = -1.0f;  ///< From the first connection to the session's start.
    /// From the publishing of the session, since an esport match's players are all sent at once; at the time-out the
    /// match is given up, and `playersPresentAtMatchStartTimeout` says who had come.
    float esportMatchStartTimeoutDuration = -1.0f;
    float gameStartTimeoutDuration = -1.0f;  ///< From there to a game in progress.

    float forceEndSessionDelayOnGameFinished = 60.0f;  ///< Scaled seconds that players may linger after the finish.

    static GameServerLauncher* instance() { return SingletonSlot<GameServerLauncher>::Find(); }

    const NetworkGameSessionInfoToken& sessionInfoToken() const { return *_sessionInfoToken; }
    void UpdateNetworkGameSceneSetupToken(NetworkGameSessionInfoToken token) { *_sessionInfoToken = std::move(token); }
    void UpdateGameModeInfo(std::string gameModeId, std::string mapId);
    void UpdateRoomInfo(std::string roomName, std::string roomPassword);
    float matchStartTimeoutDuration() const;
    /// The session has waited as long as a match may wait to start.
    bool hasMatchStartTimedOut() const { return _hasMatchStartTimedOut; }
    /// The ids of the connected human players when an esport match gave up waiting.
    const std::vector<std::string>& playersPresentAtMatchStartTimeout() const { return _presentAtMatchStartTimeout; }

    static bool IsStarted();
    void StartLauncher();
    static void Cancel();
    void CreateGameSession();
    void LoadGameScene() const;

    Refusal ProcessConnectRequest(const NetworkPlayerConnectionToken* connectionToken) const;
    static void DisconnectAllClients(DisconnectReason reason, const std::string& message);
    /// What the players read when the match is ended from outside.
    static constexpr std::string_view EndedFromOutsideMessage = "The match was stopped by its organisers.";
    /// The match is ended from outside, as the host ends a room's server (a marshal's end of an esport match, or the
    /// host's own end): whoever is connected is told so, and the network shuts down. Step frames until it is down.
    static void EndFromOutside();
    /// By value, because the session's own record goes.
    static void DisconnectAndRemoveGameSessionPlayer(GameSessionPlayer player, DisconnectReason reason,
                                                     const std::string& message);

    // Each of these stops the one that is running.
    void BeginMatchStartTimeoutCountdown();
    void BeginGameStartTimeoutCountdown();
    void BeginDelayForceEndSession();
    void CancelMatchStartTimeoutCountdown() { _matchStartCountdown.Stop(); }
    void CancelGameStartTimeoutCountdown() { _gameStartCountdown.Stop(); }
    void CancelDelayForceEndSession() { _forcedEnd.Stop(); }

    void OnCreate() override;

    void NetworkStartDone() override;
    void NetworkStartFailed(engine::TransportDisconnectReason reason) override;
    void NetworkShutdownBegin(const engine::RegisterDoneCallback& registerDoneCallback,
                              engine::TransportDisconnectReason reason) override;
    void ConnectRequest(const engine::Endpoint& client, const engine::TokenPtr& connectToken) override;
    void Connected(engine::NetworkConnection& connection) override;
    void Disconnected(engine::NetworkConnection& connection) override;
    void SessionCreated(const engine::NetworkSession&) override;
    void SessionCreationFailed(const engine::NetworkSession&, engine::SessionError error) override;

private:
    void OnServerStarted();
    void OnSessionStarted();
    void OnGameSceneLoaded();
    void OnGameStateChanged(GameState state);
    void OnMatchStartTimeout();
    void OnGameStartTimeout();
    void PublishSessionInfo() const;

    std::shared_ptr<NetworkGameSessionInfoToken> _sessionInfoToken = std::make_shared<NetworkGameSessionInfoToken>();
    bool _isSessionCreated = false;
    bool _hasMatchStartTimedOut = false;
    std::vector<std::string> _presentAtMatchStartTimeout;
    engine::RoutineHandle _matchStartCountdown;
    engine::RoutineHandle _gameStartCountdown;
    engine::RoutineHandle _forcedEnd;
};

}  // namespace kestrelfall
