#pragma once

#include <string>

#include "engine/core/bound_event.h"
#include "engine/core/enum.h"
#include "engine/core/event.h"
#include "engine/core/ordered_map.h"
#include "engine/core/routine.h"
#include "engine/scene/component.h"
#include "framework/views/ui_view_controller.h"

namespace engine {
class Text;
}  // namespace engine

namespace kestrelfall {

class GameClientLauncher;
class GameClientLauncherStatePanel;
class GameClientLauncherTimerPanel;
class MatchPlayersViewController;

/// The screen between the menus and a match: it starts the client launcher when it is shown, tells the player where
/// the launcher is, boxes its failures, and closes once networking has shut down.
class GameClientLauncherView : public engine::Component {
public:
    enum class State {
        Default,
        Initializing,
        Matchmaking,
        Connecting,
        Standby,
        ReadyToStartMatch,
        Reconnecting,
        Shutdown,
        Error,
    };
    ENGINE_NESTED_ENUM(State, Default, Initializing, Matchmaking, Connecting, Standby, ReadyToStartMatch, Reconnecting,
                       Shutdown, Error)

    /// `Disconnected`: the server ended the connection and said why; its box gives that reason.
    enum class ErrorType { Undefined, ConnectionError, MatchmakingTimeout, Disconnected };
    ENGINE_NESTED_ENUM(ErrorType, Undefined, ConnectionError, MatchmakingTimeout, Disconnected)

    struct ErrorMessageInfo {
        std::string title;
        std::string content;
    };
    using ErrorMessageInfoLookup = engine::OrderedMap<ErrorType, ErrorMessageInfo>;

    /// After every change of state; listeners read `currentState`.
    engine::Event<> StateUpdatedEvent;

    engine::Ref<ViewController> viewController;
    engine::Ref<GameClientLauncher> gameLauncher;
    engine::Ref<GameClientLauncherStatePanel> statePanel;
    engine::Ref<GameClientLauncherTimerPanel> timerPanel;
    engine::Ref<MatchPlayersViewController> matchPlayersViewController;
    engine::Ref<ViewController> matchmakingProgressViewController;
    ErrorMessageInfoLookup errorMessageInfoLookup;
    engine::Ref<engine::Text> connectErrorText;
    std::string connectErrorMessage;   ///< The last refusal's reason; it ends every later box too.
    std::string disconnectMessage;     ///< Why the server ended the connection, as its token says.
    float startLauncherDelay = 15.0f;  ///< Scaled seconds to wait in an esport lobby before starting.
    ErrorType errorType = ErrorType::Undefined;

    State currentState() const { return _currentState; }
    void setCurrentState(State state);

    void StartLauncher();
    void Retry() { StartLauncher(); }
    void Cancel();
    void ForceShutdown();

    void OnCreate() override;
    void OnDestroy() override;

private:
    engine::Routine DelayStartLauncher();
    void UpdateState();
    void ShowError();
    void Fail(ErrorType type);

    void OnViewReady();
    void OnStatePanelReady();
    void OnViewStartClosing();
    void OnViewClosed();
    void CloseChildViews(bool immediately);

    State _currentState = State::Default;
    int _searchEndedFrame = -1;  ///< The frame in which the launcher last began or finished joining, or failed.
    bool _isWaitingForStatePanel = false;
    engine::RoutineHandle _delayedStart;
};

/// The text of the launcher view's state.
class GameClientLauncherStatePanel : public UIViewController {
public:
    using State = GameClientLauncherView::State;
    using StateTextLookup = engine::OrderedMap<State, std::string>;

    StateTextLookup stateTextLookup;
    engine::Ref<engine::Text> textState;
    engine::BoundEvent<> stateUpdatedEvent;

    void UpdateState(State state);
    /// Null when the lookup has no text for it. The standby text may count the session's players.
    virtual const std::string* GetStateText(State state);

private:
    std::string FormatStandyStateText(const std::string& text) const;

    std::string _formatted;
};

/// Real time since the launcher view became ready.
class GameClientLauncherTimerPanel : public UIViewController {
public:
    engine::Ref<engine::Text> textTimer;
    std::string timerStringFormat = "mm\\:ss";  ///< A time-span format: d, h, m, s and f.
    bool isStarted = false;

    float elapsedTime() const { return _elapsedTime; }
    void setElapsedTime(float seconds);

    void Show() override;
    void StartTimer() { isStarted = true; }
    void StopTimer() { isStarted = false; }
    void ResetTimer() { setElapsedTime(0.0f); }

    void OnFrame() override;

protected:
    void OnViewReady() override;
    void OnViewClosed() override;

private:
    float _elapsedTime = 0.0f;
};

}  // namespace kestrelfall
