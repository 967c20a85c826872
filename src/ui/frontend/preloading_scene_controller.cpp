/*
 * Takes the game from launch to the tutorial or main menu in one coroutine: version check, notice,
 * sign-in, server data and, if needed, the player's name. Each step starts its work and then waits
 * frame by frame until a flag or state says it is done, while callbacks and button methods run
 * beside it and set that flag. A failed step therefore does not end the sequence; its prompt
 * starts a new try while the same wait goes on. Callbacks and coroutines hold references they test
 * again after waiting, as the scene's objects may be gone by then.
 */
#include "ui/frontend/preloading_scene_controller.h"

#include "backend/lobby/game_client_api_controller.h"
#include "backend/platform/error_report_manager.h"
#include "backend/platform/iap_manager.h"
#include "backend/transactions/server_data_preloading_controller.h"
#include "content/playerdata/game_data_manager.h"
#include "engine/core/log.h"
#include "engine/core/registry.h"
#include "engine/scene/application.h"
#include "framework/services/application_info.h"
#include "framework/views/game_scene_manager.h"
#include "match/core/game_scenes.h"
#include "match/events/tutorial.h"
#include "ui/frontend/notice_controller.h"
#include "ui/menus/kit/message_boxes.h"
#include "ui/menus/profile_editors.h"

namespace kestrelfall {
namespace {

using State = ServerDataPreloadingController::State;

// A missing view counts as closed, so a wait on it ends at once.
bool IsClosed(const ViewController* view) { return !view || view->viewState() == ViewState::Closed; }

}  // namespace

ENGINE_TYPE(PreloadingSceneController, engine::Component) {
    ENGINE_FIELDS(applicationUpdateChecker, noticeController, playerNameInputPanel, serverDataPreloadingController,
                  loginRetryViewController, serverDataPreloadingErrorViewController, errorReportManager,
                  connectionErrorTitle, connectionErrorMessage, promptApplicationUpdateTitle,
                  promptApplicationUpdateMessage, applicationUpdateInProcessingTitle,
                  applicationUpdateInProcessingMessage);
    type.Method("RetryLogin", &PreloadingSceneController::RetryLogin);
    type.Method("CancelLogin", &PreloadingSceneController::CancelLogin);
    type.Method("RetryServerDataPreloading", &PreloadingSceneController::RetryServerDataPreloading);
    type.Method("OnServerDataPreloadingError", &PreloadingSceneController::OnServerDataPreloadingError);
}

void PreloadingSceneController::OnCreate() {
    // From the second load of this scene on, its own crash-metadata manager is a duplicate that goes at the end of the
    // frame; the one that lives on stands in for it, so that crash reports name the account signed in then.
    if (!errorReportManager) return;
    if (ErrorReportManager* live = SingletonSlot<ErrorReportManager>::registered()) errorReportManager = live;
}

void PreloadingSceneController::OnFirstFrame() {
    // Read before the sequence starts, so the decision about the name step rests on the answer
    // from before this sign-in.
    isFirstTimePlaying = GameClientAPIController::IsFirstTimeLogin();
    Start(StartPreloadingProcess());
}

engine::Routine PreloadingSceneController::StartPreloadingProcess() {
    while (GameSceneManager::IsTransitioning()) co_await engine::NextFrame();
    engine::log::Info("Start-up: version check");
    co_await ProcessApplicationUpdateChecking();
    engine::log::Info("Start-up: notice");
    co_await ProcessNotice();
    engine::log::Info("Start-up: sign-in");
    co_await ProcessAuthentication();
    engine::log::Info("Start-up: server data");
    co_await ProcessServerDataPreloading();
    // On a first login the name is asked for even if the profile already has one; later on only
    // when it has none. This must follow the server data step, since the test reads the player's
    // game data.
    if (isFirstTimePlaying || !IsPlayerNameSet()) {
        engine::log::Info("Start-up: name");
        co_await PromptPlayerName();
    }
    Proceed();
}

bool PreloadingSceneController::IsPlayerNameSet() {
    GameData* data = GameDataManager::gameData();
    // Missing game data gives false, which leads to the name prompt.
    return data && data->playerProfile().IsPlayerNameSet();
}

void PreloadingSceneController::Proceed() {
    // True means the tutorial has taken over the scene change, so the main menu must not be
    // requested as well.
    if (BeginnerTutorialSceneLoader::TryLoad()) {
        engine::log::Info("Start-up: tutorial");
        return;
    }
    engine::log::Info("Start-up: main menu");
    GameSceneManager::GoToScene(std::string(GameScenes::GameClient_MainMenu), false);
}

// The store-version check.

engine::Routine PreloadingSceneController::ProcessApplicationUpdateChecking() {
    CheckApplicationUpdate();
    while (!isApplicationUpdateCheckingDone) co_await engine::NextFrame();
}

void PreloadingSceneController::CheckApplicationUpdate() {
    // Cleared for every try; only the branch for an up-to-date version sets it, so all other
    // outcomes keep the start-up in this step.
    isApplicationUpdateCheckingDone = false;
    if (!applicationUpdateChecker) {
        engine::log::Error("The preloading scene has no update checker");
        // A missing checker is handled like a failed request and goes through the same prompt and
        // recheck.
        return OnApplicationStoreInfoReceived(std::nullopt);
    }
    applicationUpdateChecker->GetApplicationStoreInfo(
        [self = engine::Ref<PreloadingSceneController>(this)](std::optional<ApplicationStoreInfo> storeInfo) {
            if (self) self->OnApplicationStoreInfoReceived(storeInfo);
        });
}

// Sorts the store's answer into four cases. No answer leads to a recheck; an update still being
// published is tested before the version, so the player is told to wait and not sent to the store;
// an old version leads to the store; the latest version lets the start-up go on.
void PreloadingSceneController::OnApplicationStoreInfoReceived(const std::optional<ApplicationStoreInfo>& storeInfo) {
    MessageBox_Standard* box = MessageBox_Standard::instance();
    if (!storeInfo) {
        Start(PromptRecheckApplicationUpdate());
    } else if (storeInfo->isProcessing) {
        if (!box) return engine::log::Error("No message box to say that an update is being published");
        // The box stays open after the button is pressed, so it cannot be dismissed to get on with
        // the start-up.
        box->closeViewOnButtonSelected = false;
        box->Show(applicationUpdateInProcessingTitle, applicationUpdateInProcessingMessage, MessageBoxButtons::Ok,
                  [](MessageBoxResult) { engine::application::Quit(); });
    } else if (!storeInfo->isLatestVersion()) {
        if (!box) return engine::log::Error("No message box to ask for the update");
        // Kept open as well: a player who comes back from the store without updating finds the
        // same box.
        box->closeViewOnButtonSelected = false;
        box->Show(promptApplicationUpdateTitle, promptApplicationUpdateMessage, MessageBoxButtons::Ok,
                  [](MessageBoxResult) { ApplicationInfo::GoToAppStoreLink(); });
    } else {
        isApplicationUpdateCheckingDone = true;
    }
}

engine::Routine PreloadingSceneController::PromptRecheckApplicationUpdate() {
    if (MessageBox_Standard* box = MessageBox_Standard::instance()) {
        box->Show(connectionErrorTitle,
                  applicationUpdateChecker ? applicationUpdateChecker->MessageWithFailure(connectionErrorMessage)
                                           : connectionErrorMessage,
                  MessageBoxButtons::Ok);
        // Held as a reference because the box may be destroyed during the wait; the loop then ends
        // and the check still runs again.
        const engine::Ref<MessageBox_Standard> shown(box);
        while (shown && !IsClosed(shown.get())) co_await engine::NextFrame();
    } else {
        // Without a box to wait on, the next try waits a moment instead, so that the checks do not run flat out.
        co_await engine::RealSeconds(1.0f);
    }
    // Closes the circle: another failure comes back to this prompt through
    // `OnApplicationStoreInfoReceived`, as often as needed.
    CheckApplicationUpdate();
}

// The notice.

engine::Routine PreloadingSceneController::ProcessNotice() {
    if (!noticeController) co_return;
    const engine::Ref<NoticeController> notice = noticeController;
    // Raised before the checks start. If it were set afterwards, a check that finishes at once
    // would have its false overwritten and the loop below would go on waiting.
    notice->setIsProcessing(true);
    notice->CheckFolder();
    notice->CheckLatestNews();
    while (notice && notice->isProcessing()) co_await engine::NextFrame();
}

// Sign-in.

engine::Routine PreloadingSceneController::ProcessAuthentication() {
    // The wait ends on success or on cancelling. A failed sign-in leaves the flag alone, so the
    // loop goes on while the retry view is up.
    StartLogin();
    while (!isAuthenticationDone) co_await engine::NextFrame();
}

void PreloadingSceneController::StartLogin() {
    GameClientAPIController* facade = GameClientAPIController::instance();
    if (!facade) return engine::log::Error("The preloading scene has no backend facade");
    // An existing sign-in goes through the success path too, so that the store and crash reporting
    // are still set up.
    if (facade->isLogin()) return OnLoginSuccess();
    const engine::Ref<PreloadingSceneController> self(this);
    facade->LoginWithDeviceID(
        [self] {
            if (self) self->OnLoginSuccess();
        },
        [self] {
            if (self) self->OnLoginFailure();
        });
}

void PreloadingSceneController::CancelLogin() {
    if (GameClientAPIController* facade = GameClientAPIController::instance()) facade->CancelLogin();
    // Cancelling also lets the start-up move on to the server data, but without the set-up done in
    // `OnLoginSuccess`.
    isAuthenticationDone = true;
}

void PreloadingSceneController::OnLoginSuccess() {
    isAuthenticationDone = true;
    if (IAPManager* store = IAPManager::instance()) store->Initialize();
    // The member serves only as a condition here; the call itself is static.
    if (errorReportManager) ErrorReportManager::Initialize();
}

void PreloadingSceneController::OnLoginFailure() { Start(PromptLoginRetry()); }

engine::Routine PreloadingSceneController::PromptLoginRetry() {
    if (!loginRetryViewController) {
        engine::log::Error("The preloading scene has no view to retry the sign-in");
        co_return;
    }
    // The view may still be closing from the previous try; it is shown again only once it is fully
    // closed.
    const engine::Ref<ViewController> view = loginRetryViewController;
    while (view && !IsClosed(view.get())) co_await engine::NextFrame();
    if (view) view->Show();
}

// The player's server data.

engine::Routine PreloadingSceneController::ProcessServerDataPreloading() {
    if (!serverDataPreloadingController) {
        engine::log::Error("The preloading scene has no server data preloader");
        co_return;
    }
    const engine::Ref<ServerDataPreloadingController> preloader = serverDataPreloadingController;
    // Started as a separate coroutine, because one pass may fail. The loop below watches the
    // preloader's state and not that pass, so a later pass begun by `RetryServerDataPreloading`
    // ends the wait just as well.
    Start(StartProcessingServerDataPreloading());
    while (preloader && preloader->state() != State::Successful) co_await engine::NextFrame();
}

// One pass of the preloading. It first waits until the error view has closed, so that a new
// failure can show it again.
engine::Routine PreloadingSceneController::StartProcessingServerDataPreloading() {
    const engine::Ref<ViewController> errorView = serverDataPreloadingErrorViewController;
    while (errorView && !IsClosed(errorView.get())) co_await engine::NextFrame();
    const engine::Ref<ServerDataPreloadingController> preloader = serverDataPreloadingController;
    if (!preloader) co_return;
    co_await preloader->StartProcessing();
    // Tested again because the preloader may have been destroyed while its processing was awaited.
    if (preloader && preloader->state() != State::Successful) OnServerDataPreloadingError();
}

void PreloadingSceneController::OnServerDataPreloadingError() {
    if (serverDataPreloadingErrorViewController) serverDataPreloadingErrorViewController->Show();
}

void PreloadingSceneController::RetryServerDataPreloading() {
    if (serverDataPreloadingErrorViewController) serverDataPreloadingErrorViewController->Close();
    // Can follow `Close` directly, since the new pass itself waits for the view to finish closing.
    Start(StartProcessingServerDataPreloading());
}

// The name.

engine::Routine PreloadingSceneController::PromptPlayerName() {
    if (!playerNameInputPanel) {
        engine::log::Error("The preloading scene has no name panel");
        co_return;
    }
    // Subscribed before the panel is shown, so that no result is missed. The loop below waits on
    // the field `isPlayerNameSet`, not on the method `IsPlayerNameSet`, which reads the profile.
    playerNameInputPanel->updateNameSuccessfulEvent.AddUnique(this, &PreloadingSceneController::OnPlayerNameSet);
    playerNameInputPanel->Show();
    while (!isPlayerNameSet) co_await engine::NextFrame();
}

}  // namespace kestrelfall
