/*
 * Takes the esport client from launch to the main menu in a fixed order: wait out the scene
 * transition, check the store version, show the notice, choose a role, change scene. Each step is
 * a routine awaited by StartPreloadingProcess, so one that doesn't finish holds back the rest.
 * Callbacks and button handlers don't advance the sequence themselves; they set _storeInfo or
 * _isAuthenticationDone, which the waiting routine polls. The GM login dialog reaches the
 * controller through its instance, and the remaining code serves debug logins.
 */
#include "ui/frontend/esport/esport_preloading.h"

#include <algorithm>
#include "backend/lobby/esport_lobby.h"

#include "engine/core/registry.h"
#include "engine/core/text.h"
#include "engine/scene/application.h"
#include "engine/scene/node.h"
#include "engine/widgets/button.h"
#include "engine/widgets/input_field.h"
#include "framework/services/application_info.h"
#include "framework/services/game_settings.h"
#include "framework/views/game_scene_manager.h"
#include "framework/views/view_navigation.h"
#include "match/core/game_scenes.h"
#include "ui/frontend/esport/esport_resolution.h"
#include "ui/frontend/notice_controller.h"
#include "ui/menus/kit/message_boxes.h"
#include "ui/menus/kit/small_widgets.h"

namespace kestrelfall {

ENGINE_TYPE(EsportBroadcastPreloadingSceneController, engine::Component) {
    using Self = EsportBroadcastPreloadingSceneController;
    ENGINE_FIELDS(applicationUpdateChecker, noticeController, connectionErrorTitle, connectionErrorMessage,
                  promptApplicationUpdateTitle, promptApplicationUpdateMessage, applicationUpdateInProcessingTitle,
                  applicationUpdateInProcessingMessage, selectRolePanelController, gmLoginResultInvoker,
                  observerLoginResultInvoker, debugLoginIdInput);
    type.Method("StartLoginAsObserver", &Self::StartLoginAsObserver);
    type.Method("Debug_GotoClientPreloadingScene", &Self::Debug_GotoClientPreloadingScene);
}

ENGINE_TYPE(GMLoginViewController, UIViewController) {
    ENGINE_FIELDS(gmUsernameInput, gmPasswordInput);
    type.Method("OnClickLoginAsGM", &GMLoginViewController::OnClickLoginAsGM);
}

ENGINE_TYPE(DeinteractableInEsportDebugLoginMode, engine::Component) {}

ENGINE_TYPE(EsportPreloadTest, engine::Component) { type.Method("GoPreload", &EsportPreloadTest::GoPreload); }

void EsportBroadcastPreloadingSceneController::OnFirstFrame() {
    // Comes first, so that the prompts that follow already appear at the stored resolution.
    EsportBroadcastResolutionController::ApplyStoredChoice();
    Start(StartPreloadingProcess());
}

engine::Routine EsportBroadcastPreloadingSceneController::StartPreloadingProcess() {
    co_await engine::While(GameSceneManager::IsTransitioning);
    co_await ProcessApplicationUpdateChecking();
    co_await ProcessNotice();
    co_await ProcessAuthentication();
    Proceed();
}

// The store-version check, as the phone client makes it

engine::Routine EsportBroadcastPreloadingSceneController::ProcessApplicationUpdateChecking() {
    _isApplicationUpdateCheckingDone = false;
    while (!_isApplicationUpdateCheckingDone) {
        CheckApplicationUpdate();
        co_await engine::Until([this] { return _storeInfo.has_value(); });
        // The two layers of optional differ in meaning: the outer is filled once an answer has
        // come, the inner is empty if the check failed. The exchange empties the outer one, so a
        // retry waits for a new answer instead of rereading the old.
        const std::optional<ApplicationStoreInfo> info = *std::exchange(_storeInfo, std::nullopt);
        if (!info) {
            co_await PromptRecheckApplicationUpdate();
            continue;
        }
        OnApplicationStoreInfoReceived(info);
        // An update in progress or an older version holds the start here for good.
        if (!_isApplicationUpdateCheckingDone) co_await engine::Until([] { return false; });
    }
}

void EsportBroadcastPreloadingSceneController::CheckApplicationUpdate() {
    // Without a checker, the build's own version stands in for the store's answer and no request
    // is made.
    if (!applicationUpdateChecker) {
        _storeInfo.emplace(ApplicationStoreInfo{.version = std::string(ApplicationVersionInfo::Version)});
        return;
    }
    applicationUpdateChecker->GetApplicationStoreInfo(
        [self = engine::Ref(this)](std::optional<ApplicationStoreInfo> info) {
            // Fills the outer optional even when info is empty, so a failed check ends the wait
            // too.
            if (self) self->_storeInfo.emplace(std::move(info));
        });
}

// The caller must have ruled out an empty info. The two early returns leave the flag false, which
// is what makes the caller hold the start.
void EsportBroadcastPreloadingSceneController::OnApplicationStoreInfoReceived(
    const std::optional<ApplicationStoreInfo>& info) {
    if (info->isProcessing) return InformApplicationUpdateInProcessing();
    if (!info->isLatestVersion()) return PromptForApplicationUpdate();
    _isApplicationUpdateCheckingDone = true;
}

engine::Routine EsportBroadcastPreloadingSceneController::PromptRecheckApplicationUpdate() {
    MessageBox_Standard& box = MessageBoxComponent::messageBox();
    box.closeViewOnButtonSelected = true;
    box.Show(connectionErrorTitle,
             applicationUpdateChecker ? applicationUpdateChecker->MessageWithFailure(connectionErrorMessage)
                                      : connectionErrorMessage,
             MessageBoxButtons::Ok);
    // Gives the box a frame to open; if it still read Closed from before Show, the next wait would
    // end at once. That wait also ends if the box is destroyed.
    co_await engine::NextFrame();
    co_await engine::Until([box = engine::Ref(&box)] { return !box || box->viewState() == ViewState::Closed; });
}

void EsportBroadcastPreloadingSceneController::InformApplicationUpdateInProcessing() {
    MessageBox_Standard& box = MessageBoxComponent::messageBox();
    box.closeViewOnButtonSelected = false;
    box.Show(applicationUpdateInProcessingTitle, applicationUpdateInProcessingMessage, MessageBoxButtons::Ok,
             [](MessageBoxResult) { engine::application::Quit(); });
}

void EsportBroadcastPreloadingSceneController::PromptForApplicationUpdate() {
    MessageBox_Standard& box = MessageBoxComponent::messageBox();
    // The box stays up after Ok, so the user can follow the store link again while the start is
    // held.
    box.closeViewOnButtonSelected = false;
    box.Show(promptApplicationUpdateTitle, promptApplicationUpdateMessage, MessageBoxButtons::Ok,
             [](MessageBoxResult) { ApplicationInfo::GoToAppStoreLink(); });
}

engine::Routine EsportBroadcastPreloadingSceneController::ProcessNotice() {
    if (!noticeController) co_return;
    noticeController->ShowNotice();
    // The lambda keeps its own Ref, so the wait also ends if the notice is destroyed meanwhile.
    co_await engine::While([notice = noticeController] { return notice && notice->isProcessing(); });
}

// The role

engine::Routine EsportBroadcastPreloadingSceneController::ProcessAuthentication() {
    ShowSelectRole();
    // Ends when either login path succeeds. A failed GM login leaves the flag false, so the user
    // can try again.
    co_await engine::Until([this] { return _isAuthenticationDone; });
}

void EsportBroadcastPreloadingSceneController::ShowSelectRole() {
    if (!selectRolePanelController) return;
    if (UIViewManager* views = UIViewManager::instance()) {
        views->SwitchView(selectRolePanelController.get());
    } else {
        selectRolePanelController->Show();
    }
}

void EsportBroadcastPreloadingSceneController::Proceed() {
    // A match that this client watches or plays returns to the esport menu.
    const std::vector<std::string>& scenes = engine::application::buildScenes();
    // The default start scene is set by its index in the build's scene list: if the menu is third,
    // menu - begin gives 2. If it isn't listed, the default stays as it was.
    if (const auto menu = std::ranges::find(scenes, MainMenuSceneName); menu != scenes.end())
        GameScenes::OverwriteDefaultStartSceneIndex(static_cast<int>(menu - scenes.begin()));
    GameSceneManager::GoToScene(std::string(MainMenuSceneName));
}

// The observer role needs no request here, so success follows at once.
void EsportBroadcastPreloadingSceneController::StartLoginAsObserver() { OnObserverLoginSuccess(); }

void EsportBroadcastPreloadingSceneController::OnObserverLoginSuccess() {
    _isAuthenticationDone = true;
    // Set before OnSuccessful, so that whatever the invoker sets off can already read the role.
    EsportAPI::isSelectedRoleAsObserver() = true;
    if (observerLoginResultInvoker) observerLoginResultInvoker->OnSuccessful();
}

void EsportBroadcastPreloadingSceneController::StartLoginAsGM(const std::string& username,
                                                              const std::string& password) {
    if (gmLoginResultInvoker) gmLoginResultInvoker->OnProcessing();
    // The reply may come after this controller is gone, so both callbacks check self.
    const engine::Ref self(this);
    EsportAPI::LoginAsGM(
        username, password,
        [self](const EsportBroadcastMemberInfoResponse&) {
            if (self) self->OnGMLoginSuccess();
        },
        [self](const VorqError& error) {
            if (self) self->OnGMLoginFailure(error);
        });
}

void EsportBroadcastPreloadingSceneController::OnGMLoginSuccess() {
    _isAuthenticationDone = true;
    // Runs before success is announced, so that what the invoker sets off finds the lobby manager
    // initialized.
    EsportLobbyManager::Initialize();
    if (gmLoginResultInvoker) gmLoginResultInvoker->OnSuccessful();
}

void EsportBroadcastPreloadingSceneController::OnGMLoginFailure(const VorqError& error) {
    if (gmLoginResultInvoker) gmLoginResultInvoker->OnFailed(error.errorMessage);
}

void EsportBroadcastPreloadingSceneController::Debug_GotoClientPreloadingScene() {
    // Set before the scene change, because DeinteractableInEsportDebugLoginMode reads this flag
    // just once, in OnCreate. It belongs to EsportAPI, not to this controller, so it outlasts the
    // scene.
    EsportAPI::usingDebugLogin() = true;
    EsportAPI::debugLoginId() = debugLoginIdInput ? debugLoginIdInput->text() : std::string();
    GameSceneManager::GoToScene(std::string(ClientPreloadingSceneName));
}

void GMLoginViewController::OnClickLoginAsGM() {
    EsportBroadcastPreloadingSceneController* preloading = EsportBroadcastPreloadingSceneController::instance();
    if (!preloading) return;
    preloading->StartLoginAsGM(gmUsernameInput ? gmUsernameInput->text() : std::string(),
                               gmPasswordInput ? gmPasswordInput->text() : std::string());
}

void DeinteractableInEsportDebugLoginMode::OnCreate() {
    if (!EsportAPI::usingDebugLogin()) return;
    // A node with a button stays visible but can't be pressed; one without a button is hidden
    // altogether.
    if (engine::Button* button = node().Get<engine::Button>()) {
        if (button->interactable) button->interactable = false;
    } else {
        node().SetActive(false);
    }
}

void EsportPreloadTest::GoPreload(const std::string& debugId) {
    // The trim serves this test alone: a blank id does nothing, and any other is stored exactly as
    // given, before the scene change, so that the next scene can read it.
    if (engine::text::Trim(debugId).empty()) return;
    StoredSettingsExtensions::Set(DebugIdKey, debugId);
    GameSceneManager::GoToScene(std::string(EsportBroadcastPreloadingSceneController::ClientPreloadingSceneName));
}

}  // namespace kestrelfall
