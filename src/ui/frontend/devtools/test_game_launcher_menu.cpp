/*
 * Starts a game server or a game client inside this program from a menu. The `Update...` methods
 * collect the choices in two tokens; `StartServer` hands over the session's token and
 * `StartClient` the player's, each to a launcher that is created on first use. The main panel then
 * gives way to that launcher's view and returns when the view starts closing. The server view
 * turns its launcher's events into states, with a panel for each.
 */
#include "ui/frontend/devtools/test_game_launcher_menu.h"

#include <fmt/core.h>

#include <algorithm>
#include <optional>

#include "backend/lobby/game_client_api_controller.h"
#include "backend/sdk/player_profile.h"
#include "backend/sdk/vorq_manager.h"
#include "engine/core/data_error.h"
#include "engine/core/global.h"
#include "engine/core/random.h"
#include "engine/core/registry.h"
#include "engine/scene/application.h"
#include "engine/scene/scenes.h"
#include "engine/storage/device.h"
#include "engine/widgets/dropdown.h"
#include "engine/widgets/input_field.h"
#include "framework/views/view_controller.h"
#include "match/core/game_scenes.h"
#include "match/session/game_session_manager.h"
#include "netmatch/game_client_launcher.h"
#include "netmatch/server/game_server_launcher.h"
#include "ui/frontend/devtools/client_launcher_view.h"

namespace kestrelfall {
namespace {

// What the developer typed last, for the rest of the run: a match ends by reloading the menu.
engine::Global<std::optional<std::string>> selectedRoomName;
engine::Global<std::optional<std::string>> selectedPlayerId;

// Draws a number only while nothing is remembered: 4821 with the prefix "Room" gives "Room_4821".
// An emptied field counts as remembered, since the optional then holds an empty string, so it
// stays empty after a reload.
std::string RememberedOrNew(std::optional<std::string>& remembered, std::string_view prefix) {
    if (!remembered) remembered = fmt::format("{}_{}", prefix, engine::Random::cosmetic().Range(0, 10000));
    return *remembered;
}

// Keeps the new launcher in the given reference, so that later starts use the same one. The
// template is needed only while that reference is empty; a server launcher taken over in
// `OnCreate` does without it.
template <class Launcher>
Launcher& CreateOnce(engine::Ref<Launcher>& launcher, const engine::Ref<Launcher>& prefab) {
    if (!launcher) {
        if (!prefab) throw engine::DataError("The test launcher menu has no launcher template");
        launcher = &engine::Instantiate(*prefab);
    }
    return *launcher;
}

// A missing node, or one without a drop-down, gives an empty text, which the callers below then
// store as the id.
std::string SelectedText(const engine::Node* node) {
    const engine::Dropdown* dropdown = node ? node->Get<engine::Dropdown>() : nullptr;
    return dropdown ? TestGameLauncherMenuController::GetDropdownSelectedValueText(*dropdown) : std::string();
}

}  // namespace

ENGINE_TYPE(SimpleGameServerLauncherView, engine::Component) {
    using Self = SimpleGameServerLauncherView;
    ENGINE_FIELDS(serverLauncher, viewController, statePanelLookup);
    type.Method("StartLauncher", &Self::StartLauncher);
    type.Method("Cancel", &Self::Cancel);
    type.Method("AddBotPlayertoCurrentSession", &Self::AddBotPlayertoCurrentSession);
}

void SimpleGameServerLauncherView::OnCreate() {
    if (serverLauncher) Follow(*serverLauncher);
    viewController->ViewStartShowingEvent.Add(this, [this] { setCurrentState(State::Starting); });
    viewController->ViewReadyEvent.Add(this, &SimpleGameServerLauncherView::StartLauncher);
    // The view may have become ready before the line above subscribed. Its event is then past and
    // would start nothing, so the launcher is started here.
    if (serverLauncher && viewController->viewState() == ViewState::Ready) StartLauncher();
}

void SimpleGameServerLauncherView::Follow(GameServerLauncher& launcher) {
    // Drops the subscriptions on both the former launcher and the new one. They are often the
    // same, as on a second `StartServer`, and each event would otherwise be handled twice. This
    // has to come before `serverLauncher` is replaced, or the former launcher could no longer be
    // reached; on the first call it is null and skipped.
    for (GameServerLauncher* followed : {serverLauncher.get(), &launcher}) {
        if (!followed) continue;
        followed->StartedEvent.RemoveAll(this);
        followed->ShutdownBeginEvent.RemoveAll(this);
        followed->ShutdownDoneEvent.RemoveAll(this);
    }
    serverLauncher = &launcher;
    launcher.StartedEvent.Add(this, [this] { setCurrentState(State::Pending); });
    launcher.ShutdownBeginEvent.Add(this, [this] { setCurrentState(State::Shutdown); });
    // Closing the view also brings the main panel back, through the handler that the menu
    // controller puts on `ViewStartClosingEvent`.
    launcher.ShutdownDoneEvent.Add(this, [this] { viewController->Close(); });
}

void SimpleGameServerLauncherView::setCurrentState(State state) {
    // A repeated state leaves the panels alone. As the view begins in `Default`, setting that
    // state first does not touch them either.
    if (state == _currentState) return;
    _currentState = state;
    statePanelLookup.Show(state);
}

void SimpleGameServerLauncherView::StartLauncher() {
    if (!serverLauncher) return;
    // Set before the call, so that a `StartedEvent` raised during it can move on to `Pending`
    // without being overwritten.
    setCurrentState(State::Starting);
    serverLauncher->StartLauncher();
    // Covers a launcher that was already running, whose `StartedEvent` may have come before this
    // view followed it. If the event has just set `Pending`, this changes nothing.
    if (GameServerLauncher::IsStarted()) setCurrentState(State::Pending);
}

// Sets no state itself; the panel follows the launcher's shutdown events.
void SimpleGameServerLauncherView::Cancel() { GameServerLauncher::Cancel(); }

void SimpleGameServerLauncherView::AddBotPlayertoCurrentSession() {
    GameSessionManager::AddBotPlayertoCurrentSession(1);
}

ENGINE_TYPE(TestGameLauncherMenuController, NetworkGlobalListenerBase) {
    using Self = TestGameLauncherMenuController;
    ENGINE_FIELDS(input_PlayerId, input_RoomName, input_DeviceId, dropdownSessionJoiningMethod, mainPanelViewController,
                  gameServerLauncherViewController, gameClientLauncherViewController, serverLauncherPrefab,
                  clientLauncherPrefab, playerConnectionToken, gameSessionInfoToken);
    type.Method("StartServer", &Self::StartServer);
    type.Method("StartClient", &Self::StartClient);
    type.Method("UpdatePlayerId", &Self::UpdatePlayerId);
    type.Method("UpdateCharacter", &Self::UpdateCharacter);
    type.Method("UpdateGameMode", &Self::UpdateGameMode);
    type.Method("UpdateGameMap", &Self::UpdateGameMap);
    type.Method("UpdateRoomName", &Self::UpdateRoomName);
    type.Method("UpdateTeam", &Self::UpdateTeam);
    // A drop-down's change, bound with the drop-down itself, gives its chosen text.
    type.Method("UpdateCharacterFromDropdown",
                [](Self& self, engine::Node* dropdown) { self.UpdateCharacter(SelectedText(dropdown)); });
    type.Method("UpdateGameModeFromDropdown",
                [](Self& self, engine::Node* dropdown) { self.UpdateGameMode(SelectedText(dropdown)); });
    type.Method("UpdateGameMapFromDropdown",
                [](Self& self, engine::Node* dropdown) { self.UpdateGameMap(SelectedText(dropdown)); });
}

void TestGameLauncherMenuController::OnCreate() {
    const std::vector<std::string>& scenes = engine::application::buildScenes();
    // Makes this scene the default start scene, by its position in the build list: the third scene
    // gives index 2. If it is not listed, the default stays as it was.
    if (const auto self = std::ranges::find(scenes, engine::scenes::activeName()); self != scenes.end()) {
        GameScenes::OverwriteDefaultStartSceneIndex(static_cast<int>(self - scenes.begin()));
    }
    // The fields' own change events keep the tokens in step from here on.
    input_RoomName->setText(RememberedOrNew(*selectedRoomName, "Room"));
    // Called directly, so that the token holds the shown name even if the developer never edits
    // the field. The player id below is treated the same way.
    UpdateRoomName(input_RoomName->text());
    input_PlayerId->setText(RememberedOrNew(*selectedPlayerId, "Player"));
    UpdatePlayerId(input_PlayerId->text());
    GameClientAPIController* backend = GameClientAPIController::instance();
    input_DeviceId->setText(backend ? backend->deviceId() : engine::device::uniqueId());

    // A server launcher may already be running when the menu is loaded. Taking it over keeps
    // `CreateOnce` from making a second one.
    if (GameServerLauncher* running = GameServerLauncher::instance()) _serverLauncher = running;
    const auto showMenu = [this] { mainPanelViewController->Show(); };
    gameServerLauncherViewController->viewController->ViewStartClosingEvent.Add(this, showMenu);
    gameClientLauncherViewController->viewController->ViewStartClosingEvent.Add(this, showMenu);
    VorqManager::SessionCreatedEvent().Add(this, &TestGameLauncherMenuController::OnBackendSessionCreated);
}

// Once there is a backend session, its account id replaces the typed or drawn player id. It goes
// through `UpdatePlayerId`, so the token and the remembered value change with the field.
void TestGameLauncherMenuController::OnBackendSessionCreated() {
    input_PlayerId->setText(std::to_string(PlayerProfile::AccountId()));
    UpdatePlayerId(input_PlayerId->text());
}

void TestGameLauncherMenuController::UpdatePlayerId(const std::string& playerId) {
    // The id serves as the display name too, as the menu has no separate field for one.
    playerConnectionToken.playerId = playerConnectionToken.playerName = playerId;
    *selectedPlayerId = playerId;
}

void TestGameLauncherMenuController::UpdateCharacter(const std::string& characterDefinitionId) {
    playerConnectionToken.characterDefinitionId = characterDefinitionId;
}

void TestGameLauncherMenuController::UpdateGameMode(const std::string& gameModeId) {
    // This changes only the token; the launcher is given it in `StartServer`.
    gameSessionInfoToken.gameModeId = gameModeId;
}

void TestGameLauncherMenuController::UpdateGameMap(const std::string& mapId) { gameSessionInfoToken.mapId = mapId; }

void TestGameLauncherMenuController::UpdateRoomName(const std::string& roomName) {
    gameSessionInfoToken.roomName = roomName;
    *selectedRoomName = roomName;
}

void TestGameLauncherMenuController::UpdateTeam(int teamId) {
    constexpr int kObserverChoice = 3;
    // The flag comes from the choice and not from the resulting team, because the observers' team
    // 0 would otherwise look like no choice. Choice 2 gives true and team 2, choice 3 gives true
    // and team 0, and choice 0 gives false and team 0.
    playerConnectionToken.useCustomTeamId = teamId > 0;
    playerConnectionToken.customTeamId = teamId == kObserverChoice ? 0 : teamId;
}

std::string TestGameLauncherMenuController::GetDropdownSelectedValueText(const engine::Dropdown& dropdown) {
    return std::string(dropdown.selectedText());
}

void TestGameLauncherMenuController::StartServer() {
    GameServerLauncher& launcher = CreateOnce(_serverLauncher, serverLauncherPrefab);
    // The token and `Follow` come before `Show`, because the view starts its launcher as soon as
    // it is ready. By then it must know which launcher to start, and the launcher must have its
    // session.
    launcher.UpdateNetworkGameSceneSetupToken(gameSessionInfoToken);
    gameServerLauncherViewController->Follow(launcher);
    mainPanelViewController->Close();
    gameServerLauncherViewController->viewController->Show();
}

void TestGameLauncherMenuController::StartClient() {
    GameClientLauncher& launcher = CreateOnce(_clientLauncher, clientLauncherPrefab);
    launcher.UpdatePlayerConnectionToken(playerConnectionToken);
    // The selected index is passed as it is, so reordering the drop-down's options changes which
    // method is used.
    launcher.SetSessionJoiningMethod(dropdownSessionJoiningMethod->value());
    gameClientLauncherViewController->Follow(launcher);
    mainPanelViewController->Close();
    gameClientLauncherViewController->viewController->Show();
}

}  // namespace kestrelfall
