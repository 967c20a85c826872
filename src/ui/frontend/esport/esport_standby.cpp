/*
 * Shows the local player's esport team as a row of character panels and keeps them in step with
 * the lobby. The team view rebuilds the whole row on lobby events: it empties the panels, loads
 * the local player into the main one and deals the teammates out over the rest. Between rebuilds a
 * panel follows its own participant, taking name and connection from events and readiness from a
 * check each frame. A panel holds the participant's id and looks the participant up when needed,
 * so a lookup may come back null.
 */
#include "ui/frontend/esport/esport_standby.h"

#include <algorithm>

#include "backend/lobby/esport_lobby.h"
#include "backend/lobby/game_client_api_controller.h"
#include "content/playerdata/game_data.h"
#include "content/playerdata/game_data_extensions.h"
#include "content/playerdata/game_data_manager.h"
#include "engine/core/registry.h"
#include "engine/scene/node.h"
#include "engine/widgets/text.h"
#include "framework/views/state_machine_component.h"
#include "match/session/game_session_manager.h"
#include "ui/menus/entity_preview_panel_controller.h"

namespace kestrelfall {

ENGINE_TYPE(ELobbyPlayerPanelController, engine::Component) {
    ENGINE_FIELDS(characterPreviewPanelController, stateController, playerInfoPanel, playerNamePanel, labelStatus_Ready,
                  labelStatus_NotReady, offlineIndicator, textPlayerName);
}

ENGINE_TYPE(ELobbyPlayersStandbyViewController, engine::Component) {
    ENGINE_FIELDS(lobbyPlayerPanels, mainPlayerPanelIndex);
    type.Method("Initialize", &ELobbyPlayersStandbyViewController::Initialize);
}

ENGINE_TYPE(CharacterSelectionListItem_Esport, CharacterSelectionListItem) {}

// A panel

const ELobbyPlayer* ELobbyPlayerPanelController::lobbyPlayer() const {
    // A negative id stands for no participant. The lookup can also give null, for a participant
    // who is no longer joined, so callers test the result.
    return _lobbyPlayerId < 0 ? nullptr : EsportLobbyManager::GetJoinedPlayer(_lobbyPlayerId);
}

void ELobbyPlayerPanelController::LoadContent(const std::string& characterId, const std::string& skinId,
                                              const std::string& playerName, const ELobbyPlayer* player) {
    if (stateController) stateController->ChangeState(State::Filled);
    if (characterPreviewPanelController) characterPreviewPanelController->LoadEntity(characterId, skinId);
    // Must run before the id below changes, because StopFollowing finds the participant to detach
    // from by the old id.
    StopFollowing();
    _lobbyPlayerId = player ? player->Id : -1;
    if (player) {
        EsportLobbyManager::OnLobbyPlayerConnectionStatusChangedEvent().AddUnique(
            this, &ELobbyPlayerPanelController::OnPlayerConnectionStatusChanged);
        // The participant passed in is const, so the lobby's own entry is looked up to subscribe
        // to its event.
        if (ELobbyPlayer* followed = EsportLobbyManager::GetJoinedPlayer(player->Id))
            followed->OnPlayerInfoUpdated.AddUnique(this, &ELobbyPlayerPanelController::OnLobbyPlayerInfoUpdated);
        setDisplayPlayerStatus(player->IsReady());
        if (playerInfoPanel) playerInfoPanel->SetActive(true);
        UpdateConnectionStatus(player->IsOnline);
    } else if (playerInfoPanel) {
        // Without a participant there is no readiness or connection to report, so the info panel
        // is hidden and the name alone is set.
        playerInfoPanel->SetActive(false);
    }
    UpdatePlayerNameDisplay(playerName);
}

void ELobbyPlayerPanelController::Unload() {
    // Comes before the id is cleared, for the same reason as in LoadContent.
    StopFollowing();
    _lobbyPlayerId = -1;
    if (characterPreviewPanelController) characterPreviewPanelController->Unload();
    if (stateController) stateController->ChangeState(State::Empty);
}

void ELobbyPlayerPanelController::setDisplayPlayerStatus(bool isReady) {
    if (labelStatus_Ready) labelStatus_Ready->SetActive(isReady);
    if (labelStatus_NotReady) labelStatus_NotReady->SetActive(!isReady);
}

void ELobbyPlayerPanelController::UpdatePlayerNameDisplay(const std::string& name) {
    if (textPlayerName) textPlayerName->setText(name);
    // An empty name hides the name's panel as well as its text.
    if (playerNamePanel) playerNamePanel->SetActive(!name.empty());
}

// Readiness is read anew each frame, so a change shows without an event. A panel without a
// participant keeps its labels as they are.
void ELobbyPlayerPanelController::OnFrame() {
    if (const ELobbyPlayer* player = lobbyPlayer()) setDisplayPlayerStatus(player->IsReady());
}

void ELobbyPlayerPanelController::OnLobbyPlayerInfoUpdated() {
    if (const ELobbyPlayer* player = lobbyPlayer()) UpdatePlayerNameDisplay(player->DisplayName);
}

void ELobbyPlayerPanelController::OnPlayerConnectionStatusChanged(const ELobbyPlayer& player) {
    // The event is raised for the lobby as a whole, so changes to other participants are filtered
    // out by id.
    if (player.Id == _lobbyPlayerId) UpdateConnectionStatus(player.IsOnline);
}

void ELobbyPlayerPanelController::UpdateConnectionStatus(bool isOnline) {
    if (offlineIndicator) offlineIndicator->SetActive(!isOnline);
}

// Can be called with nothing followed: removing from the lobby's event needs no participant, and
// the second removal is skipped when the id is negative or the lookup fails.
void ELobbyPlayerPanelController::StopFollowing() {
    EsportLobbyManager::OnLobbyPlayerConnectionStatusChangedEvent().RemoveAll(this);
    if (ELobbyPlayer* followed = _lobbyPlayerId < 0 ? nullptr : EsportLobbyManager::GetJoinedPlayer(_lobbyPlayerId))
        followed->OnPlayerInfoUpdated.RemoveAll(this);
}

void ELobbyPlayerPanelController::OnDestroy() { StopFollowing(); }

// The team

void ELobbyPlayersStandbyViewController::Initialize() {
    // The marshal and the observer get no team row, so neither the handlers nor the panels are set
    // up for them.
    if (EsportAPI::isLoggedInAsGM() || EsportAPI::isSelectedRoleAsObserver()) return;
    using Self = ELobbyPlayersStandbyViewController;
    // Initialize runs repeatedly. Removing before adding keeps a single handler here, as AddUnique
    // does for the events below.
    EsportLobbyManager::OnLobbyPlayerDataEvent().RemoveAll(this);
    EsportLobbyManager::OnLobbyPlayerDataEvent().Add(this, &Self::OnLobbyChanged);
    EsportLobbyManager::OnLobbyPlayerDataUpdateEvent().RemoveAll(this);
    EsportLobbyManager::OnLobbyPlayerDataUpdateEvent().Add(this, &Self::OnLobbyChanged);
    EsportLobbyManager::OnLobbyLeaveEvent().AddUnique(this, &Self::OnLobbyChanged);
    EsportLobbyManager::OnPlayerKickEvent().AddUnique(this, &Self::OnLobbyChanged);
    EsportLobbyManager::OnLobbyCloseEvent().AddUnique(this, &Self::UnloadAll);
    UpdatePlayerPanels();
}

void ELobbyPlayersStandbyViewController::OnLobbyChanged() { UpdatePlayerPanels(); }

void ELobbyPlayersStandbyViewController::UnloadAll() {
    for (const engine::Ref<ELobbyPlayerPanelController>& panel : lobbyPlayerPanels)
        if (panel) panel->Unload();
}

// Works in two passes. With three panels and main index 1, the first pass loads the local player
// into panel 1 and empties 0 and 2; the second puts two teammates into 0 and 2. A third teammate
// would find no panel and is left out.
void ELobbyPlayersStandbyViewController::UpdatePlayerPanels() {
    for (std::size_t index = 0; index < lobbyPlayerPanels.size(); ++index) {
        ELobbyPlayerPanelController* panel = lobbyPlayerPanels[index].get();
        if (!panel) continue;
        GameData* data = GameDataManager::gameData();
        // Without game data the main panel is emptied too.
        if (static_cast<int>(index) != mainPlayerPanelIndex || !data) {
            panel->Unload();
            continue;
        }
        // The character chosen for the esport lobby comes first; the player's ordinary selection
        // stands in when there is none.
        std::string character = EsportLobbyManager::esportCharacterId();
        if (character.empty()) character = data->charactersData().selectedCharacterId();
        panel->LoadContent(character, GameDataExtensions::GetEquippedCharacterSkinId(character, true),
                           data->playerProfile().playerName(), nullptr);
    }

    const auto* joined = EsportLobbyManager::GetJoinedPlayers();
    if (!joined || joined->empty()) return;
    // A copy, since the erasing below must not touch the lobby's own list. Its shared pointers
    // also keep the participants alive while the panels load.
    std::vector<std::shared_ptr<ELobbyPlayer>> teammates = *joined;
    std::string team;
    const PlayerSession* session = PlayerSessionManager::currentSession();
    // The session holds the player's id as text, hence the conversion. Without a session nobody
    // matches.
    const auto self = std::ranges::find_if(teammates, [&](const std::shared_ptr<ELobbyPlayer>& player) {
        return session && std::to_string(player->Id) == session->playerId;
    });
    if (self != teammates.end()) {
        team = (*self)->Type;
        teammates.erase(self);
    }
    // Keeps the participants of the local player's Type. If the local player was not found, team
    // is still empty and those with an empty Type remain.
    std::erase_if(teammates, [&](const std::shared_ptr<ELobbyPlayer>& player) { return player->Type != team; });

    auto next = teammates.begin();
    for (std::size_t index = 0; index < lobbyPlayerPanels.size() && next != teammates.end(); ++index) {
        ELobbyPlayerPanelController* panel = lobbyPlayerPanels[index].get();
        // Skipping a panel does not advance next, so the teammate goes to the next usable panel.
        if (static_cast<int>(index) == mainPlayerPanelIndex || !panel) continue;
        const ELobbyPlayer& mate = **next++;
        panel->LoadContent(GameClientAPIController::GetELobbyPlayerCharacterId(&mate),
                           GameClientAPIController::GetELobbyPlayerCharacterSkinId(&mate), mate.DisplayName, &mate);
    }
}

void ELobbyPlayersStandbyViewController::OnDestroy() {
    EsportLobbyManager::OnLobbyPlayerDataEvent().RemoveAll(this);
    EsportLobbyManager::OnLobbyPlayerDataUpdateEvent().RemoveAll(this);
    EsportLobbyManager::OnLobbyLeaveEvent().RemoveAll(this);
    EsportLobbyManager::OnPlayerKickEvent().RemoveAll(this);
    EsportLobbyManager::OnLobbyCloseEvent().RemoveAll(this);
}

// The esport character list

void CharacterSelectionListItem_Esport::LoadContent(EntityDefinition* entityDefinition) {
    CharacterSelectionListItem::LoadContent(entityDefinition);
    // Comes after the base class has loaded, so that the unlocked state overrides whatever lock
    // that load has set.
    setIsLocked(false);
}

}  // namespace kestrelfall
