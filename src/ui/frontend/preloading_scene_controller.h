#pragma once

#include <string>

#include "backend/sdk/application_update_checker.h"
#include "engine/core/ref.h"
#include "engine/core/routine.h"
#include "engine/scene/component.h"

namespace kestrelfall {

class ErrorReportManager;
class NoticeController;
class PlayerNameEditPanelController;
class ServerDataPreloadingController;
class ViewController;

/// The client's way from its start to the main menu: the store-version check, the notice, sign-in, the player's server
/// data, a name on first play, then the tutorial once or the menu. Each step waits for its own flag, with no time-out:
/// a step that cannot end keeps the player here, in front of the box or view that says why.
class PreloadingSceneController : public engine::Component {
public:
    engine::Ref<ApplicationUpdateChecker> applicationUpdateChecker;
    engine::Ref<NoticeController> noticeController;
    engine::Ref<PlayerNameEditPanelController> playerNameInputPanel;
    engine::Ref<ServerDataPreloadingController> serverDataPreloadingController;
    engine::Ref<ViewController> loginRetryViewController;  ///< Its buttons call `RetryLogin` or `CancelLogin`.
    engine::Ref<ViewController>
        serverDataPreloadingErrorViewController;         ///< Its button calls `RetryServerDataPreloading`.
    engine::Ref<ErrorReportManager> errorReportManager;  ///< May be left empty.

    std::string connectionErrorTitle, connectionErrorMessage;
    std::string promptApplicationUpdateTitle, promptApplicationUpdateMessage;
    std::string applicationUpdateInProcessingTitle, applicationUpdateInProcessingMessage;

    bool isApplicationUpdateCheckingDone = false;
    bool isAuthenticationDone = false;
    bool isFirstTimePlaying = false;
    bool isPlayerNameSet = false;

    void RetryLogin() { StartLogin(); }
    /// Goes on without a session.
    void CancelLogin();
    void RetryServerDataPreloading();
    void OnServerDataPreloadingError();
    void OnPlayerNameSet() { isPlayerNameSet = true; }

    /// False without local data, or while the profile's name is blank.
    static bool IsPlayerNameSet();

    void OnCreate() override;
    void OnFirstFrame() override;

private:
    engine::Routine StartPreloadingProcess();

    engine::Routine ProcessApplicationUpdateChecking();
    void CheckApplicationUpdate();
    void OnApplicationStoreInfoReceived(const std::optional<ApplicationStoreInfo>& storeInfo);
    engine::Routine PromptRecheckApplicationUpdate();

    engine::Routine ProcessNotice();

    engine::Routine ProcessAuthentication();
    void StartLogin();
    void OnLoginSuccess();
    void OnLoginFailure();
    engine::Routine PromptLoginRetry();

    engine::Routine ProcessServerDataPreloading();
    engine::Routine StartProcessingServerDataPreloading();

    engine::Routine PromptPlayerName();
    void Proceed();
};

}  // namespace kestrelfall
