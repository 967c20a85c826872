#pragma once

#include <optional>
#include <string>

#include "backend/sdk/application_update_checker.h"
#include "engine/scene/component.h"
#include "framework/views/singleton.h"
#include "framework/views/ui_view_controller.h"

namespace engine {
class InputField;
}

namespace kestrelfall {

class NoticeController;
class ServerResultInvoker;
struct VorqError;

/// The broadcast client's start: the store-version check and the notice as on the phone, then a choice of role, the
/// observer's (nothing to sign in to) or the marshal's (a name and a password), and then the esport menu.
class EsportBroadcastPreloadingSceneController : public Singleton<EsportBroadcastPreloadingSceneController> {
public:
    static constexpr std::string_view MainMenuSceneName = "GameClient_MainMenu_EsportBroadcast";
    static constexpr std::string_view ClientPreloadingSceneName = "GameClient_Preloading";

    engine::Ref<ApplicationUpdateChecker> applicationUpdateChecker;
    engine::Ref<NoticeController> noticeController;
    std::string connectionErrorTitle;
    std::string connectionErrorMessage;
    std::string promptApplicationUpdateTitle;
    std::string promptApplicationUpdateMessage;
    std::string applicationUpdateInProcessingTitle;
    std::string applicationUpdateInProcessingMessage;
    engine::Ref<UIViewController> selectRolePanelController;
    engine::Ref<ServerResultInvoker> gmLoginResultInvoker;
    engine::Ref<ServerResultInvoker> observerLoginResultInvoker;
    engine::Ref<engine::InputField> debugLoginIdInput;

    bool isApplicationUpdateCheckingDone() const { return _isApplicationUpdateCheckingDone; }
    bool isAuthenticationDone() const { return _isAuthenticationDone; }

    void StartLoginAsObserver();
    /// The password goes into the sign-in request and nowhere else.
    void StartLoginAsGM(const std::string& username, const std::string& password);
    void Debug_GotoClientPreloadingScene();

    void OnFirstFrame() override;

private:
    engine::Routine StartPreloadingProcess();
    engine::Routine ProcessApplicationUpdateChecking();
    void CheckApplicationUpdate();
    void OnApplicationStoreInfoReceived(const std::optional<ApplicationStoreInfo>& info);
    engine::Routine PromptRecheckApplicationUpdate();
    void InformApplicationUpdateInProcessing();
    void PromptForApplicationUpdate();
    engine::Routine ProcessNotice();
    engine::Routine ProcessAuthentication();
    void ShowSelectRole();
    void Proceed();
    void OnObserverLoginSuccess();
    void OnGMLoginSuccess();
    void OnGMLoginFailure(const VorqError& error);

    bool _isApplicationUpdateCheckingDone = false;
    bool _isAuthenticationDone = false;
    std::optional<std::optional<ApplicationStoreInfo>> _storeInfo;  ///< Set when the check has answered.
};

/// The marshal's sign-in form.
class GMLoginViewController : public UIViewController {
public:
    engine::Ref<engine::InputField> gmUsernameInput;
    engine::Ref<engine::InputField> gmPasswordInput;  ///< Masked.

    void OnClickLoginAsGM();
};

/// Put on a phone-client button or object that must not be used after the broadcast client's developer path: a
/// button turns non-interactable, anything else hides.
class DeinteractableInEsportDebugLoginMode : public engine::Component {
public:
    void OnCreate() override;
};

/// A developer scene's jump to the phone client's start-up under an id of its own.
class EsportPreloadTest : public engine::Component {
public:
    static constexpr std::string_view DebugIdKey = "EsportDebugId";

    void GoPreload(const std::string& debugId);
};

}  // namespace kestrelfall
