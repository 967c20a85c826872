/*
 * Carries the client from the menu into an esport lobby and keeps the name an observer goes by.
 * Entry takes two steps: the backend accepts a create or enter request, then the lobby manager
 * raises its setup event, and it is that event, not the reply, that switches to the lobby view.
 * Handlers therefore subscribe before the step that leads to the event and unsubscribe once it
 * fires. The observer's name lives in the stored settings, which the name editor writes and both
 * the entry request and the member panel read through one function.
 */
#include "ui/frontend/esport/esport_entry.h"

#include <algorithm>

#include "backend/lobby/esport_lobby.h"
#include "backend/lobby/game_client_api_controller.h"
#include "content/playerdata/game_data.h"
#include "content/playerdata/game_data_extensions.h"
#include "content/playerdata/game_data_manager.h"
#include "engine/core/registry.h"
#include "engine/core/text.h"
#include "engine/scene/node.h"
#include "engine/widgets/input_field.h"
#include "engine/widgets/text.h"
#include "framework/helpers/clipboard_helper.h"
#include "framework/services/game_settings.h"
#include "framework/views/view_navigation.h"
#include "ui/frontend/esport/esport_lobby_view.h"
#include "ui/menus/kit/small_widgets.h"

namespace kestrelfall {
namespace {

constexpr std::string_view kDefaultObserverName = "Observer";

// True for an empty text too, as there is nothing to fail the test, so callers check the length
// first. Digits of other scripts do not pass.
bool IsDigits(std::string_view text) {
    return std::ranges::all_of(text, [](char letter) { return letter >= '0' && letter <= '9'; });
}

/// In characters, not bytes: a typed "é" is one.
int CharacterCount(std::string_view text) {
    // Counts the bytes that begin a character: in UTF-8 a continuation byte has the form 10xxxxxx.
    // "é" is C3 A9: C3 & C0 gives C0 and counts, A9 & C0 gives 80 and does not, so the result is
    // 1.
    return static_cast<int>(std::ranges::count_if(text, [](char byte) { return (byte & 0xC0) != 0x80; }));
}

void SwitchTo(UIViewController* view) {
    if (!view) return;
    // Without a view manager there is no current view to replace, so the view is just shown.
    if (UIViewManager* views = UIViewManager::instance()) return views->SwitchView(view);
    view->Show();
}

}  // namespace

std::string ObserverDisplayName() {
    // The default stands in until OnClickUpdateName has stored a name under the same key.
    return StoredSettingsExtensions::Get<std::string>(EsportAPI::ObserverNameCacheKey,
                                                      std::string(kDefaultObserverName));
}

ENGINE_TYPE(EsportLobbyPanelController, engine::Component) {
    using Self = EsportLobbyPanelController;
    ENGINE_FIELDS(entryView, lobbyView, createRoomRetryView);
    type.Method("OnClickSelectEsportMode", &Self::OnClickSelectEsportMode);
    type.Method("CheckAndOpenEsportLobby", &Self::CheckAndOpenEsportLobby);
}

ENGINE_TYPE(EsportEntryViewController, UIViewController) {
    using Self = EsportEntryViewController;
    ENGINE_FIELDS(inputLobbyCode, inputLobbyPass, enterLobbyResultInvoker, lobbyView);
    type.Method("OnClickProcessCode", &Self::OnClickProcessCode);
    type.Method("Cancel", &Self::Cancel);
    type.Method("OnCodeInputValueChanged", &Self::OnCodeInputValueChanged);
    type.Method("OnClickPasteCode", &Self::OnClickPasteCode);
}

ENGINE_TYPE(EsportLobbyNameEditViewController, UIViewController) {
    ENGINE_FIELDS(nameInput, nameEditResultInvoker, updateDisplayNameEvent);
    type.Method("OnClickUpdateName", &EsportLobbyNameEditViewController::OnClickUpdateName);
}

ENGINE_TYPE(BroadcastMemberInfoPanelController, UIViewController) {
    ENGINE_FIELDS(gmContent, observerContent, observerNameText);
    type.Method("SetObserverName", &BroadcastMemberInfoPanelController::SetObserverName);
}

// The esport mode button

void EsportLobbyPanelController::OnClickSelectEsportMode() {
    // A client that already holds a lobby goes straight to it, so the marshal does not open a
    // second one by pressing again.
    if (EsportLobbyManager::lobbyFullInfo()) return ShowLobbyView();
    if (!EsportAPI::isLoggedInAsGM()) {
        if (entryView) entryView->Show();
        return;
    }
    // The callbacks test this reference before they use it, so a reply that finds the panel gone
    // does nothing.
    const engine::Ref self(this);
    EsportAPI::CreateLobby(
        "",
        [self](const EsportLobbySimpleInfoResponse&) {
            if (self) self->OnSuccessCreateLobby();
        },
        [self](const VorqError& error) {
            if (self) self->OnFailedToCreateLobby(error);
        });
}

void EsportLobbyPanelController::OnSuccessCreateLobby() {
    // Subscribed before the load begins, or a setup that completes during the load would go
    // unnoticed and the view would not open.
    EsportLobbyManager::LobbySetupCompletedEvent().AddUnique(this, &EsportLobbyPanelController::OnLobbySetupCompleted);
    EsportLobbyManager::LoadCurrentLobbyState();
}

void EsportLobbyPanelController::OnFailedToCreateLobby(const VorqError&) {
    if (createRoomRetryView) createRoomRetryView->Show();
}

void EsportLobbyPanelController::OnLobbySetupCompleted() {
    // Makes the handler serve one setup; left in place, a later one would pull the player to the
    // lobby view again.
    EsportLobbyManager::LobbySetupCompletedEvent().Remove(this, &EsportLobbyPanelController::OnLobbySetupCompleted);
    ShowLobbyView();
}

void EsportLobbyPanelController::ShowLobbyView() { SwitchTo(lobbyView.get()); }

void EsportLobbyPanelController::CheckAndOpenEsportLobby() {
    // After a match the players and the marshal are back in their lobby too, not only the observers.
    if (!EsportLobbyManager::lobbyFullInfo()) return;
    UIViewManager* views = UIViewManager::instance();
    UIViewController* current = views ? views->GetCurrentView() : nullptr;
    if (current && current->viewState() == ViewState::TransitioningReady) {
        // The menu's first screen is still coming in, and takes no other until it is in.
        _comingIn = current;
        // The view is remembered in _comingIn so that OnMenuScreenReady unsubscribes from this
        // same one, whichever view is current by then.
        current->ViewReadyEvent.AddUnique(this, &EsportLobbyPanelController::OnMenuScreenReady);
        return;
    }
    ShowLobbyView();
}

void EsportLobbyPanelController::OnMenuScreenReady() {
    if (_comingIn) _comingIn->ViewReadyEvent.Remove(this, &EsportLobbyPanelController::OnMenuScreenReady);
    _comingIn = nullptr;
    // Asked again because the lobby may have closed while the screen was coming in.
    if (EsportLobbyManager::lobbyFullInfo()) ShowLobbyView();
}

// Entering by code and pass

bool EsportEntryViewController::ValidateInput(std::string_view code, std::string_view pass) {
    // Trimming serves the blank test alone; the characters are counted in the text as typed. "
    // 123" thus passes with four characters, and the digit check in OnClickProcessCode turns it
    // away.
    return !engine::text::Trim(code).empty() && !engine::text::Trim(pass).empty() &&
           CharacterCount(code) == codeFixLength && CharacterCount(pass) == passFixLength;
}

std::optional<std::pair<std::string, std::string>> EsportEntryViewController::ParsePastedEntry(
    std::string_view clipboard) {
    const std::string_view text = engine::text::Trim(clipboard);
    // The size must be 4 + 1 + 4 = 9 bytes, which also keeps the index in range. In "1234-5678"
    // the hyphen is at index 4, the code takes 0 to 3 and the pass starts at 5.
    if (text.size() != codeFixLength + 1 + passFixLength || text[codeFixLength] != '-') return std::nullopt;
    const std::string_view code = text.substr(0, codeFixLength);
    const std::string_view pass = text.substr(codeFixLength + 1);
    if (!IsDigits(code) || !IsDigits(pass)) return std::nullopt;
    return std::pair(std::string(code), std::string(pass));
}

void EsportEntryViewController::OnClickProcessCode() {
    const std::string code = inputLobbyCode ? inputLobbyCode->text() : std::string();
    const std::string pass = inputLobbyPass ? inputLobbyPass->text() : std::string();
    // The length is judged before the digits, and each has its own message: "123" gets
    // InvalidEntryMessage, "12a4" gets InvalidTypedCodeMessage.
    if (!ValidateInput(code, pass)) return OnInputInvalid(InvalidEntryMessage);
    // Codes and passes are digits: anything else could only be refused by the backend.
    if (!IsDigits(code) || !IsDigits(pass)) return OnInputInvalid(InvalidTypedCodeMessage);
    EnterLobby(code, pass);
}

void EsportEntryViewController::OnInputInvalid(std::string_view message) {
    if (enterLobbyResultInvoker) enterLobbyResultInvoker->OnFailed(std::string(message));
}

void EsportEntryViewController::EnterLobby(const std::string& code, const std::string& pass) {
    if (enterLobbyResultInvoker) enterLobbyResultInvoker->OnProcessing();
    // Comes before either request, so that a setup that completes early is still caught.
    // ShowLobbyView takes it off again, and so does OnEnterLobbyFailed.
    EsportLobbyManager::LobbySetupCompletedEvent().AddUnique(this, &EsportEntryViewController::ShowLobbyView);
    const engine::Ref self(this);
    const auto onFailure = [self](const VorqError& error) {
        if (self) self->OnEnterLobbyFailed(error);
    };
    if (EsportAPI::isSelectedRoleAsObserver()) {
        EsportAPI::ObserverEnterLobby(
            code, pass, ObserverDisplayName(),
            [self](const EsportBroadcastMemberInfoResponse&) {
                if (self) self->OnEnterLobbySuccess();
            },
            onFailure);
        return;
    }
    // The character chosen for esport comes first, then the one selected in the menu, then the
    // default, so the request carries a character even with no game data loaded. The skin is
    // looked up last because it depends on that choice.
    std::string character = EsportLobbyManager::esportCharacterId();
    if (character.empty() && GameDataManager::gameData())
        character = GameDataManager::gameData()->charactersData().selectedCharacterId();
    if (character.empty()) character = PlayerCharactersData::DefaultPlayerCharacterId;
    const std::string skin = GameDataExtensions::GetEquippedCharacterSkinId(character, true);
    EsportAPI::PlayerEnterLobby(
        code, pass, GameClientAPIController::GenerateLobbyPlayerData(character, skin),
        [self](const EsportLobbyPlayerResponse&) {
            if (self) self->OnEnterLobbySuccess();
        },
        onFailure);
}

void EsportEntryViewController::OnEnterLobbySuccess() {
    // Reports the accepted request and no more: the entry screen stays until the setup event calls
    // ShowLobbyView.
    if (enterLobbyResultInvoker) enterLobbyResultInvoker->OnSuccessful();
}

void EsportEntryViewController::OnEnterLobbyFailed(const VorqError& error) {
    // After a refusal this screen must stop listening, or a lobby set up later by another route
    // would make it close itself and switch views.
    EsportLobbyManager::LobbySetupCompletedEvent().Remove(this, &EsportEntryViewController::ShowLobbyView);
    if (enterLobbyResultInvoker) enterLobbyResultInvoker->OnFailed(error.errorMessage);
}

void EsportEntryViewController::ShowLobbyView() {
    EsportLobbyManager::LobbySetupCompletedEvent().Remove(this, &EsportEntryViewController::ShowLobbyView);
    Close();
    SwitchTo(lobbyView.get());
}

void EsportEntryViewController::OnCodeInputValueChanged(const std::string& value) {
    // Moves on to the pass once the code is full: "123" does nothing, "1234" starts editing the
    // pass.
    if (CharacterCount(value) == codeFixLength && inputLobbyPass) inputLobbyPass->BeginEditing();
}

void EsportEntryViewController::OnClickPasteCode() {
    const auto entry = ParsePastedEntry(ClipboardHelper::clipBoard());
    // A clipboard that holds no entry leaves both fields as they were.
    if (!entry) return;
    if (inputLobbyCode) inputLobbyCode->setText(entry->first);
    if (inputLobbyPass) inputLobbyPass->setText(entry->second);
    // Done last, so that no field stays selected even if filling in the code made
    // OnCodeInputValueChanged start editing the pass.
    engine::Selectable::SetSelected(nullptr);
}

void EsportEntryViewController::Cancel() { Close(); }

// The observer's name

void EsportLobbyNameEditViewController::OnViewStartShowing() {
    OnViewStarting();
    UIViewController::OnViewStartShowing();
}

// Starts each showing from the stored name and a neutral result, so an edit that was not confirmed
// is dropped.
void EsportLobbyNameEditViewController::OnViewStarting() {
    if (nameEditResultInvoker) nameEditResultInvoker->OnStandby();
    if (nameInput) nameInput->setText(ObserverDisplayName());
}

void EsportLobbyNameEditViewController::OnClickUpdateName() {
    if (!EsportAPI::isSelectedRoleAsObserver()) return;
    const std::string name = nameInput ? nameInput->text() : std::string();
    // The trimmed text is used for this test alone; the name is stored as typed.
    if (engine::text::Trim(name).empty()) {
        if (nameEditResultInvoker) nameEditResultInvoker->OnFailed(std::string(EmptyNameMessage));
        return;
    }
    // Kept, it would only be refused at the next entry.
    if (name.size() > MaxNameBytes) {
        if (nameEditResultInvoker) nameEditResultInvoker->OnFailed(std::string(LongNameMessage));
        return;
    }
    if (nameEditResultInvoker) nameEditResultInvoker->OnSuccessful();
    // Stored before the event is raised, so a listener that calls ObserverDisplayName already gets
    // the new name.
    StoredSettingsExtensions::Set(EsportAPI::ObserverNameCacheKey, name);
    updateDisplayNameEvent.Raise(name);
    Close();
}

// Who this client is

void BroadcastMemberInfoPanelController::Initialize() {
    UIViewController::Initialize();
    const bool isMarshal = EsportAPI::isLoggedInAsGM();
    // The marshal's login outranks an observer role, so at most one of the two contents is active.
    const bool isObserver = !isMarshal && EsportAPI::isSelectedRoleAsObserver();
    if (gmContent) gmContent->SetActive(isMarshal);
    if (observerContent) observerContent->SetActive(isObserver);
    if (isObserver) SetObserverName(ObserverDisplayName());
    // With no role there is nobody to show, and an empty frame would only look broken.
    if (!isMarshal && !isObserver) node().SetActive(false);
}

void BroadcastMemberInfoPanelController::SetObserverName(const std::string& name) {
    if (observerNameText) observerNameText->setText(name);
}

}  // namespace kestrelfall
