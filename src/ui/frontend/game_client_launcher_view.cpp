/*
 * Turns the game launcher's events into one current state and shows it through the state panel,
 * the matchmaking and player views, and an error box. The launcher starts once the view and its
 * state panel are both ready, with an extra wait in an esport lobby. From then on the launcher's
 * events drive setCurrentState, which refreshes the panel, opens the box on an error and tells the
 * listeners. Leaving goes through Cancel: a started launcher is asked to stop and its shutdown
 * event closes the view, otherwise the view is closed directly. The timer panel counts on its own
 * while it is open.
 */
#include "ui/frontend/game_client_launcher_view.h"

#include "backend/lobby/esport_lobby.h"
#include "engine/core/clock.h"
#include "engine/core/registry.h"
#include "engine/core/text.h"
#include "engine/widgets/text.h"
#include "match/session/game_session_manager.h"
#include "netmatch/game_client_launcher.h"
#include "netmatch/game_network_resources.h"
#include "ui/frontend/matchmaking_progress.h"
#include "ui/menus/kit/message_boxes.h"

namespace kestrelfall {

using State = GameClientLauncherView::State;
using ErrorType = GameClientLauncherView::ErrorType;

ENGINE_TYPE(GameClientLauncherView::ErrorMessageInfo) { ENGINE_FIELDS(title, content); }
ENGINE_TYPE(GameClientLauncherView, engine::Component) {
    ENGINE_FIELDS(viewController, gameLauncher, statePanel, timerPanel, matchPlayersViewController,
                  matchmakingProgressViewController, errorMessageInfoLookup, connectErrorText, startLauncherDelay);
    type.Method("StartLauncher", &GameClientLauncherView::StartLauncher);
    type.Method("Retry", &GameClientLauncherView::Retry);
    type.Method("Cancel", &GameClientLauncherView::Cancel);
    type.Method("ForceShutdown", &GameClientLauncherView::ForceShutdown);
}
ENGINE_TYPE(GameClientLauncherStatePanel, UIViewController) {
    ENGINE_FIELDS(stateTextLookup, textState, stateUpdatedEvent);
}
ENGINE_TYPE(GameClientLauncherTimerPanel, UIViewController) {
    ENGINE_FIELDS(textTimer, timerStringFormat);
    type.Method("StartTimer", &GameClientLauncherTimerPanel::StartTimer);
    type.Method("StopTimer", &GameClientLauncherTimerPanel::StopTimer);
    type.Method("ResetTimer", &GameClientLauncherTimerPanel::ResetTimer);
}

// The view

void GameClientLauncherView::OnCreate() {
    // The standby text contains player counts, so it is written again when the session changes
    // even though the state stays the same.
    GameSessionManager::SessionUpdatedEvent->Add(this, [this] {
        if (statePanel) statePanel->UpdateState(_currentState);
    });
    if (GameClientLauncher* launcher = gameLauncher.get()) {
        launcher->StartFailedEvent.Add(this, [this] { Fail(ErrorType::ConnectionError); });
        launcher->MatchmakingBeginEvent.Add(this, [this] {
            // The launcher tells of its search once it has asked for a match, and an answer that comes at once comes
            // first: an esport lobby's match, which it already joins, or a match source that failed. The seats or
            // the box stay, and no search runs over them.
            if (_searchEndedFrame == engine::Clock::frame()) return;
            setCurrentState(State::Matchmaking);
            if (matchmakingProgressViewController) matchmakingProgressViewController->Show();
        });
        launcher->MatchmakingFailedEvent.Add(this, [this](const std::string&) { Fail(ErrorType::ConnectionError); });
        launcher->MatchmakingTimeoutEvent.Add(this, [this] { Fail(ErrorType::MatchmakingTimeout); });
        // The player view takes the place of the search view. Setting the state first also marks
        // the frame, which holds back a search event that arrives later in the same frame.
        launcher->ConnectBeginEvent.Add(this, [this] {
            setCurrentState(State::Connecting);
            if (matchPlayersViewController) matchPlayersViewController->Show();
            if (matchmakingProgressViewController) matchmakingProgressViewController->Close();
        });
        launcher->ConnectSuccessEvent.Add(this, [this] { setCurrentState(State::Standby); });
        // The error type and reason are set before the state, because entering State::Error opens
        // the box within that call.
        launcher->ConnectRefusedEvent.Add(this, [this](ConnectionRefusedReason reason) {
            errorType = ErrorType::ConnectionError;
            connectErrorMessage = std::string(engine::EnumName(reason));
            if (connectErrorText) connectErrorText->setText(connectErrorMessage);
            setCurrentState(State::Error);
        });
        launcher->ConnectFailedEvent.Add(this, [this] { Fail(ErrorType::ConnectionError); });
        launcher->ReadyToStartMatchEvent.Add(this, [this] { setCurrentState(State::ReadyToStartMatch); });
        launcher->DisconnectedEvent.Add(
            this, [this](engine::TransportDisconnectReason, const NetworkPlayerDisconnectToken* token) {
                // A server that says why it ended the match was reached: its reason is the news, not the network.
                if (!token) return Fail(ErrorType::ConnectionError);
                // The server's own message wins over the general text for its reason. It is stored
                // before Fail, which shows it at once.
                disconnectMessage = !token->message.empty()
                                        ? token->message
                                        : GameNetworkResources::GetDisconnectionMessage(token->disconnectReason);
                Fail(ErrorType::Disconnected);
            });
        // A shutdown during a restart leaves the state alone, as the view is to stay open and go
        // on with the reconnection.
        launcher->ShutdownBeginEvent.Add(this, [this] {
            if (!gameLauncher->isRestarting() && _currentState != State::Shutdown) setCurrentState(State::Shutdown);
        });
        // The view closes when the launcher is down for good. In State::Error it stays open, and
        // the box's button leads on through ForceShutdown.
        launcher->ShutdownDoneEvent.Add(this, [this] {
            if (!gameLauncher->isRestarting() && _currentState != State::Error && viewController) {
                viewController->Close();
            }
        });
        launcher->RestartBeginEvent.Add(this, [this] { setCurrentState(State::Reconnecting); });
    }
    if (ViewController* view = viewController.get()) {
        view->ViewStartShowingEvent.Add(this, [this] { setCurrentState(State::Initializing); });
        view->ViewReadyEvent.Add(this, &GameClientLauncherView::OnViewReady);
        view->ViewStartClosingEvent.Add(this, &GameClientLauncherView::OnViewStartClosing);
        view->ViewClosedEvent.Add(this, &GameClientLauncherView::OnViewClosed);
    }
    if (statePanel) statePanel->ViewReadyEvent.Add(this, &GameClientLauncherView::OnStatePanelReady);
    // The view may have become ready before the handler was added, in which case its event has
    // already passed and the start is made here.
    if (viewController && viewController->viewState() == ViewState::Ready) OnViewReady();
}

void GameClientLauncherView::OnDestroy() {
    GameSessionManager::SessionUpdatedEvent->RemoveAll(this);
    if (GameClientLauncher* launcher = gameLauncher.get()) {
        // Lists the same launcher events that OnCreate subscribes to; an event added there needs
        // its entry here too.
        for (engine::EventBase* event : std::initializer_list<engine::EventBase*>{
                 &launcher->StartFailedEvent, &launcher->MatchmakingBeginEvent, &launcher->MatchmakingFailedEvent,
                 &launcher->MatchmakingTimeoutEvent, &launcher->ConnectBeginEvent, &launcher->ConnectSuccessEvent,
                 &launcher->ConnectRefusedEvent, &launcher->ConnectFailedEvent, &launcher->ReadyToStartMatchEvent,
                 &launcher->DisconnectedEvent, &launcher->ShutdownBeginEvent, &launcher->ShutdownDoneEvent,
                 &launcher->RestartBeginEvent}) {
            event->RemoveAll(this);
        }
    }
}

void GameClientLauncherView::setCurrentState(State state) {
    // Noted before the check for an unchanged state, so a repeated state also marks its frame. If
    // connecting begins in frame 500, a search event in frame 500 is ignored and one in frame 501
    // is shown.
    if (state == State::Connecting || state == State::Standby || state == State::Error) {
        _searchEndedFrame = engine::Clock::frame();
    }
    // Entering the same state again has no effect, so a second failure in State::Error opens no
    // second box.
    if (state == _currentState) return;
    _currentState = state;
    UpdateState();
}

void GameClientLauncherView::UpdateState() {
    if (statePanel) statePanel->UpdateState(_currentState);
    // ShowError can itself change the state when it has no text to show. The nested UpdateState
    // then raises StateUpdatedEvent before this call raises its own, so listeners should read the
    // current state and not count the events.
    if (_currentState == State::Error) ShowError();
    StateUpdatedEvent.Raise();
}

void GameClientLauncherView::Fail(ErrorType type) {
    errorType = type;
    setCurrentState(State::Error);
}

void GameClientLauncherView::ShowError() {
    // The end of a match brings its own text, while the other error types take theirs from the
    // lookup.
    if (errorType == ErrorType::Disconnected) {
        // The box can outlive this view, so its callback holds a Ref and tests it before use.
        return MessageBoxComponent::messageBox().Show("The match has ended", disconnectMessage, MessageBoxButtons::Ok,
                                                      [self = engine::Ref(this)](MessageBoxResult) {
                                                          if (self) self->ForceShutdown();
                                                      });
    }
    const ErrorMessageInfo* info = errorMessageInfoLookup.Find(errorType);
    // An error type without an entry has nothing to show, so the view shuts down without waiting
    // for a click.
    if (!info) {
        setCurrentState(State::Shutdown);
        return Cancel();
    }
    // The refusal reason is joined on without a separator, so any space or line break between them
    // has to be in the content.
    MessageBoxComponent::messageBox().Show(info->title, info->content + connectErrorMessage, MessageBoxButtons::Ok,
                                           [self = engine::Ref(this)](MessageBoxResult) {
                                               if (self) self->ForceShutdown();
                                           });
}

void GameClientLauncherView::StartLauncher() {
    setCurrentState(State::Initializing);
    // Drops a start that is still waiting, so calling this twice begins the wait again and does
    // not start the launcher twice.
    _delayedStart.Stop();
    _delayedStart = Start(DelayStartLauncher());
}

engine::Routine GameClientLauncherView::DelayStartLauncher() {
    // Outside an esport lobby there is no wait and the routine goes straight on to the launcher.
    if (EsportLobbyManager::IsInEsportLobby()) co_await engine::Seconds(startLauncherDelay);
    if (gameLauncher) gameLauncher->StartLauncher();
}

// Has three outcomes. A started launcher is asked to cancel, and the view closes later on its
// shutdown event. If nothing is started, the view closes now. If the launcher is between stop and
// start in a restart, nothing happens.
void GameClientLauncherView::Cancel() {
    if (GameClientLauncher::IsStarted()) {
        if (gameLauncher) gameLauncher->TryCancel();
    } else if (!(gameLauncher && gameLauncher->isRestarting()) && viewController) {
        // Otherwise the waiting routine could start the launcher after the view has closed.
        _delayedStart.Stop();
        viewController->Close();
    }
}

void GameClientLauncherView::ForceShutdown() {
    // Set before cancelling, because the shutdown handler keeps the view open while the state is
    // still State::Error.
    setCurrentState(State::Shutdown);
    Cancel();
}

void GameClientLauncherView::OnViewReady() {
    if (timerPanel) timerPanel->Show();
    if (!statePanel) return StartLauncher();
    statePanel->Show();
    // Show may make the panel ready at once. The flag is still false during that call, so
    // OnStatePanelReady does nothing and the launcher is started once, from here. If the panel
    // needs longer, the flag hands the start over to its ready event.
    if (statePanel->viewState() == ViewState::Ready) {
        StartLauncher();
    } else {
        _isWaitingForStatePanel = true;
    }
}

void GameClientLauncherView::OnStatePanelReady() {
    // Reads and clears the flag in one step, so a later ready event does not start the launcher
    // again.
    if (!std::exchange(_isWaitingForStatePanel, false)) return;
    StartLauncher();
}

// Children get an ordinary close while the view is closing; OnViewClosed then closes them
// immediately.
void GameClientLauncherView::OnViewStartClosing() { CloseChildViews(false); }

void GameClientLauncherView::OnViewClosed() {
    // Keeps a late ready event of the state panel from starting the launcher for a closed view.
    _isWaitingForStatePanel = false;
    if (timerPanel) timerPanel->CloseImmediately();
    if (statePanel) statePanel->CloseImmediately();
    CloseChildViews(true);
}

void GameClientLauncherView::CloseChildViews(bool immediately) {
    for (ViewController* child :
         {static_cast<ViewController*>(matchPlayersViewController.get()), matchmakingProgressViewController.get()}) {
        if (!child) continue;
        if (immediately) {
            child->CloseImmediately();
        } else {
            child->Close();
        }
    }
}

// The state text

void GameClientLauncherStatePanel::UpdateState(State state) {
    const std::string* text = GetStateText(state);
    // A state without a text clears the label, so the previous state's text does not linger.
    if (textState) textState->setText(text ? *text : std::string());
    stateUpdatedEvent.Raise();
}

const std::string* GameClientLauncherStatePanel::GetStateText(State state) {
    const std::string* text = stateTextLookup.Find(state);
    if (!text || state != State::Standby) return text;
    // The formatted text is kept in a member because a pointer to it is returned; the next standby
    // text overwrites it.
    _formatted = FormatStandyStateText(*text);
    return &_formatted;
}

std::string GameClientLauncherStatePanel::FormatStandyStateText(const std::string& text) const {
    const GameSession* session = GameSessionManager::currentSession();
    if (text.empty() || !session) return text;
    // With 3 players present and 10 required, a text of "{0}/{1}" becomes "3/10".
    return engine::text::Format(text, session->playerCount(), session->GetRequiredPlayerCount());
}

// The timer

void GameClientLauncherTimerPanel::setElapsedTime(float seconds) {
    _elapsedTime = seconds;
    if (textTimer) {
        // The configured format is placed inside the placeholder, so a format of "F" gives the
        // pattern "{0:F}".
        textTimer->setText(engine::text::Format("{0:" + timerStringFormat + "}", engine::text::Duration{seconds}));
    }
}

void GameClientLauncherTimerPanel::Show() {
    // The time goes back to zero only when the panel really opens from closed. Calling Show on an
    // open panel leaves the count running.
    const bool wasClosed = viewState() == ViewState::Closed;
    UIViewController::Show();
    if (wasClosed && viewState() != ViewState::Closed) setElapsedTime(0.0f);
}

void GameClientLauncherTimerPanel::OnViewReady() {
    // Counting starts when the panel is ready, not when it begins to show.
    isStarted = true;
    UIViewController::OnViewReady();
}

void GameClientLauncherTimerPanel::OnViewClosed() {
    // Resetting here as well leaves no old time on the label for the next opening.
    setElapsedTime(0.0f);
    isStarted = false;
    UIViewController::OnViewClosed();
}

void GameClientLauncherTimerPanel::OnFrame() {
    // Unscaled time keeps the count at real pace whatever the game's time scale: 12.0 seconds and
    // a frame of 0.02 give 12.02.
    if (isStarted) setElapsedTime(_elapsedTime + engine::Clock::unscaledDeltaTime());
}

}  // namespace kestrelfall
