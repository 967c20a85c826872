/*
 * Shows a launcher's progress towards a match as one panel for each state, and passes the player's
 * choices back to it. Follow subscribes to the launcher's events; their handlers go through
 * setCurrentState, which swaps the panel, and then SetMessage, which writes on whichever panel is
 * current. A handler must therefore set the state before the text. The view closes itself once the
 * launcher has shut down, unless a failure is still on display or a restart is under way. Two
 * smaller components show debug and connection details.
 */
#include "ui/frontend/devtools/client_launcher_view.h"

#include <fmt/core.h>

#include <cmath>

#include "engine/core/clock.h"
#include "engine/core/log.h"
#include "engine/core/registry.h"
#include "engine/core/text.h"
#include "engine/net/network.h"
#include "engine/scene/application.h"
#include "engine/scene/scenes.h"
#include "engine/widgets/dropdown.h"
#include "engine/widgets/text.h"
#include "framework/views/view_controller.h"
#include "match/session/game_session_manager.h"
#include "netmatch/game_client_launcher.h"
#include "netmatch/game_network_resources.h"
#include "ui/menus/kit/message_box_manager.h"

namespace kestrelfall {

using State = SimpleGameClientLauncherView::State;

ENGINE_TYPE(SimpleGameClientLauncherStatePanel, engine::Component) {
    ENGINE_FIELDS(textMessage);
    type.Method("SetMessage", &SimpleGameClientLauncherStatePanel::SetMessage);
}

void SimpleGameClientLauncherStatePanel::SetMessage(const std::string& text) const {
    if (textMessage) textMessage->setText(text);
}

ENGINE_TYPE(SimpleGameClientLauncherStatePanel_Standby, SimpleGameClientLauncherStatePanel) {
    ENGINE_FIELDS(sessionPlayersStatusStringFormat);
}

// Subscribes first and then fills in the text once by hand, because the session may have been
// updated before this panel had its first frame.
void SimpleGameClientLauncherStatePanel_Standby::OnFirstFrame() {
    GameSessionManager::SessionUpdatedEvent->Add(this, &SimpleGameClientLauncherStatePanel_Standby::ShowPlayerCount);
    ShowPlayerCount();
}

void SimpleGameClientLauncherStatePanel_Standby::ShowPlayerCount() const {
    const GameSession* session = GameSessionManager::currentSession();
    // Without a session the text stays as it was; the next update event tries again.
    if (!session) return;
    SetMessage(engine::text::Format(sessionPlayersStatusStringFormat, session->playerCount(),
                                    session->GetRequiredPlayerCount()));
}

ENGINE_TYPE(SimpleGameClientLauncherView, engine::Component) {
    using Self = SimpleGameClientLauncherView;
    ENGINE_FIELDS(viewController, gameLauncher, statePanelLookup, sessionListDropdown, updateSelectedSessionIdEvent);
    type.Method("StartLauncher", &Self::StartLauncher);
    type.Method("Cancel", &Self::Cancel);
    type.Method("Retry", &Self::Retry);
    type.Method("JoinSelectedSession", &Self::JoinSelectedSession);
    type.Method("UpdateSelectedSessionInfo", &Self::UpdateSelectedSessionInfo);
}

// Connects the view to its launcher and to its own controller. The launcher is followed first, so
// that its events are already heard when StartLauncher runs, which can happen at the end of this
// very method.
void SimpleGameClientLauncherView::OnCreate() {
    if (gameLauncher) Follow(*gameLauncher);
    viewController->ViewStartShowingEvent.Add(this, [this] {
        setCurrentState(State::StartBegin);
        updateSelectedSessionIdEvent.Raise("");
    });
    viewController->ViewReadyEvent.Add(this, &SimpleGameClientLauncherView::StartLauncher);
    if (sessionListDropdown) {
        sessionListDropdown->onValueChanged.Add(this, [this](int index) { _selectedSessionIndex = index; });
    }
    // A view that is already ready may have raised ViewReadyEvent before the handler above was
    // added, so the launcher is started directly.
    if (gameLauncher && viewController->viewState() == ViewState::Ready) StartLauncher();
}

// Makes the given launcher the one that the view shows and commands. A second call with the same
// launcher returns at once; otherwise each handler would be added twice.
void SimpleGameClientLauncherView::Follow(GameClientLauncher& launcher) {
    if (_followed.get() == &launcher) return;
    _followed = gameLauncher = &launcher;
    // Builds a handler that only switches to the given state. The state is captured by value,
    // since the handler is called long after this method has returned.
    const auto to = [this](State state) { return [this, state] { setCurrentState(state); }; };
    const auto failedWith = [this](const std::string& message) {
        setCurrentState(State::MatchmakingFailed);
        SetMessage(message);
    };
    launcher.SessionListUpdatedEvent.Add(this, &SimpleGameClientLauncherView::RefillSessionList);
    launcher.SessionListFailedEvent.Add(this, &SimpleGameClientLauncherView::OnSessionListFailed);
    launcher.StartBeginEvent.Add(this, to(State::StartBegin));
    launcher.StartDoneEvent.Add(this, &SimpleGameClientLauncherView::OnStartDone);
    launcher.StartFailedEvent.Add(this, to(State::StartFailed));
    launcher.MatchmakingBeginEvent.Add(this, [this] {
        // Told after an answer that came at once, as an esport lobby's match or a match source that failed: that
        // answer's state stays.
        if (_searchEndedFrame != engine::Clock::frame()) setCurrentState(State::MatchmakingBegin);
    });
    launcher.MatchmakingSuccessEvent.Add(this, &SimpleGameClientLauncherView::OnMatchmakingSuccess);
    launcher.MatchmakingFailedEvent.Add(
        this, [failedWith](const std::string& reason) { failedWith(fmt::format("Reason: {}", reason)); });
    launcher.MatchmakingTimeoutEvent.Add(this, [failedWith] { failedWith("Reason: Matchmaking Timeout"); });
    launcher.ConnectBeginEvent.Add(this, [this] {
        // The state is set before the session id goes out, so listeners to that event find the
        // connecting panel already shown.
        setCurrentState(State::ConnectBegin);
        updateSelectedSessionIdEvent.Raise(gameLauncher->selectedSessionId());
    });
    launcher.ConnectSuccessEvent.Add(this, to(State::Standby));
    launcher.ConnectFailedEvent.Add(this, to(State::ConnectFailed));
    launcher.ConnectRefusedEvent.Add(this, [this](ConnectionRefusedReason reason) {
        setCurrentState(State::ConnectRefused);
        SetMessage(fmt::format("Reason: {}", GameNetworkResources::GetConnectionRefusedMessage(reason)));
    });
    launcher.ReadyToStartMatchEvent.Add(this, to(State::ReadyToStartMatch));
    launcher.DisconnectedEvent.Add(this, &SimpleGameClientLauncherView::OnDisconnected);
    launcher.ShutdownBeginEvent.Add(this, &SimpleGameClientLauncherView::OnShutdownBegin);
    launcher.ShutdownDoneEvent.Add(this, &SimpleGameClientLauncherView::OnShutdownDone);
}

// Switches to the state's panel, and does nothing visible when the state is already current.
// States that end a search also stamp the frame, which the MatchmakingBeginEvent handler compares:
// a failure in frame 500 keeps its panel when the begin event follows in frame 500, while a begin
// event in frame 501 replaces it.
void SimpleGameClientLauncherView::setCurrentState(State state) {
    switch (state) {
        case State::StartFailed:
        case State::MatchmakingSuccess:
        case State::MatchmakingFailed:
        case State::ConnectBegin:
        case State::ConnectFailed:
        case State::ConnectRefused:
        case State::Standby: _searchEndedFrame = engine::Clock::frame(); break;
        default: break;
    }
    // This check has to follow the stamp: a second failure in a row changes no panel, yet must
    // still mark its frame.
    if (state == _currentState) return;
    _currentState = state;
    statePanelLookup.Show(state);
}

// Null when the current state has no panel, or its node lacks the component; SetMessage then drops
// the text.
SimpleGameClientLauncherStatePanel* SimpleGameClientLauncherView::GetCurrentStatePanel() const {
    engine::Node* panel = statePanelLookup.Find(_currentState);
    return panel ? panel->Get<SimpleGameClientLauncherStatePanel>() : nullptr;
}

void SimpleGameClientLauncherView::SetMessage(const std::string& text) const {
    if (SimpleGameClientLauncherStatePanel* panel = GetCurrentStatePanel()) panel->SetMessage(text);
}

// Starts the launcher, or catches up with one that is already running. The list is refilled after
// OnStartDone because the refill writes its message only in the SelectSession state.
void SimpleGameClientLauncherView::StartLauncher() {
    if (!gameLauncher) return;
    setCurrentState(State::StartBegin);
    gameLauncher->StartLauncher();
    if (GameClientLauncher::IsStarted()) OnStartDone();
    RefillSessionList(GameClientLauncher::GetSessionList());
    // Cleared last, so that an index stored during the refill does not survive. With -1,
    // JoinSelectedSession takes the first room.
    _selectedSessionIndex = -1;
}

// A started launcher is asked to cancel, and the view stays open until the shutdown events arrive.
// One that is not started has nothing to cancel, so the view closes, except in the middle of a
// restart, when the press is ignored.
void SimpleGameClientLauncherView::Cancel() {
    if (GameClientLauncher::IsStarted()) {
        gameLauncher->TryCancel();
    } else if (!gameLauncher || !gameLauncher->isRestarting()) {
        viewController->Close();
    }
}

void SimpleGameClientLauncherView::JoinSelectedSession() const {
    const std::vector<engine::NetworkSession> sessions = GameClientLauncher::GetSessionList();
    if (sessions.empty()) return;
    // The list is fetched afresh and may have shrunk since the choice was made: index 3 with two
    // rooms left falls back to room 0, as does -1 for no choice.
    const bool isListed = _selectedSessionIndex >= 0 && _selectedSessionIndex < static_cast<int>(sessions.size());
    gameLauncher->JoinSession(sessions[isListed ? _selectedSessionIndex : 0]);
}

void SimpleGameClientLauncherView::RefillSessionList(const std::vector<engine::NetworkSession>& sessions) const {
    // In other states the current panel belongs to another step, and this text would overwrite its
    // message; the dropdown below is refilled regardless.
    if (_currentState == State::SelectSession) {
        SetMessage(sessions.empty() ? "The session directory lists no room yet: start a server, or wait here."
                                    : "Rooms that the session directory lists:");
    }
    if (!sessionListDropdown) return;
    std::vector<std::string> names;
    for (const engine::NetworkSession& session : sessions) names.push_back(session.name);
    sessionListDropdown->setOptions({});
    sessionListDropdown->setOptions(std::move(names));
}

// Leaves the state alone and writes on the current panel. In SelectSession the next list that
// arrives replaces the text.
void SimpleGameClientLauncherView::OnSessionListFailed(engine::SessionError error) const {
    // Without this a launcher pointed at the wrong address would wait for rooms in silence.
    const std::string& directory = engine::application::options().directory;
    SetMessage(error == engine::SessionError::DirectoryUnreachable
                   ? fmt::format("The session directory at {} cannot be reached. Is the host running there?", directory)
                   : fmt::format("The session directory at {} gave no usable answer.", directory));
}

// Tells the shutdown handlers to leave a failure on screen for the player to read. A restart lifts
// this, so its progress can show. It reads gameLauncher unchecked, which suits handlers that a
// launcher calls.
bool SimpleGameClientLauncherView::isHoldingFailure() const {
    const bool hasFailed = _currentState == State::MatchStartTimeout || _currentState == State::Disconnected;
    return hasFailed && !gameLauncher->isRestarting();
}

// Only manual joining waits for the player to pick a room; with other methods the panel stays
// until a later event changes it. StartLauncher and the event may both call this, and the repeat
// changes nothing.
void SimpleGameClientLauncherView::OnStartDone() {
    if (gameLauncher->sessionJoiningMethod == GameClientLauncher::SessionJoiningMethod::Manual) {
        setCurrentState(State::SelectSession);
    }
}

void SimpleGameClientLauncherView::OnMatchmakingSuccess() {
    setCurrentState(State::MatchmakingSuccess);
    // The result may be absent, and then no id is raised here; ConnectBeginEvent raises the
    // launcher's own id later.
    if (const auto& result = gameLauncher->cachedMatchmakingResult())
        updateSelectedSessionIdEvent.Raise(result->room_id);
}

void SimpleGameClientLauncherView::OnDisconnected(engine::TransportDisconnectReason reason,
                                                  const NetworkPlayerDisconnectToken* token) {
    // An esport match that gave up waiting for its players is the lobby's business: the marshal's notice there says
    // who never came, and the view goes back to it as the launcher shuts down.
    const bool isBackToLobby = token && token->disconnectReason == DisconnectReason::MatchStartTimeout &&
                               gameLauncher->mode() == GameClientLauncher::Mode::Esport;
    // The choice decides what the shutdown events do next. Disconnected is held by
    // isHoldingFailure, so the view stays open with its reason; ShutdownBegin is not held, so
    // OnShutdownDone closes the view.
    setCurrentState(isBackToLobby ? State::ShutdownBegin : State::Disconnected);
    // Without a token only the transport's reason is known, so its enum name is shown.
    if (!token) return SetMessage(fmt::format("Reason: {}", engine::EnumName(reason)));
    engine::log::Info("Disconnect token: {}", token->ToString());
    if (isBackToLobby) return;
    // The token's own message wins over the general text for its reason, and only such a message
    // is repeated in a message box.
    SetMessage(!token->message.empty()
                   ? token->message
                   : fmt::format("Reason: {}", GameNetworkResources::GetDisconnectionMessage(token->disconnectReason)));
    if (MessageBoxManager* messages = MessageBoxManager::instance(); messages && !token->message.empty())
        messages->ShowMessageBox(token->message, true, true);
}

void SimpleGameClientLauncherView::OnShutdownBegin() {
    if (!isHoldingFailure()) setCurrentState(State::ShutdownBegin);
}

void SimpleGameClientLauncherView::OnShutdownDone() {
    // Returning here also skips the close. The player can still leave with Cancel, which closes
    // the view once the launcher is no longer started.
    if (isHoldingFailure()) return;
    setCurrentState(State::ShutdownDone);
    if (!gameLauncher->isRestarting()) viewController->Close();
}

ENGINE_TYPE(GameClientLauncherDebugPanel, engine::Component) {
    using Self = GameClientLauncherDebugPanel;
    ENGINE_FIELDS(sessionListUpdatedEvent, connectSuccessEvent, checkCurrentMatchmakingInfoSuccessEvent);
    type.Method("RestartLauncher", &Self::RestartLauncher);
    type.Method("RetrySessionJoining", &Self::RetrySessionJoining);
    type.Method("LoadSceneSync", &Self::LoadSceneSync);
}

// Looks the launcher up on first use and keeps it. While none is found, each call searches the
// scenes again.
GameClientLauncher* GameClientLauncherDebugPanel::launcher() {
    if (!_launcher) _launcher = engine::FindInScenes<GameClientLauncher>();
    return _launcher.get();
}

// Forwards two launcher events to the panel's own, without their arguments. With no launcher in
// the scenes at this frame, nothing is subscribed.
void GameClientLauncherDebugPanel::OnFirstFrame() {
    GameClientLauncher* found = launcher();
    if (!found) return;
    found->SessionListUpdatedEvent.Add(this, [this] { sessionListUpdatedEvent.Raise(); });
    found->ConnectSuccessEvent.Add(this, [this] { connectSuccessEvent.Raise(); });
}

std::string GameClientLauncherDebugPanel::GetSessionListFormattedText() {
    std::string text;
    if (!launcher()) return text;
    for (const engine::NetworkSession& session : GameClientLauncher::GetSessionList()) {
        // The separator goes before each name but the first: rooms A and B give "A , B".
        text += text.empty() ? session.name : " , " + session.name;
    }
    return text;
}

std::string GameClientLauncherDebugPanel::GetNetworkSessionInfoFormattedText() {
    const engine::Network& network = engine::network();
    // The session is asked for only while the network runs; otherwise the id is left blank in the
    // text.
    const engine::NetworkSession* session = network.isRunning() ? network.currentSession() : nullptr;
    return fmt::format("Is Connected: {}; Session Id: {}", network.isConnected() ? "True" : "False",
                       session ? session->name : "");
}

void GameClientLauncherDebugPanel::RestartLauncher() {
    // The launcher itself starts what RestartLauncher returns, not this panel.
    if (GameClientLauncher* found = launcher()) found->Start(found->RestartLauncher());
}

void GameClientLauncherDebugPanel::RetrySessionJoining() {
    if (GameClientLauncher* found = launcher()) found->RetrySessionJoining();
}

void GameClientLauncherDebugPanel::LoadSceneSync() const { engine::network().LoadServerScene(); }

ENGINE_TYPE(NetworkStatusPanelController, engine::Component) {
    ENGINE_FIELDS(textNetworkPing, networkPingStringFormat, textSessionName);
}

// Writes the session name once. If the network is not running at this frame, or has no session,
// the text keeps what it had.
void NetworkStatusPanelController::OnFirstFrame() {
    const engine::Network& network = engine::network();
    if (!network.isRunning() || !textSessionName) return;
    if (const engine::NetworkSession* session = network.currentSession()) textSessionName->setText(session->name);
}

void NetworkStatusPanelController::OnFrame() {
    if (!textNetworkPing) return;
    // The round trip is in seconds: 0.0423 becomes 42.3 and is shown as 42. Rounding comes before
    // the cast, which alone would cut 42.9 down to 42.
    const double milliseconds = std::nearbyint(static_cast<double>(engine::network().roundTripTime()) * 1000.0);
    textNetworkPing->setText(engine::text::Format(networkPingStringFormat, static_cast<int>(milliseconds)));
}

}  // namespace kestrelfall
