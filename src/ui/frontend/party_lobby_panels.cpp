/*
 * Drives the party lobby screen: the main panel with its host and invitation modes, the member
 * slots, the row that fills them, and the status strip. Lobby and backend events change the mode
 * and refill the row, while readiness is polled every frame from the lobby's player objects.
 * Opening the main view initializes the row and subscribes to the lobby; closing it unloads the
 * row and drops all but the start event. Starting a match passes the player's data to the launcher
 * and brings up its view. The status strip works on its own, deriving its state from the lobby
 * each frame.
 */
#include "ui/frontend/party_lobby_panels.h"

#include <algorithm>

#include "backend/lobby/game_client_api_controller.h"
#include "backend/lobby/lobby_manager.h"
#include "backend/sdk/player_profile.h"
#include "content/playerdata/game_data_extensions.h"
#include "content/playerdata/game_data_manager.h"
#include "engine/core/registry.h"
#include "engine/core/text.h"
#include "engine/widgets/button.h"
#include "engine/widgets/text.h"
#include "framework/views/state_machine_component.h"
#include "framework/views/ui_view_controller.h"
#include "match/session/game_session_manager.h"
#include "netmatch/game_client_launcher.h"
#include "ui/menus/entity_preview_panel_controller.h"
#include "ui/menus/kit/message_boxes.h"

namespace kestrelfall {

ENGINE_TYPE(MainPanelController_Multiplayer, engine::Component) {
    using Self = MainPanelController_Multiplayer;
    ENGINE_FIELDS(viewController, lobbyPlayersStandbyViewController, gameLauncherViewController, stateController_Mode,
                  stateController_InvitationState, buttonQuitLobby, buttonStartMatch, buttonSetReady, buttonSetNotReady,
                  messageExitWarning, friendsSelectorViewController);
    type.Method("StartMatch", &Self::StartMatch);
    type.Method("ShowGameLauncherView", &Self::ShowGameLauncherView);
    type.Method("SetPlayerReady", &Self::SetPlayerReady);
    type.Method("SetPlayerNotReady", &Self::SetPlayerNotReady);
    type.Method("QuitLobby", &Self::QuitLobby);
}
ENGINE_TYPE(LobbyPlayerPanelController, engine::Component) {
    ENGINE_FIELDS(characterPreviewPanelController, stateController, buttonKickPlayer, playerInfoPanel, playerNamePanel,
                  textPlayerName, labelStatus_Ready, labelStatus_NotReady);
    type.Method("KickPlayer", &LobbyPlayerPanelController::KickPlayer);
}
ENGINE_TYPE(LobbyPlayersStandbyViewController, engine::Component) {
    ENGINE_FIELDS(lobbyPlayerPanels, mainPlayerPanelIndex);
}
ENGINE_TYPE(LobbyStatusPanelController, engine::Component) {
    ENGINE_FIELDS(viewController, stateController, textPlayersReadyStatus, stringFormat_PlayersReadyStatus);
}

namespace {

// Unset references are skipped, so a layout may leave out widgets without the callers having to
// check.
template <class Widget>
void Show(const engine::Ref<Widget>& widget, bool shown) {
    if (widget) widget->node().SetActive(shown);
}

// A node reference matches both overloads equally well, and C++ then prefers this non-template
// one, so a node is switched directly and not through `node()`.
void Show(const engine::Ref<engine::Node>& node, bool shown) {
    if (node) node->SetActive(shown);
}

/// The joined players other than the local one.
std::vector<std::shared_ptr<LobbyPlayer>> OtherPlayers() {
    // The erase works on this local list, so the lobby's own list keeps the local player. The
    // account id is read once, in the capture, and not again for each comparison.
    std::vector<std::shared_ptr<LobbyPlayer>> others = GameClientAPIController::GetLobbyPlayers();
    std::erase_if(others, [own = PlayerProfile::AccountId()](const auto& player) { return player->AccountId == own; });
    return others;
}

// False for a host and also when no lobby is open, which is why a player on their own gets the
// host mode.
bool IsGuestOfLobby() { return LobbyManager::IsLobbyOpen() && !LobbyManager::IsHost(); }

}  // namespace

// The panel

void MainPanelController_Multiplayer::OnCreate() {
    // Without a view controller no lobby event is ever subscribed to, since that happens in
    // `OnViewStartShowing`.
    if (!viewController) return;
    viewController->ViewStartShowingEvent.AddUnique(this, &MainPanelController_Multiplayer::OnViewStartShowing);
    viewController->ViewClosedEvent.AddUnique(this, &MainPanelController_Multiplayer::OnViewClosed);
    // The validator may be called after this component is gone; it then answers true, so that the
    // view can still be left.
    viewController->requestNavigateBackValidator = [self = engine::Ref(this)] {
        return !self || self->ValidateCloseView();
    };
}

void MainPanelController_Multiplayer::OnDestroy() {
    // All three are removed here because `OnViewClosed` leaves the start event subscribed, and the
    // panel may also be destroyed while its view is open.
    LobbyManager::OnLobbyOpenEvent().RemoveAll(this);
    LobbyManager::OnLobbyCloseEvent().RemoveAll(this);
    LobbyManager::OnLobbyStartEvent().RemoveAll(this);
}

void MainPanelController_Multiplayer::OnViewStartShowing() {
    if (lobbyPlayersStandbyViewController) lobbyPlayersStandbyViewController->Initialize();
    // Opening and closing of the lobby are not heard while the view is closed, so the mode is
    // worked out afresh from the lobby's present state instead of being kept from the last
    // showing.
    ChangeMode(IsGuestOfLobby() ? Mode::Invitation : Mode::Host);
    // Each subscription is removed before it is added. This matters most for the start event,
    // which outlives a closing of the view: without the removal, every reopening would add one
    // more handler for it.
    LobbyManager::OnLobbyOpenEvent().RemoveAll(this);
    LobbyManager::OnLobbyOpenEvent().Add(this, &MainPanelController_Multiplayer::OnLobbyOpened);
    LobbyManager::OnLobbyCloseEvent().RemoveAll(this);
    LobbyManager::OnLobbyCloseEvent().Add(this, &MainPanelController_Multiplayer::OnLobbyClosed);
    LobbyManager::OnLobbyStartEvent().RemoveAll(this);
    LobbyManager::OnLobbyStartEvent().Add(this, &MainPanelController_Multiplayer::OnLobbyStarted);
}

void MainPanelController_Multiplayer::OnViewClosed() {
    // The start stays heard: a member whose panel is closed still goes when the host starts.
    LobbyManager::OnLobbyOpenEvent().RemoveAll(this);
    LobbyManager::OnLobbyCloseEvent().RemoveAll(this);
    if (lobbyPlayersStandbyViewController) lobbyPlayersStandbyViewController->Unload();
    if (stateController_Mode) stateController_Mode->Close();
    if (stateController_InvitationState) stateController_InvitationState->Close();
}

void MainPanelController_Multiplayer::OnLobbyOpened() {
    ChangeMode(LobbyManager::IsHost() ? Mode::Host : Mode::Invitation);
}

// With no lobby left the player counts as a host again, the same mode that `OnViewStartShowing`
// picks when no lobby is open.
void MainPanelController_Multiplayer::OnLobbyClosed() { ChangeMode(Mode::Host); }

void MainPanelController_Multiplayer::OnLobbyStarted(int) {
    // Only a guest follows this event; a host gets to the launcher through `StartMatch` itself.
    // The second test keeps a launcher that is already started from being given new player data.
    if (_currentMode != Mode::Invitation || GameClientLauncher::IsStarted()) return;
    StartMatch();
    if (stateController_InvitationState)
        stateController_InvitationState->ChangeState(InvitationState::MatchmakingStarted);
}

// Entering the invitation mode puts the inner state back to `Standby`, even if an earlier match
// had left it at `MatchmakingStarted`. The launcher is told the same mode, so the two must be
// changed together through this method and not by setting `_currentMode`.
void MainPanelController_Multiplayer::ChangeMode(Mode mode) {
    _currentMode = mode;
    if (stateController_Mode) stateController_Mode->ChangeState(mode);
    if (mode == Mode::Invitation && stateController_InvitationState) {
        stateController_InvitationState->ChangeState(InvitationState::Standby);
    }
    if (GameClientLauncher* launcher = GameClientLauncher::instance()) {
        launcher->ChangeMode(mode == Mode::Invitation ? GameClientLauncher::Mode::Invitation
                                                      : GameClientLauncher::Mode::Host);
    }
}

void MainPanelController_Multiplayer::StartMatch() {
    ShowGameLauncherView();
    // The standard message box and the friends selector would otherwise stay open alongside the
    // launcher view.
    if (auto* box = SingletonSlot<MessageBox_Standard>::registered()) box->CloseImmediately();
    if (friendsSelectorViewController) friendsSelectorViewController->CloseImmediately();
}

void MainPanelController_Multiplayer::ShowGameLauncherView() {
    // The launcher gets its data before its view is shown. When the game data or the launcher is
    // missing, this step is skipped and the view still opens.
    if (GameData* data = GameDataManager::gameData()) {
        if (GameClientLauncher* launcher = GameClientLauncher::instance()) {
            const std::string characterId = data->charactersData().selectedCharacterId();
            const PlayerSession* session = PlayerSessionManager::currentSession();
            // The session's player id comes first; without a session the account id is written out
            // in decimal, so account 42 is passed as "42".
            launcher->UpdatePlayerInfo(session ? session->playerId : std::to_string(PlayerProfile::AccountId()),
                                       data->playerProfile().playerName(), characterId,
                                       data->playerResources().GetAllCharacterEquipments(characterId));
        }
    }
    if (gameLauncherViewController) gameLauncherViewController->Show();
}

void MainPanelController_Multiplayer::SetPlayerReady() { LobbyManager::SetPlayerReady(true); }

void MainPanelController_Multiplayer::SetPlayerNotReady() { LobbyManager::SetPlayerReady(false); }

void MainPanelController_Multiplayer::QuitLobby() { GameClientAPIController::ForceQuitLobby(); }

bool MainPanelController_Multiplayer::IsOtherPlayersReady() {
    // `all_of` is true for an empty list, so a host with no other members can start alone. With
    // two others, one of them not ready, it is false.
    return std::ranges::all_of(OtherPlayers(), [](const auto& player) { return player->IsReady; });
}

bool MainPanelController_Multiplayer::IsCurrentPlayerReady() {
    // The lookup gives null when the local player is not among the joined ones, and that counts as
    // not ready.
    const auto own = LobbyManager::GetJoinedPlayer(PlayerProfile::AccountId());
    return own && own->IsReady;
}

void MainPanelController_Multiplayer::OnFrame() {
    Show(buttonQuitLobby, LobbyManager::IsLobbyOpen());
    // Readiness is polled, so no event is needed to keep the buttons right. In invitation mode
    // exactly one of the two ready buttons is shown; in host mode the start button stays visible
    // and only its `interactable` changes.
    if (_currentMode == Mode::Invitation) {
        const bool isReady = IsCurrentPlayerReady();
        Show(buttonSetReady, !isReady);
        Show(buttonSetNotReady, isReady);
    } else if (buttonStartMatch) {
        buttonStartMatch->interactable = IsOtherPlayersReady();
    }
}

// Decides whether the view may be left now. A player who is not ready may go at once; a ready one
// is first asked, and the request at hand is refused whatever the answer. On Ok or Yes the
// callback quits the lobby and then asks the view controller to navigate back; another result
// leaves everything as it was.
bool MainPanelController_Multiplayer::ValidateCloseView() {
    if (!IsCurrentPlayerReady()) return true;
    if (messageExitWarning) {
        messageExitWarning->Show([self = engine::Ref(this)](MessageBoxResult result) {
            // The answer comes through a callback, by which time the panel may be gone, hence the
            // test of `self` before its members are touched.
            if (!self || (result != MessageBoxResult::Ok && result != MessageBoxResult::Yes)) return;
            self->QuitLobby();
            if (self->viewController) self->viewController->InvokeRequestNavigateBackEvent();
        });
    }
    return false;
}

// A slot

void LobbyPlayerPanelController::LoadContent(const std::string& characterId, const std::string& skinId,
                                             const std::string& playerName, std::shared_ptr<LobbyPlayer> lobbyPlayer) {
    if (stateController) stateController->ChangeState(State::Filled);
    if (characterPreviewPanelController) characterPreviewPanelController->LoadEntity(characterId, skinId);
    // The old player's event must be released while `_lobbyPlayer` still points to that player;
    // afterwards a name change of theirs would still reach this slot.
    if (_lobbyPlayer != lobbyPlayer) Forget();
    _lobbyPlayer = std::move(lobbyPlayer);
    if (_lobbyPlayer) {
        // When the same player is loaded again, `Forget` was not called, so the handler is removed
        // here to keep a single one per slot.
        _lobbyPlayer->OnPlayerInfoUpdated.RemoveAll(this);
        // The name is read from `_lobbyPlayer` when the event fires, not captured, so the slot
        // shows the current name.
        _lobbyPlayer->OnPlayerInfoUpdated.Add(this, [this] {
            if (_lobbyPlayer) UpdatePlayerNameDisplay(_lobbyPlayer->DisplayName);
        });
        ShowReadiness(_lobbyPlayer->IsReady);
        Show(playerInfoPanel, true);
        // The kick button is set at loading, not per frame, so a change of host shows in it after
        // the next refill of the row.
        Show(buttonKickPlayer, LobbyManager::IsHost());
    } else {
        // A null player means the local player's own slot: nothing to kick and no readiness panel,
        // but the character and name are still shown.
        Show(buttonKickPlayer, false);
        Show(playerInfoPanel, false);
    }
    UpdatePlayerNameDisplay(playerName);
}

void LobbyPlayerPanelController::Unload() {
    // Comes first, so that a late name update cannot write into a slot that is already being
    // emptied.
    Forget();
    if (characterPreviewPanelController) characterPreviewPanelController->Unload();
    if (stateController) stateController->ChangeState(State::Empty);
}

void LobbyPlayerPanelController::Forget() {
    if (_lobbyPlayer) _lobbyPlayer->OnPlayerInfoUpdated.RemoveAll(this);
    _lobbyPlayer.reset();
}

void LobbyPlayerPanelController::KickPlayer() {
    if (_lobbyPlayer) LobbyManager::KickPlayer(_lobbyPlayer->AccountId);
}

void LobbyPlayerPanelController::UpdatePlayerNameDisplay(const std::string& name) {
    if (textPlayerName) textPlayerName->setText(name);
    // An empty name also hides the panel around the text, so that no blank plate is left.
    Show(playerNamePanel, !name.empty());
}

void LobbyPlayerPanelController::ShowReadiness(bool isReady) {
    Show(labelStatus_Ready, isReady);
    Show(labelStatus_NotReady, !isReady);
}

void LobbyPlayerPanelController::OnFrame() {
    // `OnPlayerInfoUpdated` refreshes the name only, so the readiness labels are kept current
    // here.
    if (_lobbyPlayer) ShowReadiness(_lobbyPlayer->IsReady);
}

// The row of slots

void LobbyPlayersStandbyViewController::Initialize() {
    // Both events lead to the same full refill. Removing them first makes a repeated `Initialize`
    // harmless to the number of handlers, and the direct call below fills the row without waiting
    // for an event.
    if (GameClientAPIController* facade = SingletonSlot<GameClientAPIController>::Find()) {
        facade->LobbyPlayersUpdatedEvent.RemoveAll(this);
        facade->LobbyPlayersUpdatedEvent.Add(this, &LobbyPlayersStandbyViewController::UpdatePlayerPanels);
        facade->LobbyPlayerDataUpdatedEvent.RemoveAll(this);
        facade->LobbyPlayerDataUpdatedEvent.Add(this, &LobbyPlayersStandbyViewController::UpdatePlayerPanels);
    }
    UpdatePlayerPanels();
}

void LobbyPlayersStandbyViewController::OnDestroy() { Unsubscribe(); }

void LobbyPlayersStandbyViewController::Unsubscribe() {
    if (GameClientAPIController* facade = SingletonSlot<GameClientAPIController>::registered()) {
        facade->LobbyPlayersUpdatedEvent.RemoveAll(this);
        facade->LobbyPlayerDataUpdatedEvent.RemoveAll(this);
    }
}

// Refills the row in two passes. The first loads the local player's slot and empties the others,
// so members who left disappear; the second deals the remaining members out in list order. With
// four slots, main index 1 and two other members, these go to slots 0 and 2, and slot 3 stays
// empty.
void LobbyPlayersStandbyViewController::UpdatePlayerPanels() {
    GameData* data = GameDataManager::gameData();
    for (int index = 0; index < static_cast<int>(lobbyPlayerPanels.size()); ++index) {
        LobbyPlayerPanelController* panel = lobbyPlayerPanels[index].get();
        if (!panel) continue;
        // Without game data the main slot takes the other branch and is emptied too. The null
        // player passed here marks the slot as the local one.
        if (index == mainPlayerPanelIndex && data) {
            const std::string characterId = data->charactersData().selectedCharacterId();
            panel->LoadContent(characterId, GameDataExtensions::GetEquippedCharacterSkinId(characterId, true),
                               data->playerProfile().playerName(), nullptr);
        } else {
            panel->Unload();
        }
    }
    if (!SingletonSlot<GameClientAPIController>::Find()) return;

    std::vector<std::shared_ptr<LobbyPlayer>> players = GameClientAPIController::GetLobbyPlayers();
    if (const PlayerSession* session = PlayerSessionManager::currentSession()) {
        // The local player already stands in the main slot, so their entry is taken out before
        // dealing. The session holds its id as text, hence the conversion of the account id.
        const auto own = std::ranges::find_if(
            players, [&](const auto& player) { return std::to_string(player->AccountId) == session->playerId; });
        if (own != players.end()) players.erase(own);
    }
    auto next = players.begin();
    // Ends when slots or members run out; members beyond the last slot are not shown. `next` moves
    // on only after a member has been placed, so skipping the main slot or an unset one loses
    // nobody.
    for (int index = 0; index < static_cast<int>(lobbyPlayerPanels.size()) && next != players.end(); ++index) {
        LobbyPlayerPanelController* panel = lobbyPlayerPanels[index].get();
        if (index == mainPlayerPanelIndex || !panel) continue;
        const LobbyPlayer* player = next->get();
        panel->LoadContent(GameClientAPIController::GetLobbyPlayerCharacterId(player),
                           GameClientAPIController::GetLobbyPlayerCharacterSkinId(player), player->DisplayName, *next);
        ++next;
    }
}

void LobbyPlayersStandbyViewController::Unload() {
    // The previews stand on the menu's one stage, which other screens show: none may come back while closed.
    Unsubscribe();
    for (const auto& panel : lobbyPlayerPanels) {
        if (panel) panel->Unload();
    }
}

// The status strip

void LobbyStatusPanelController::setCurrentState(State state) {
    // `OnFrame` calls this every frame; the early return means the view is shown or closed only
    // when the state really changes.
    if (state == _currentState) return;
    _currentState = state;
    if (viewController) {
        if (state == State::Default) {
            viewController->Close();
        } else {
            viewController->Show();
        }
    }
    if (stateController) stateController->ChangeState(state);
}

// The first matching case wins: no lobby, guest, host alone, all others ready, some not ready. For
// a host with two others of whom one is ready, `ready` is 1 and the text becomes "1/2" with the
// default format; once both are ready the state changes and the count is no longer written.
void LobbyStatusPanelController::OnFrame() {
    if (!LobbyManager::IsLobbyOpen()) return setCurrentState(State::Default);
    if (!LobbyManager::IsHost()) return setCurrentState(State::Invitation);
    const auto* joined = LobbyManager::GetJoinedPlayers();
    if (!joined || joined->size() <= 1) return setCurrentState(State::Host_NoPlayer);
    const std::vector<std::shared_ptr<LobbyPlayer>> others = OtherPlayers();
    const auto ready = std::ranges::count_if(others, [](const auto& player) { return player->IsReady; });
    if (ready == static_cast<std::ptrdiff_t>(others.size())) return setCurrentState(State::Host_AllPlayersReady);
    setCurrentState(State::Host_HasPlayers);
    // Written on every frame in this state, not just on entering it, because the count can change
    // while the state stays the same.
    if (textPlayersReadyStatus) {
        textPlayersReadyStatus->setText(engine::text::Format(stringFormat_PlayersReadyStatus, ready, others.size()));
    }
}

void LobbyStatusPanelController::OnDisable() {
    // Set directly, not through `setCurrentState`, as the view has to close at once here. Back at
    // `Default`, the next frame with an open lobby counts as a change and shows the strip again.
    _currentState = State::Default;
    if (viewController) viewController->CloseImmediately();
    if (stateController) stateController->Close();
}

}  // namespace kestrelfall
