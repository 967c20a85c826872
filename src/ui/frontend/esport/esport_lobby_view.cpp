/*
 * Runs the lobby screen for the marshal, observers and players, and the marshal's form for the
 * team names. Buttons send requests to the backend, and most of what the screen shows changes on
 * the reply or on the lobby manager's start, close and notice events, to which the view subscribes
 * for its whole life. Each showing fills the screen afresh from the manager, so what happened
 * while it was hidden is not lost. A lobby can end by the leave buttons, by stepping back or from
 * outside, and a flag keeps a step back from being made twice.
 */
#include "ui/frontend/esport/esport_lobby_view.h"

#include <algorithm>

#include "backend/lobby/esport_lobby.h"
#include "backend/sdk/player_profile.h"
#include "content/playerdata/game_data.h"
#include "content/playerdata/game_data_manager.h"
#include "engine/core/registry.h"
#include "engine/core/text.h"
#include "engine/scene/node.h"
#include "engine/widgets/button.h"
#include "engine/widgets/input_field.h"
#include "engine/widgets/text.h"
#include "framework/helpers/clipboard_helper.h"
#include "framework/views/view_navigation.h"
#include "netmatch/game_client_launcher.h"
#include "ui/frontend/esport/esport_standby.h"
#include "ui/menus/kit/message_boxes.h"
#include "ui/menus/kit/small_widgets.h"

namespace kestrelfall {
namespace {

// Boxes may offer either button as consent; every other result counts as a refusal.
bool IsYes(MessageBoxResult result) { return result == MessageBoxResult::Ok || result == MessageBoxResult::Yes; }

// A label that is not set reads as empty text, so the copy buttons need no check of their own.
std::string TextOf(const engine::Ref<engine::Text>& text) { return text ? std::string(text->text()) : std::string(); }

/// The character that the player takes into the esport match.
std::string EsportCharacter() {
    // The choice made for esport outranks the character selected in the menu. The default is used
    // when no game data is loaded.
    if (!EsportLobbyManager::esportCharacterId().empty()) return EsportLobbyManager::esportCharacterId();
    GameData* data = GameDataManager::gameData();
    return data ? data->charactersData().selectedCharacterId()
                : std::string(PlayerCharactersData::DefaultPlayerCharacterId);
}

}  // namespace

void SwitchEsportView(UIViewController* view) {
    if (!view) return;
    // As on the way into the lobby, a missing view manager means that the view is shown directly.
    if (UIViewManager* views = UIViewManager::instance()) return views->SwitchView(view);
    view->Show();
}

ENGINE_TYPE(EsportLobbyViewController, UIViewController) {
    using Self = EsportLobbyViewController;
    ENGINE_FIELDS(gmContents, observerContents, playerContents, playersStandbyView, observerNameText, startButton,
                  setReadyButton, cancelReadyButton, characterSelectButton, observerPassText, aTeamPassText,
                  bTeamPassText, copyClipboardSuccessIndicator, gameLauncherView, startGameSuccessView,
                  startGameFailedView, startMatchErrorMessageText, marshalNoticeText, messageExitWarning,
                  messageAddScore, messageMinusScore);
    type.Method("OnClickLeave", &Self::OnClickLeave);
    type.Method("OnClickForceQuitLobby", &Self::OnClickForceQuitLobby);
    type.Method("OnClickAddScore", &Self::OnClickAddScore);
    type.Method("OnClickMinusScore", &Self::OnClickMinusScore);
    type.Method("OnClickSetReady", &Self::OnClickSetReady);
    type.Method("OnClickCancelReady", &Self::OnClickCancelReady);
    type.Method("OnClickStartGame", &Self::OnClickStartGame);
    type.Method("OnClickEndMatch", &Self::OnClickEndMatch);
    type.Method("OnClickCopyObserverPass", &Self::OnClickCopyObserverPass);
    type.Method("OnClickCopyATeamPass", &Self::OnClickCopyATeamPass);
    type.Method("OnClickCopyBTeamPass", &Self::OnClickCopyBTeamPass);
    type.Method("OnClickCopyBothTeamPass", &Self::OnClickCopyBothTeamPass);
}

ENGINE_TYPE(EsportLobbyTeamNamesEditViewController, UIViewController) {
    using Self = EsportLobbyTeamNamesEditViewController;
    ENGINE_FIELDS(teamNameInput_A, teamNameInput_B, editResultInvoker);
    type.Method("Show", [](Self& self, const std::string& focusTeam) { self.Show(focusTeam); });
    type.Method("OnClickConfirm", &Self::OnClickConfirm);
    type.Method("ValidateTeamName", &Self::ValidateTeamName);
}

void EsportLobbyViewController::OnCreate() {
    UIViewController::OnCreate();
    ViewStartShowingEvent.AddUnique(this, &EsportLobbyViewController::ViewStartShowing);
    // Asked when the player steps back: false holds the step, and ValidateCloseView may then make
    // it later, once the player has agreed.
    requestNavigateBackValidator = [this] { return ValidateCloseView(); };
    // Subscribed at creation and not at showing, so the lobby's start, end and notices reach the
    // view while another screen is in front.
    EsportLobbyManager::OnLobbyStartEvent().AddUnique(this, &EsportLobbyViewController::OnLobbyStart);
    EsportLobbyManager::OnLobbyCloseEvent().AddUnique(this, &EsportLobbyViewController::OnLobbyClose);
    EsportLobbyManager::OnLobbyNoticeEvent().AddUnique(this, &EsportLobbyViewController::OnLobbyNotice);
}

void EsportLobbyViewController::OnDestroy() {
    // These events are reached through the manager and not owned by the view, so each subscription
    // from OnCreate is undone here; one left behind would call into a destroyed view.
    EsportLobbyManager::OnLobbyStartEvent().Remove(this, &EsportLobbyViewController::OnLobbyStart);
    EsportLobbyManager::OnLobbyCloseEvent().Remove(this, &EsportLobbyViewController::OnLobbyClose);
    EsportLobbyManager::OnLobbyNoticeEvent().Remove(this, &EsportLobbyViewController::OnLobbyNotice);
}

void EsportLobbyViewController::ViewStartShowing() {
    const auto activate = [](const std::vector<engine::Ref<engine::Node>>& contents) {
        for (const engine::Ref<engine::Node>& content : contents)
            if (content) content->SetActive(true);
    };
    if (EsportAPI::isLoggedInAsGM()) activate(gmContents);
    if (EsportAPI::isLoggedInAsObserver()) {
        activate(observerContents);
        if (observerNameText) observerNameText->setText(EsportAPI::observerSession().DisplayName);
    }
    if (EsportLobbyManager::IsJoinedAsEsportPlayer()) activate(playerContents);
    // With no lobby information the labels keep their text, as there is no code to show.
    if (const EsportLobbyFullInfoResponse* lobby = EsportLobbyManager::lobbyFullInfo())
        SetPasscodes(lobby->Code, lobby->ObserverPass, lobby->TeamAPass, lobby->TeamBPass);
    // Each showing puts the buttons in the not-ready state; OnReadySuccess changes them once the
    // backend has agreed.
    SetReadyButtonsState(false);
    if (playersStandbyView) playersStandbyView->Initialize();
    // What the lobby said while this screen was away, in a match or in another scene.
    if (EsportLobbyManager::notice().empty()) {
        HideNotice();
    } else {
        ShowNotice(EsportLobbyManager::notice());
    }
}

void EsportLobbyViewController::SetPasscodes(const std::string& code, const std::string& observerPass,
                                             const std::string& aPass, const std::string& bPass) {
    // Only the marshal is sent the passes; the others see the code alone.
    const auto pair = [&](const std::string& pass) { return pass.empty() ? code : code + "-" + pass; };
    // With code "1234" and pass "5678" the label reads "1234-5678", the very form that
    // ParsePastedEntry accepts on the entry screen. With an empty pass it reads "1234".
    if (observerPassText) observerPassText->setText(pair(observerPass));
    if (aTeamPassText) aTeamPassText->setText(pair(aPass));
    if (bTeamPassText) bTeamPassText->setText(pair(bPass));
}

// Exactly one of the two ready buttons is active at a time. The character button is locked while
// ready, because OnClickSetReady has already given the launcher the character.
void EsportLobbyViewController::SetReadyButtonsState(bool isReady) {
    if (setReadyButton) setReadyButton->node().SetActive(!isReady);
    if (cancelReadyButton) cancelReadyButton->node().SetActive(isReady);
    if (characterSelectButton) characterSelectButton->interactable = !isReady;
}

// The player's readiness

void EsportLobbyViewController::OnClickSetReady() {
    const engine::Ref self(this);
    EsportAPI::Ready([self](const VorqResponse&) {
        if (self) self->OnReadySuccess();
    });
    // The launcher is told at once, without waiting for the reply above. OnLobbyStart sets no
    // identity for players, so this is where theirs comes from.
    GameData* data = GameDataManager::gameData();
    GameClientLauncher* launcher = GameClientLauncher::instance();
    if (!data || !launcher) return;
    launcher->UpdatePlayerInfo(std::to_string(PlayerProfile::AccountId()), data->playerProfile().playerName(),
                               EsportCharacter(), {});
}

void EsportLobbyViewController::OnReadySuccess() { SetReadyButtonsState(true); }

void EsportLobbyViewController::OnClickCancelReady() {
    const engine::Ref self(this);
    // The buttons turn back on the reply and not on the click, so until then the screen still
    // shows the player as ready and the character stays locked.
    EsportAPI::CancelReady([self](const VorqResponse&) {
        if (self) self->OnCancelReadySuccess();
    });
}

void EsportLobbyViewController::OnCancelReadySuccess() { SetReadyButtonsState(false); }

bool EsportLobbyViewController::IsCurrentPlayerReady() {
    // Read from the lobby's list and not from the buttons. An account that is not among the joined
    // players, such as a marshal's, gives no entry and counts as not ready.
    const ELobbyPlayer* self = EsportLobbyManager::GetJoinedPlayer(PlayerProfile::AccountId());
    return self && self->IsReady();
}

// The marshal's controls

void EsportLobbyViewController::OnClickStartGame() {
    // Locked until the reply, so that a second press cannot send a second start. Both reply
    // handlers must unlock it, or the marshal could not try again.
    if (startButton) startButton->interactable = false;
    const engine::Ref self(this);
    EsportAPI::GMStartLobby(
        [self](const VorqResponse&) {
            if (self) self->OnStartGameSuccess();
        },
        [self](const VorqError& error) {
            if (self) self->OnStartGameFailed(error);
        });
}

// Confirms the request to the marshal. The launcher view is opened by OnLobbyStart, when the lobby
// itself reports the start.
void EsportLobbyViewController::OnStartGameSuccess() {
    if (startButton) startButton->interactable = true;
    if (startGameSuccessView) startGameSuccessView->Show();
}

void EsportLobbyViewController::OnStartGameFailed(const VorqError& error) {
    if (startButton) startButton->interactable = true;
    // The reason is filled in before the view opens, so the view does not come up with the text of
    // an earlier failure.
    if (startMatchErrorMessageText) startMatchErrorMessageText->setText(error.errorMessage);
    if (startGameFailedView) startGameFailedView->Show();
}

void EsportLobbyViewController::OnClickEndMatch() {
    const engine::Ref self(this);
    // Success and failure share the notice line, so the marshal reads the outcome in one place.
    EsportAPI::GMEndMatch(
        [self](const VorqResponse&) {
            if (self) self->ShowNotice("The marshal ended the match: everybody is back in the lobby.");
        },
        [self](const VorqError& error) {
            if (self) self->ShowNotice(error.errorMessage);
        });
}

// The backend tells each member only what is theirs to know.
void EsportLobbyViewController::OnLobbyNotice(const std::string& message) { ShowNotice(message); }

// Changes the label alone. The manager's own notice is not touched, and ViewStartShowing goes by
// that one at the next showing.
void EsportLobbyViewController::ShowNotice(const std::string& message) {
    if (!marshalNoticeText) return;
    marshalNoticeText->setText(message);
    marshalNoticeText->node().SetActive(true);
}

void EsportLobbyViewController::HideNotice() {
    if (!marshalNoticeText) return;
    marshalNoticeText->setText("");
    marshalNoticeText->node().SetActive(false);
}

void EsportLobbyViewController::OnClickAddScore(int team) {
    // Team 1 gives (1, 0) and team 2 gives (0, 1). Any other number gives (0, 0), which
    // ConfirmScore drops even after a yes.
    ConfirmScore(messageAddScore.get(), team == 1 ? 1 : 0, team == 2 ? 1 : 0);
}

void EsportLobbyViewController::OnClickMinusScore(int team) {
    // The mirror of OnClickAddScore: team 2 gives (0, -1).
    ConfirmScore(messageMinusScore.get(), team == 1 ? -1 : 0, team == 2 ? -1 : 0);
}

void EsportLobbyViewController::ConfirmScore(const MessageBoxComponent* box, int scoreA, int scoreB) {
    if (!box) return;
    // The callback holds just the two numbers and not the view, so the answer still counts if the
    // screen has gone by then. With no box set there is no way to confirm, and the score stays as
    // it is.
    box->Show([scoreA, scoreB](MessageBoxResult result) {
        if (IsYes(result) && (scoreA != 0 || scoreB != 0)) EsportLobbyManager::AddScore(scoreA, scoreB);
    });
}

// Passes on the clipboard

void EsportLobbyViewController::Copy(const std::string& text) {
    ClipboardHelper::setClipBoard(text);
    if (copyClipboardSuccessIndicator) copyClipboardSuccessIndicator->SetActive(true);
}

// The copy buttons take the text from the labels, so the clipboard gets just what the screen
// shows, code and pass together.
void EsportLobbyViewController::OnClickCopyObserverPass() { Copy(TextOf(observerPassText)); }
void EsportLobbyViewController::OnClickCopyATeamPass() { Copy(TextOf(aTeamPassText)); }
void EsportLobbyViewController::OnClickCopyBTeamPass() { Copy(TextOf(bTeamPassText)); }

void EsportLobbyViewController::OnClickCopyBothTeamPass() {
    const ELobbyName& names = EsportLobbyManager::lobbyName();
    // The format receives its values in the order name A, pass A, name B, pass B; a change to the
    // format must keep to it.
    Copy(engine::text::Format(BothTeamsPassFormat, names.Name_TeamA, TextOf(aTeamPassText), names.Name_TeamB,
                              TextOf(bTeamPassText)));
}

// The lobby's start and end

void EsportLobbyViewController::OnLobbyStart(int, const std::string&, const std::string&) {
    HideNotice();  // What the lobby said of the last match is no news of this one.
    GameClientLauncher* launcher = GameClientLauncher::instance();
    if (launcher && EsportLobbyManager::IsInEsportLobby()) {
        launcher->ChangeMode(GameClientLauncher::Mode::Esport);
        // The marshal and the observers watch the match; players told the launcher who they are when they readied.
        const bool isMarshal = EsportAPI::isLoggedInAsGM();
        if (isMarshal || EsportAPI::isLoggedInAsObserver()) {
            // A marshal's session is preferred, in line with the test above, and an observer's is
            // read when the client is no marshal.
            const EsportBroadcastMemberInfoResponse& member =
                isMarshal ? EsportAPI::gmSession() : EsportAPI::observerSession();
            NetworkPlayerConnectionToken watcher;
            watcher.playerId = std::to_string(member.Id);
            watcher.playerName = member.DisplayName;
            watcher.useCustomTeamId = true;
            watcher.customTeamId = 0;
            launcher->UpdatePlayerConnectionToken(std::move(watcher));
        }
    }
    // Stands outside the checks above, so the view opens on every start event, even when the mode
    // and the token were not set.
    if (gameLauncherView) gameLauncherView->Show();
    SetReadyButtonsState(false);
}

void EsportLobbyViewController::OnLobbyClose() {
    // A step back that is under way makes its own move, so this handler leaves it alone. The check
    // for the current view below keeps a lobby that closes behind another screen from sending that
    // screen back.
    if (_isLeavingByBack || !CanCloseView()) return;
    if (UIViewManager* views = UIViewManager::instance(); views && views->GetCurrentView() == this)
        views->SwitchToPreviousView();
}

// Leaving

void EsportLobbyViewController::OnClickLeave() {
    // With no warning box set there is nobody to ask, so the button quits at once.
    if (!messageExitWarning) return QuitLobby();
    const engine::Ref self(this);
    messageExitWarning->Show([self](MessageBoxResult result) {
        if (self && IsYes(result)) self->QuitLobby();
    });
}

void EsportLobbyViewController::OnClickForceQuitLobby() { QuitLobby(); }

void EsportLobbyViewController::QuitLobby() { EsportLobbyManager::ForceQuitLobby(); }

bool EsportLobbyViewController::ValidateCloseView() {
    // A player who has joined but is not ready may step back without a question. A ready player,
    // the marshal and an observer are asked first.
    if (EsportLobbyManager::IsJoinedAsEsportPlayer() && !IsCurrentPlayerReady()) return true;
    // Without a box the step is refused, unlike in OnClickLeave, which then quits.
    if (!messageExitWarning) return false;
    const engine::Ref self(this);
    messageExitWarning->Show([self](MessageBoxResult result) {
        if (!self || !IsYes(result)) return;
        // The quit closes the lobby; the one step back is this one.
        self->_isLeavingByBack = true;
        // If the close event arrives within this call, OnLobbyClose sees the flag and does not
        // switch views; otherwise it and the request below would go back two screens. The flag is
        // cleared straight after, so that later closes are handled as usual.
        self->QuitLobby();
        self->_isLeavingByBack = false;
        self->InvokeRequestNavigateBackEvent();
    });
    // The step is held now, whatever the player answers; a yes makes it from the callback.
    return false;
}

// The team names

void EsportLobbyTeamNamesEditViewController::Show(const std::string& focusTeam) {
    // Both fields start from the lobby's current names at each opening, so edits that were not
    // confirmed are dropped.
    const ELobbyName& names = EsportLobbyManager::lobbyName();
    if (teamNameInput_A) teamNameInput_A->setText(names.Name_TeamA);
    if (teamNameInput_B) teamNameInput_B->setText(names.Name_TeamB);
    UIViewController::Show();
    pendingSelectTeam = focusTeam;
}

void EsportLobbyTeamNamesEditViewController::OnViewReady() {
    UIViewController::OnViewReady();
    // "B" picks the second field; any other value, an empty one included, picks the first.
    engine::InputField* focus = pendingSelectTeam == "B" ? teamNameInput_B.get() : teamNameInput_A.get();
    if (focus) focus->BeginEditing();
}

void EsportLobbyTeamNamesEditViewController::ValidateTeamName() {
    for (engine::InputField* input : {teamNameInput_A.get(), teamNameInput_B.get()}) {
        // A name is written back only when it holds a "|", as "Red|Fox", which becomes "RedFox".
        // If this runs on a field's own change, the call set off by the rewrite finds no "|" and
        // ends there.
        if (!input || input->text().find('|') == std::string::npos) continue;
        std::string name = input->text();
        std::erase(name, '|');
        input->setText(name);
    }
}

void EsportLobbyTeamNamesEditViewController::OnClickConfirm() {
    // Must come before the names are read below, so that what is sent has no "|" even if the
    // fields were not checked while typing.
    ValidateTeamName();
    if (editResultInvoker) editResultInvoker->OnProcessing();
    ELobbyName names;
    names.Name_TeamA = teamNameInput_A ? teamNameInput_A->text() : std::string();
    names.Name_TeamB = teamNameInput_B ? teamNameInput_B->text() : std::string();
    const engine::Ref self(this);
    EsportAPI::GMUpdateLobby(
        names.ToString(), "",
        [self](const EsportLobbySimpleInfoResponse&) {
            // The form closes on success alone; after a failure it stays open with the typed names
            // and the reason, ready for another try.
            if (!self) return;
            if (self->editResultInvoker) self->editResultInvoker->OnSuccessful();
            self->Close();
        },
        [self](const VorqError& error) {
            if (self && self->editResultInvoker) self->editResultInvoker->OnFailed(error.errorMessage);
        });
}

}  // namespace kestrelfall
