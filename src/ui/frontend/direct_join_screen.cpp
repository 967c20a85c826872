/*
 * Takes the player into one named room and tells how that goes, with a heading, a message and a
 * retry button. The client launcher's events lead from searching to connecting, and failures on
 * the way pass through `Fail`, which ends the attempt and offers another. The screen outlives
 * scene changes: it hides when the match's scene loads, shows again in its home scene, and
 * destroys itself when any other scene replaces them.
 */
#include "ui/frontend/direct_join_screen.h"

#include <algorithm>

#include "engine/core/clock.h"
#include "engine/core/log.h"
#include "engine/net/network.h"
#include "engine/scene/scenes.h"
#include "engine/widgets/text.h"
#include "match/core/game_scenes.h"
#include "match/session/game_session_manager.h"
#include "netmatch/game_client_launcher.h"
#include "netmatch/game_network_resources.h"
#include "netmatch/server/custom_network_start_controller.h"

namespace kestrelfall {
namespace {

// However soon a second try fails, it shows for this long that it is trying, or TRY AGAIN would seem to do nothing.
// The first failure is told at once.
constexpr double kLeastTrySeconds = 0.6;

}  // namespace

ENGINE_TYPE(DirectJoinScreen, UIViewController) {
    ENGINE_FIELDS(starter, title, message, retryButton, searchTimeout);
    type.Method("Retry", &DirectJoinScreen::Retry);
}

void DirectJoinScreen::OnCreate() {
    // Loading the home scene again can bring a second copy of this screen. That copy goes before
    // it subscribes to anything, and the first one keeps its state and its message.
    if (DirectJoinScreen* first = instance(); first && first != this) return node().Destroy();
    node().KeepAcrossScenes();
    UIViewController::OnCreate();
    _homeScene = engine::scenes::activeName();
    // Read before the overwrite below, so that `OnSceneLoaded` can put it back.
    _formerStartSceneIndex = GameScenes::DefaultStartSceneIndex();
    const std::vector<std::string>& scenes = engine::application::buildScenes();
    if (const auto home = std::ranges::find(scenes, _homeScene); home != scenes.end()) {
        GameScenes::OverwriteDefaultStartSceneIndex(static_cast<int>(home - scenes.begin()));
    }
    engine::scenes::LoadedEvent().Add(this, &DirectJoinScreen::OnSceneLoaded);
    GameSessionManager::SessionUpdatedEvent->Add(this, &DirectJoinScreen::OnSessionUpdated);

    GameClientLauncher& launcher = *starter->clientLauncher;
    launcher.StartBeginEvent.Add(this, &DirectJoinScreen::OnSearchBegin);
    launcher.StartFailedEvent.Add(this, [this] { Fail("The network could not be started."); });
    launcher.SessionListFailedEvent.Add(this, [this](engine::SessionError error) {
        const std::string& directory = engine::application::options().directory;
        Fail(error == engine::SessionError::DirectoryUnreachable
                 ? fmt::format("The session directory at {} could not be reached.", directory)
                 : fmt::format("The session directory at {} gave no usable answer.", directory));
    });
    launcher.ConnectBeginEvent.Add(this, [this] {
        // The room has been found, so the search's time limit must not go on to report it missing
        // while the connection is being made.
        _search.Stop();
        Tell("Joining", fmt::format("Connecting to \"{}\"...", roomName()), false);
    });
    launcher.ConnectFailedEvent.Add(this, [this] { Fail("The match's server does not answer."); });
    launcher.ConnectRefusedEvent.Add(this, [this](ConnectionRefusedReason reason) {
        Fail(GameNetworkResources::GetConnectionRefusedMessage(reason));
    });
    launcher.DisconnectedEvent.Add(this, &DirectJoinScreen::OnDisconnected);
}

const std::string& DirectJoinScreen::roomName() const { return starter->gameSessionInfoToken.roomName; }

void DirectJoinScreen::Retry() {
    // Noted before the start, since the try can fail during that very call and `Fail` measures
    // from here.
    _retriedAt = engine::Clock::preciseRealTime();
    starter->StartClient();
}

void DirectJoinScreen::Tell(std::string heading, std::string text, bool canRetry) const {
    title->setText(std::move(heading));
    message->setText(std::move(text));
    retryButton->SetActive(canRetry);
}

void DirectJoinScreen::Fail(std::string reason) {
    // Stopped first, so that the time limit cannot report a second failure over this one.
    _search.Stop();
    starter->clientLauncher->Cancel();
    engine::log::Warning("Cannot join: {}", reason);
    const double tried = engine::Clock::preciseRealTime() - _retriedAt;
    if (tried >= kLeastTrySeconds) return Tell("Cannot join", std::move(reason), true);
    // Waits out the rest of the shortest try: a failure 0.2 seconds after the retry is told 0.4
    // seconds later, one after 0.6 seconds or more at once. The delay uses the search's own timer,
    // so a new search also cancels a message still waiting.
    _search = engine::timers::AfterReal(this, static_cast<float>(kLeastTrySeconds - tried),
                                        [this, reason = std::move(reason)] { Tell("Cannot join", reason, true); });
}

void DirectJoinScreen::OnSearchBegin() {
    Tell("Joining", fmt::format("Looking for \"{}\"...", roomName()), false);
    _search.Stop();
    // A room that does not turn up is noticed only by this time limit. `ConnectBeginEvent` and
    // `Fail` stop it.
    _search = engine::timers::AfterReal(this, searchTimeout, [this] {
        const std::string& directory = engine::application::options().directory;
        Fail(fmt::format("No room \"{}\" was found at {}.", roomName(), directory));
    });
}

void DirectJoinScreen::OnSessionUpdated() const {
    // Session updates also come while the screen is hidden or changing, and must not replace the
    // text prepared for the way back.
    if (viewState() != ViewState::Ready) return;
    const GameSession& session = *GameSessionManager::currentSession();
    // Any state but `Pending` counts as starting. While pending, the text counts the players, as
    // in "2 of 4 players are here."
    if (session.state() != GameSessionState::Pending) return Tell("Get ready", "The match is starting...", false);
    Tell("Waiting", fmt::format("{} of {} players are here.", session.playerCount(), session.GetRequiredPlayerCount()),
         false);
}

// The server's own reason, if it sent a token, goes before what the transport reports. Without
// one, the transport's reason only separates a closed match from a lost connection.
void DirectJoinScreen::OnDisconnected(engine::TransportDisconnectReason reason,
                                      const NetworkPlayerDisconnectToken* token) const {
    const bool wasClosed = reason == engine::TransportDisconnectReason::Disconnected;
    Tell("Disconnected",
         token       ? GameNetworkResources::GetDisconnectionMessage(token->disconnectReason)
         : wasClosed ? "The server has closed the match."
                     : "The connection to the server was lost.",
         true);
}

void DirectJoinScreen::OnSceneLoaded(const std::string& name, engine::LoadMode mode) {
    // Scenes loaded in addition to the current one do not change where the player is.
    if (mode != engine::LoadMode::Single) return;
    if (name == _homeScene) {
        ShowImmediately();
    } else {
        CloseImmediately();
    }
    if (name == GameScenes::NetworkGameScene) {
        // What it will say on the way back, unless there is more to tell by then.
        if (engine::network().isConnected()) Tell("Match left", "You can rejoin while the match is still on.", true);
    } else if (name != _homeScene) {
        // The player has gone somewhere other than home or the match. The start scene set in
        // `OnCreate` would outlast this screen, so the former one is restored before the node is
        // destroyed.
        GameScenes::OverwriteDefaultStartSceneIndex(_formerStartSceneIndex);
        node().Destroy();
    }
}

}  // namespace kestrelfall
