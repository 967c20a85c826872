#pragma once

#include <functional>
#include <string>

#include "backend/sdk/login_response.h"
#include "engine/core/ref.h"
#include "engine/scene/component.h"
#include "framework/views/ui_singletons.h"
#include "framework/views/ui_view_controller.h"

namespace engine {
class Button;
class InputField;
class Node;
class Text;
}  // namespace engine

namespace kestrelfall {

struct VorqError;

/// The one dialog of a player's account: sign in by e-mail and a mailed code, bind the guest account to an address,
/// or sign out to a new guest. Each change of account ends with a box that starts the client again with fresh data,
/// except in the forced sign-in that follows a failed one at start, which hands over to its caller.
class LoginDialog : public UIViewControllerSingleton<LoginDialog> {
public:
    static constexpr SingletonPrefab kSingletonPrefab{"GameUI/Login/LoginDialog"};
    static constexpr const char* kPreloadingScene = "GameClient_Preloading";

    using Callback = std::function<void(const LoginResponse&)>;

    engine::Ref<engine::InputField> emailInputField;
    engine::Ref<engine::InputField> otpInputField;  ///< Its character limit is the code's length.
    engine::Ref<engine::Text> titleLabel;
    engine::Ref<engine::Node> signInMode;
    engine::Ref<engine::Node> signUpMode;
    engine::Ref<engine::Node> failedOTPMode;
    engine::Ref<engine::Node> closeButton;
    engine::Ref<engine::Button> loginButtonSignIn;
    engine::Ref<engine::Button> loginButtonFailedOTP;
    engine::Ref<engine::Button> requestOtpButton;
    engine::Ref<engine::Button> registerButton;
    float closeAndOpenAnimationTime = 0.2f;

    engine::Ref<engine::Button> loginButton;  ///< That of the layout in use.
    Callback loginCallback;
    Callback logoutCallback;
    bool isRegisterMode = false;
    bool isDisableClose = false;

    void ShowLogin(Callback callback, bool disableClose);
    void ShowRegister();
    void ShowLogout(Callback callback);

    void OnSendOTP();
    void OnLogin();
    void OnRegister();
    void OnCreateAccount();
    void OnBack();
    void OnLogout();
    void OnClose();
    void OnEmailValueChanged(const std::string& text);
    void OnOTPValueChanged(const std::string& text);

private:
    void ClearFields();
    engine::Button* actionButton() const;
    /// The address, once it has passed the check; a box says why it did not.
    bool HasValidEmail() const;
    void SignInWithToken(const std::string& token);
    void OnSignedIn(const LoginResponse& response);
    void Restart();
    static void ShowError(const VorqError& error);
};

/// The settings entry of the account: who is signed in, and a button to sign in or out.
class LoginSettingPanelController : public engine::Component {
public:
    engine::Ref<UIViewController> viewController;
    engine::Ref<engine::Text> signInOutButtonText;
    engine::Ref<engine::Text> accountInfoText;

    void OnEnable() override;
    void OnDisable() override;

    void OnSignInOut();
    void Refresh();
    void RefreshAccountInfo();

    /// "Guest", or the address with all but three letters of its name hidden, and the display id.
    static std::string AccountLine(bool isGuest, const std::string& email, const std::string& displayAccountId);
    static std::string MaskedEmail(const std::string& email);
};

/// An e-mail and password form of an older layout: it checks its fields and closes.
class AccountForm : public engine::Component {
public:
    engine::Ref<engine::InputField> emailField;
    engine::Ref<engine::InputField> passwordField;
    engine::Ref<engine::InputField> passwordConfirmField;
    engine::Ref<engine::Text> errorText;
    std::string email;

    void OnEnable() override;
    void SendForm(bool newAccount);
};

}  // namespace kestrelfall
