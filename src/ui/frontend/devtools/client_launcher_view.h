#pragma once

#include <string>
#include <vector>

#include "engine/core/bound_event.h"
#include "engine/core/enum.h"
#include "engine/net/connection.h"
#include "engine/scene/component.h"
#include "ui/frontend/devtools/state_panels.h"

namespace engine {
class Dropdown;
class Text;
struct NetworkSession;
enum class SessionError;
}  // namespace engine

namespace kestrelfall {

class GameClientLauncher;
class ViewController;
struct NetworkPlayerDisconnectToken;

/// A launcher step's panel, with room for why it came to this.
class SimpleGameClientLauncherStatePanel : public engine::Component {
public:
    engine::Ref<engine::Text> textMessage;

    void SetMessage(const std::string& text) const;
};

/// The wait for the other players, counted.
class SimpleGameClientLauncherStatePanel_Standby : public SimpleGameClientLauncherStatePanel {
public:
    std::string sessionPlayersStatusStringFormat;  ///< "{0}" for the players here, "{1}" for those the mode needs.

    void OnFirstFrame() override;

private:
    void ShowPlayerCount() const;
};

/// A developer's view of a game client launcher: a panel for each of its steps, with the reason when one fails, the
/// published sessions to join by hand, and a way to cancel or try again.
class SimpleGameClientLauncherView : public engine::Component {
public:
    enum class State {
        Default,
        StartBegin,
        StartDone,
        StartFailed,
        SelectSession,
        MatchmakingBegin,
        MatchmakingSuccess,
        MatchmakingFailed,
        ConnectBegin,
        ConnectSuccess,
        ConnectFailed,
        ConnectRefused,
        Standby,
        ReadyToStartMatch,
        MatchStartTimeout,
        Disconnected,
        ShutdownBegin,
        ShutdownDone,
    };
    ENGINE_NESTED_ENUM(State, Default, StartBegin, StartDone, StartFailed, SelectSession, MatchmakingBegin,
                       MatchmakingSuccess, MatchmakingFailed, ConnectBegin, ConnectSuccess, ConnectFailed,
                       ConnectRefused, Standby, ReadyToStartMatch, MatchStartTimeout, Disconnected, ShutdownBegin,
                       ShutdownDone)

    engine::Ref<ViewController> viewController;
    engine::Ref<GameClientLauncher> gameLauncher;
    StatePanelLookup statePanelLookup;  ///< Each panel holds a `SimpleGameClientLauncherStatePanel`.
    engine::Ref<engine::Dropdown> sessionListDropdown;
    engine::BoundEvent<const std::string&> updateSelectedSessionIdEvent;

    State currentState() const { return _currentState; }
    void setCurrentState(State state);
    int selectedSessionIndex() const { return _selectedSessionIndex; }

    /// The launcher to follow; the menu sets it before it shows the view. A view follows one launcher in its life.
    void Follow(GameClientLauncher& launcher);
    void StartLauncher();
    void Cancel();
    void Retry() { StartLauncher(); }
    void JoinSelectedSession() const;
    void UpdateSelectedSessionInfo(const std::string& sessionId) { updateSelectedSessionIdEvent.Raise(sessionId); }
    SimpleGameClientLauncherStatePanel* GetCurrentStatePanel() const;

    void OnCreate() override;

private:
    void SetMessage(const std::string& text) const;
    void RefillSessionList(const std::vector<engine::NetworkSession>& sessions) const;
    void OnSessionListFailed(engine::SessionError error) const;
    /// After a disconnection the view keeps its reason through the shutdown that follows, unless a restart runs.
    bool isHoldingFailure() const;

    void OnStartDone();
    void OnMatchmakingSuccess();
    void OnDisconnected(engine::TransportDisconnectReason reason, const NetworkPlayerDisconnectToken* token);
    void OnShutdownBegin();
    void OnShutdownDone();

    engine::Ref<GameClientLauncher> _followed;
    State _currentState = State::Default;
    int _selectedSessionIndex = -1;
    int _searchEndedFrame = -1;  ///< The frame in which the launcher's search last ended, or its start failed.
};

/// A read-out of the client launcher for a debug panel's texts.
class GameClientLauncherDebugPanel : public engine::Component {
public:
    engine::BoundEvent<> sessionListUpdatedEvent;
    engine::BoundEvent<> connectSuccessEvent;
    engine::BoundEvent<const std::string&> checkCurrentMatchmakingInfoSuccessEvent;

    std::string GetSessionListFormattedText();
    static std::string GetNetworkSessionInfoFormattedText();
    void RestartLauncher();
    void RetrySessionJoining();
    void LoadSceneSync() const;

    void OnFirstFrame() override;

private:
    GameClientLauncher* launcher();

    engine::Ref<GameClientLauncher> _launcher;
};

/// The session in play and the time a message takes to the server and back.
class NetworkStatusPanelController : public engine::Component {
public:
    engine::Ref<engine::Text> textNetworkPing;
    std::string networkPingStringFormat = "{0} ms";
    engine::Ref<engine::Text> textSessionName;

    void OnFirstFrame() override;
    void OnFrame() override;
};

}  // namespace kestrelfall
