/*
 * Decides when a rejoin prompt or a party invitation may interrupt the menus, and carries out the
 * player's answer. The manager asks the backend about an unfinished match when its scene loads and
 * listens for invitations from then on; both routes pass the same test of what is on screen.
 * Rejoining hands over to the client launcher, while abandoning waits for the backend's reply.
 * Accepting an invitation is a routine that leaves the current lobby, joins the new one and then
 * opens the multiplayer panel, following its progress through whether LobbyManager reports an open
 * lobby.
 */
#include "ui/frontend/lobby_popups.h"

#include <initializer_list>

#include "backend/lobby/game_client_api_controller.h"
#include "backend/lobby/lobby_manager.h"
#include "backend/sdk/vorq_manager.h"
#include "content/playerdata/game_data_extensions.h"
#include "content/playerdata/game_data_manager.h"
#include "engine/core/registry.h"
#include "engine/core/text.h"
#include "engine/core/type.h"
#include "engine/widgets/text.h"
#include "framework/views/state_machine_component.h"
#include "framework/views/view_navigation.h"
#include "netmatch/game_client_launcher.h"
#include "ui/frontend/party_lobby_panels.h"
#include "ui/menus/character_selection_panels.h"
#include "ui/menus/kit/message_boxes.h"

namespace kestrelfall {

ENGINE_TYPE(LobbyUIManager, engine::Component) {
    ENGINE_FIELDS(invitationPopupController, matchRejoinViewController, gameClientLauncher,
                  message_InvitationNotAllowed);
    type.Method("InviteMatch", &LobbyUIManager::InviteMatch);
}
ENGINE_TYPE(LobbyMatchRejoinViewController, UIViewController) {
    ENGINE_FIELDS(multiplayerViewController, processingStateController);
    type.Method("RejoinMatch", &LobbyMatchRejoinViewController::RejoinMatch);
    type.Method("AbandonMatch", &LobbyMatchRejoinViewController::AbandonMatch);
}
ENGINE_TYPE(LobbyInvitationPopupController, UIViewController) {
    ENGINE_FIELDS(stateController_Content, stateController_ProcessingState, textInvitationMessage,
                  invitationMessageContentFormat, multiplayerView);
    type.Method("TryAcceptInvite", &LobbyInvitationPopupController::TryAcceptInvite);
    type.Method("AcceptInvite", &LobbyInvitationPopupController::AcceptInvite);
    type.Method("RejectInvite", &LobbyInvitationPopupController::RejectInvite);
}
ENGINE_TYPE(LobbyInviteRequestViewController, UIViewController) {}

namespace {

// A missing view counts as closed, so a scene that lacks one of the checked views isn't blocked by
// it.
bool IsClosed(const ViewController* view) { return !view || view->viewState() == ViewState::Closed; }

/// The shop's purchase confirmation is named, not included: the menus may or may not hold one.
bool IsPurchaseConfirmationClosed() {
    for (const ViewController* view : engine::FindAllInScenes<ViewController>()) {
        // The lookup uses the view's runtime type, since the search hands back every kind of view
        // through its base class.
        const engine::Type* type = engine::FindType(typeid(*view));
        if (type && type->name == "PurchaseConfirmationViewController" && !IsClosed(view)) return false;
    }
    return true;
}

GameClientAPIController* Facade() { return SingletonSlot<GameClientAPIController>::Find(); }

}  // namespace

// The manager

void LobbyUIManager::OnCreate() { PartyInviter::Install(this); }

void LobbyUIManager::OnFirstFrame() {
    LobbyManager::OnLobbyReceivedInviteEvent().AddUnique(this, &LobbyUIManager::OnInvitationReceived);
    OnSceneLoaded();
}

void LobbyUIManager::OnDestroy() {
    PartyInviter::Uninstall(this);
    LobbyManager::OnLobbyReceivedInviteEvent().RemoveAll(this);
    // A check still under way is cancelled, as its answer would have no manager left to show it.
    if (GameClientAPIController* facade = SingletonSlot<GameClientAPIController>::registered()) {
        facade->CancelCheckMatchInfo();
    }
}

void LobbyUIManager::OnSceneLoaded() {
    GameClientAPIController* facade = Facade();
    if (!facade) return;
    // Without a session there is no backend to ask, only an error box to show.
    if (!VorqManager::sessionTicket().empty()) {
        facade->CheckMatchInfo(
            [self = engine::Ref(this)](const MatchmakingResult& result) {
                if (self) self->OnMatchInfo(result);
            },
            {});
    }
    // Without a session there is no party on the backend to leave, and the request could only fail.
    if (isSceneReloaded() && !VorqManager::sessionTicket().empty()) GameClientAPIController::ForceQuitLobby();
    isSceneReloaded() = true;
}

void LobbyUIManager::OnMatchInfo(const MatchmakingResult& result) const {
    // The screen is tested when the answer arrives, not when the question was sent. If something
    // is in the way by then, the prompt is dropped rather than queued.
    if (result.IsValid() && CanShowPopup()) ShowRejoinView();
}

bool LobbyUIManager::CanShowPopup() const {
    // The two popups are part of the test themselves, so neither can open over the other, and a
    // second invitation can't replace the one being read.
    return !GameClientLauncher::IsStarted() && IsClosed(SingletonSlot<MessageBox_Standard>::registered()) &&
           IsPurchaseConfirmationClosed() && IsClosed(engine::FindInScenes<CharacterUnlockViewController>()) &&
           IsClosed(invitationPopupController.get()) && IsClosed(matchRejoinViewController.get());
}

void LobbyUIManager::ShowRejoinView() const {
    if (matchRejoinViewController) matchRejoinViewController->Show(nullptr);
}

void LobbyUIManager::OnInvitationReceived(int lobbyId, const std::string& lobbyTicket, int invitorId,
                                          const std::string& invitorName) const {
    if (!CanShowPopup()) return;
    // An unfinished match comes before an invitation: the player is shown the rejoin view and this
    // invitation is not kept.
    if (PlayerProfile::GetActiveMatchInfo().IsValid()) return ShowRejoinView();
    if (invitationPopupController) invitationPopupController->Show(lobbyId, lobbyTicket, invitorId, invitorName);
}

void LobbyUIManager::InviteMatch(int accountId) {
    if (!CanShowPopup()) return;
    // In an open lobby only the host may invite. Without a lobby anyone may, so a plain member is
    // the one case turned away with a message.
    if (LobbyManager::IsLobbyOpen() && !LobbyManager::IsHost()) {
        if (message_InvitationNotAllowed) message_InvitationNotAllowed->Show();
        return;
    }
    if (PlayerProfile::GetActiveMatchInfo().IsValid()) return ShowRejoinView();
    if (GameClientAPIController* facade = Facade()) facade->StartInviteMatch(accountId);
}

// The rejoin view

void LobbyMatchRejoinViewController::Show(DecisionHandler onDecisionConfirmed) {
    _decisionConfirmedHandler = std::move(onDecisionConfirmed);
    UIViewController::Show();
}

void LobbyMatchRejoinViewController::SetProcessingState(ProcessingState state) {
    _currentProcessingState = state;
    if (processingStateController) processingStateController->ChangeState(state);
}

void LobbyMatchRejoinViewController::Decide(Decision decision) {
    // The handler is taken out before it is called, so it runs at most once for each showing, and
    // one that stores a new handler through Show doesn't have it wiped afterwards.
    if (auto handler = std::exchange(_decisionConfirmedHandler, nullptr)) handler(decision);
}

void LobbyMatchRejoinViewController::RejoinMatch() {
    // While a request to abandon is under way, rejoining is refused, so the player can't enter a
    // match that is being given up.
    if (_currentProcessingState == ProcessingState::Processing) return;
    if (processingStateController) processingStateController->Close();
    // The mode is set before the launcher view is shown, because showing that view is what starts
    // the launcher.
    if (GameClientLauncher* launcher = GameClientLauncher::instance())
        launcher->ChangeMode(GameClientLauncher::Mode::Rejoin);
    if (multiplayerViewController) multiplayerViewController->ShowGameLauncherView();
    // The decision is reported before closing, since DeactivateView throws the handler away.
    Decide(Decision::Rejoin);
    Close();
}

void LobbyMatchRejoinViewController::AbandonMatch() {
    if (_currentProcessingState == ProcessingState::Processing) return;
    const engine::Ref<LobbyMatchRejoinViewController> self(this);
    LobbyManager::AbandonMatch(
        [self](const VorqResponse&) {
            if (!self) return;
            self->SetProcessingState(ProcessingState::Successful);
            self->Decide(Decision::Abandon);
            self->Close();
        },
        [self](const VorqError&) {
            // A failed request leaves the view open in a state other than Processing, so both
            // buttons work again and the player can retry or rejoin instead.
            if (self) self->SetProcessingState(ProcessingState::Error_Network);
        });
    SetProcessingState(ProcessingState::Processing);
}

void LobbyMatchRejoinViewController::DeactivateView() {
    UIViewController::DeactivateView();
    _decisionConfirmedHandler = nullptr;
    // Without this reset, a view closed in the middle of a request would come back in Processing
    // and ignore both buttons.
    _currentProcessingState = ProcessingState::Default;
    if (processingStateController) processingStateController->Close();
}

// The invitation popup

void LobbyInvitationPopupController::Show(int lobbyId, std::string lobbyTicket, int invitorId,
                                          std::string invitorName) {
    // Everything the answer needs is stored before the view appears, because accepting and
    // rejecting both read these fields.
    _lobbyId = lobbyId;
    _lobbyTicket = std::move(lobbyTicket);
    _invitorId = invitorId;
    _invitorName = std::move(invitorName);
    // The default character stands in when no game data is loaded. The player data is built once
    // here, so it describes the character selected when the invitation was shown.
    std::string characterId(PlayerCharactersData::DefaultPlayerCharacterId);
    if (GameData* data = GameDataManager::gameData()) characterId = data->charactersData().selectedCharacterId();
    _playerData = GameClientAPIController::GenerateLobbyPlayerData(
        characterId, GameDataExtensions::GetEquippedCharacterSkinId(characterId, true));
    if (stateController_Content) stateController_Content->ChangeState(ContentState::Invite);
    if (textInvitationMessage) {
        textInvitationMessage->setText(engine::text::Format(invitationMessageContentFormat, _invitorName));
    }
    UIViewController::Show();
}

void LobbyInvitationPopupController::TryAcceptInvite() {
    // With a lobby open nothing is accepted yet: the content changes to a warning, worded for a
    // host or a member, and the lobby is left only if AcceptInvite follows.
    if (LobbyManager::IsLobbyOpen()) {
        if (stateController_Content) {
            stateController_Content->ChangeState(LobbyManager::IsHost() ? ContentState::QuitHost
                                                                        : ContentState::LeaveTeam);
        }
        if (stateController_ProcessingState) stateController_ProcessingState->Close();
        return;
    }
    AcceptInvite();
}

void LobbyInvitationPopupController::AcceptInvite() {
    // A second press while the routine runs is ignored, so the lobby isn't quit or joined twice.
    if (!_isProcessingInvitation) StartAcceptance();
}

void LobbyInvitationPopupController::StartAcceptance() {
    _acceptance.Stop();
    _acceptance = Start(Accept());
}

engine::Routine LobbyInvitationPopupController::Accept() {
    _isProcessingInvitation = true;
    // The old lobby must be gone before the invitation is accepted. Otherwise the wait further
    // down, which only asks whether a lobby is open, would be satisfied at once by the old one.
    if (LobbyManager::IsLobbyOpen()) {
        LobbyManager::QuitLobby();
        if (stateController_ProcessingState) stateController_ProcessingState->ChangeState(ProcessingState::Processing);
        co_await engine::While(LobbyManager::IsLobbyOpen);
    }
    const engine::Ref<LobbyInvitationPopupController> self(this);
    LobbyManager::AcceptInvite(_invitorId, true, _lobbyId, _lobbyTicket, _playerData, [self](const VorqError&) {
        if (self) self->OnAcceptanceError();
    });
    if (stateController_ProcessingState) stateController_ProcessingState->ChangeState(ProcessingState::Processing);
    // No success callback is passed, so the opening of a lobby is the sign of success. The wait
    // has no time limit of its own; it ends early when an error or the closing of the view stops
    // the routine.
    co_await engine::Until(LobbyManager::IsLobbyOpen);

    if (stateController_ProcessingState) stateController_ProcessingState->Close();
    if (MainPanelController_Multiplayer* panel = multiplayerView.get()) {
        UIViewManager* manager = UIViewManager::instance();
        UIViewController* panelView = panel->viewController.get();
        // The switch is made only when another view is current, and that view is closed without
        // its animation first. The panel's mode changes in either case.
        if (manager && panelView && manager->GetCurrentView() != panelView) {
            if (UIViewController* current = manager->GetCurrentView()) current->CloseImmediately();
            manager->SwitchView(panelView);
        }
        panel->ChangeMode(MainPanelController_Multiplayer::Mode::Invitation);
    }
    // Closing comes last because OnViewClosed stops this very routine, so nothing that must still
    // happen may follow it.
    _isProcessingInvitation = false;
    Close();
}

void LobbyInvitationPopupController::OnAcceptanceError() {
    // The routine is stopped first, or it would go on waiting for a lobby that isn't coming. That
    // also clears the processing flag, so the player can press accept again in the popup, which
    // stays open.
    StopAcceptance();
    if (stateController_ProcessingState) stateController_ProcessingState->ChangeState(ProcessingState::Error_Network);
}

void LobbyInvitationPopupController::StopAcceptance() {
    _acceptance.Stop();
    _isProcessingInvitation = false;
}

void LobbyInvitationPopupController::RejectInvite() {
    _acceptance.Stop();
    // The same call with false declines. No error handler is given and the popup closes without
    // waiting for a reply.
    LobbyManager::AcceptInvite(_invitorId, false, _lobbyId, _lobbyTicket, _playerData);
    Close();
}

void LobbyInvitationPopupController::OnViewClosed() {
    // Closing the popup by any route ends a pending acceptance, so a later invitation doesn't find
    // the processing flag still set.
    StopAcceptance();
    if (stateController_Content) stateController_Content->Close();
    UIViewController::OnViewClosed();
}

}  // namespace kestrelfall
