/*
 * Signs the player in by email and one-time code, binds a guest account to an email, or signs out
 * to a guest account. One dialog serves as both the sign-in and the registration form, with a mode
 * flag choosing the button and the backend call. Both forms end with a token that replaces the
 * current login, after which the caller is told and a restart box leads back to the preloading
 * scene. The settings panel opens this dialog and mirrors the account in its labels. The separate
 * account form only checks its input and keeps the email, without contacting the backend.
 */
#include "ui/frontend/login_dialog.h"

#include <algorithm>

#include "backend/sdk/authentication.h"
#include "backend/sdk/player_profile.h"
#include "content/playerdata/game_data_manager.h"
#include "engine/core/registry.h"
#include "engine/core/routine.h"
#include "engine/widgets/button.h"
#include "engine/widgets/input_field.h"
#include "engine/widgets/text.h"
#include "framework/views/game_scene_manager.h"
#include "match/session/game_session_manager.h"
#include "ui/frontend/email_format.h"
#include "ui/menus/kit/message_boxes.h"

namespace kestrelfall {
namespace {

MessageBox_Standard& Box() { return MessageBoxComponent::messageBox(); }

void SetActive(const engine::Ref<engine::Node>& node, bool active) {
    if (node) node->SetActive(active);
}

void SetInteractable(engine::Button* button, bool interactable) {
    if (button) button->interactable = interactable;
}

// The cast matters where char is signed: a UTF-8 byte such as 0xC3 would read as -61, fall below
// 0x20 and be stripped as a control character.
bool IsControl(char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7F; }

// The function is taken by value so that it lives in the routine across the wait; a reference to
// the caller's lambda would dangle.
engine::Routine ThenAfter(float seconds, std::function<void()> next) {
    co_await engine::Seconds(seconds);
    next();
}

}  // namespace

ENGINE_TYPE(LoginDialog, UIViewController) {
    ENGINE_FIELDS(emailInputField, otpInputField, titleLabel, signInMode, signUpMode, failedOTPMode, closeButton,
                  loginButtonSignIn, loginButtonFailedOTP, requestOtpButton, registerButton, closeAndOpenAnimationTime);
    type.Method("OnSendOTP", &LoginDialog::OnSendOTP);
    type.Method("OnLogin", &LoginDialog::OnLogin);
    type.Method("OnRegister", &LoginDialog::OnRegister);
    type.Method("OnCreateAccount", &LoginDialog::OnCreateAccount);
    type.Method("OnBack", &LoginDialog::OnBack);
    type.Method("OnLogout", &LoginDialog::OnLogout);
    type.Method("OnClose", &LoginDialog::OnClose);
    type.Method("OnEmailValueChanged", &LoginDialog::OnEmailValueChanged);
    type.Method("OnOTPValueChanged", &LoginDialog::OnOTPValueChanged);
}

ENGINE_TYPE(LoginSettingPanelController, engine::Component) {
    ENGINE_FIELDS(viewController, signInOutButtonText, accountInfoText);
    type.Method("OnSignInOut", &LoginSettingPanelController::OnSignInOut);
}

ENGINE_TYPE(AccountForm, engine::Component) {
    ENGINE_FIELDS(emailField, passwordField, passwordConfirmField, errorText);
    type.Method("SendForm", &AccountForm::SendForm);
}

void LoginDialog::ShowLogin(Callback callback, bool disableClose) {
    loginCallback = std::move(callback);
    // This flag selects the forced form: no close button, the failed-code layout in place of the
    // normal one, and no restart box after signing in.
    isDisableClose = disableClose;
    isRegisterMode = false;
    if (titleLabel) titleLabel->setText("Sign in");
    SetActive(closeButton, !disableClose);
    SetActive(signInMode, !disableClose);
    SetActive(signUpMode, false);
    SetActive(failedOTPMode, disableClose);
    // The button must be chosen before ClearFields, which disables whichever one actionButton
    // returns. Chosen later, the button now on screen could keep the state of its last use.
    loginButton = disableClose ? loginButtonFailedOTP : loginButtonSignIn;
    ClearFields();
    Show();
}

void LoginDialog::ShowRegister() {
    // Only the mode changes here. The callback and the forced flag from the last ShowLogin stay in
    // place, and registration ends in the same OnSignedIn that uses them.
    isRegisterMode = true;
    if (titleLabel) titleLabel->setText("Create Account");
    ClearFields();
    SetActive(closeButton, true);
    SetActive(signInMode, false);
    SetActive(signUpMode, true);
    SetActive(failedOTPMode, false);
    Show();
}

void LoginDialog::ShowLogout(Callback callback) {
    logoutCallback = std::move(callback);
    // The dialog itself is not shown; the player goes straight to the confirmation box.
    OnLogout();
}

engine::Button* LoginDialog::actionButton() const { return (isRegisterMode ? registerButton : loginButton).get(); }

void LoginDialog::OnEmailValueChanged(const std::string& text) {
    // Setting the cleaned text brings the handler round again, and that second pass finds no
    // control characters, so it goes on to the buttons. A tab pasted between "ab" and "cd" leaves
    // "abcd".
    if (std::ranges::any_of(text, IsControl)) {
        std::string printable = text;
        std::erase_if(printable, IsControl);
        return emailInputField->setText(printable);  // It says so again, without them.
    }
    if (text.empty()) {
        SetInteractable(requestOtpButton.get(), false);
        SetInteractable(actionButton(), false);
        return;
    }
    SetInteractable(requestOtpButton.get(), true);
    if (otpInputField && !otpInputField->text().empty()) SetInteractable(actionButton(), true);
}

void LoginDialog::OnOTPValueChanged(const std::string& text) {
    const int limit = otpInputField ? otpInputField->characterLimit : 0;
    // The request button's state doubles as the sign that an email has been entered. With a limit
    // of 6, five digits leave the action button disabled and the sixth enables it, provided the
    // email isn't empty.
    const bool isWhole = std::ssize(text) == limit && requestOtpButton && requestOtpButton->interactable;
    SetInteractable(actionButton(), isWhole);
}

void LoginDialog::ClearFields() {
    if (emailInputField) emailInputField->setText("");
    if (otpInputField) otpInputField->setText("");
    // The handlers are called directly so the buttons are reset whether or not setText reports a
    // change. The email goes first: it disables the request button, which keeps an empty code from
    // counting as whole when the limit is 0.
    OnEmailValueChanged("");
    OnOTPValueChanged("");
}

bool LoginDialog::HasValidEmail() const {
    // A missing field counts as invalid, so callers may use emailInputField without a test of
    // their own once this returns true.
    if (emailInputField && IsValidEmailFormat(emailInputField->text())) return true;
    Box().Show("Error", "Invalid email format", MessageBoxButtons::Ok);
    return false;
}

void LoginDialog::ShowError(const VorqError& error) { Box().Show("Error", error.errorMessage, MessageBoxButtons::Ok); }

void LoginDialog::OnSendOTP() {
    if (!HasValidEmail()) return;
    const auto sent = [](const VorqResponse&) {
        Box().Show("Request OTP",
                   "An OTP code is being sent to your email, please retrieve the code and fill in OTP field.",
                   MessageBoxButtons::Ok);
    };
    // Registering links the email to the account already signed in, while signing in asks for a
    // code for an account that may be a different one. Both report through the same two boxes.
    if (isRegisterMode) {
        PlayerProfile::LinkEmail(emailInputField->text(), sent, ShowError);
    } else {
        Authentication::RequestEmailOTP(emailInputField->text(), sent, ShowError);
    }
}

void LoginDialog::OnLogin() {
    if (!HasValidEmail()) return;
    const engine::Ref<LoginDialog> self(this);
    Authentication::RequestToken(
        emailInputField->text(), otpInputField ? otpInputField->text() : std::string(),
        [self](const TokenRespone& response) {
            // The code only earns a token; the actual change of account happens in
            // SignInWithToken, which registration uses too.
            if (self) self->SignInWithToken(response.Token);
        },
        ShowError);
}

void LoginDialog::SignInWithToken(const std::string& token) {
    const engine::Ref<LoginDialog> self(this);
    // The current login is dropped before the token is used, so the new one doesn't start on top
    // of it.
    Authentication::Logout();
    Authentication::LoginWithToken(
        token,
        [self](const LoginResponse& response) {
            if (self) self->OnSignedIn(response);
        },
        ShowError);
}

void LoginDialog::OnSignedIn(const LoginResponse& response) {
    // The caller hears of the new login first, while the dialog is still open; the restart box
    // comes up last.
    if (loginCallback) loginCallback(response);
    Close();
    Restart();
}

void LoginDialog::OnRegister() {
    if (!HasValidEmail()) return;
    const engine::Ref<LoginDialog> self(this);
    Box().Show("Confirm Register",
               "Your current guest account will be binding with the registering email. Are you sure you want to "
               "proceed?",
               MessageBoxButtons::YesNo, [self](MessageBoxResult result) {
                   // The email is read when the player presses Yes, so the fields are used as they
                   // stand then. The dialog may have gone by that time, hence the test of the
                   // reference.
                   if (result != MessageBoxResult::Yes || !self) return;
                   PlayerProfile::VerifyEmail(
                       self->emailInputField->text(), self->otpInputField ? self->otpInputField->text() : "",
                       [self](const LoginResponse& response) {
                           if (self) self->SignInWithToken(response.Token);
                       },
                       ShowError);
               });
}

void LoginDialog::OnLogout() {
    const engine::Ref<LoginDialog> self(this);
    Box().Show("Confirm sign out",
               "Signing out your current email will enforce your device to play as a new guest account. Are you sure "
               "you want to proceed?",
               MessageBoxButtons::YesNo, [self](MessageBoxResult result) {
                   if (result != MessageBoxResult::Yes) return;
                   // From here the sign-out goes ahead even if the dialog has gone; the reference
                   // matters only for closing it and telling the caller.
                   Authentication::Logout();
                   Authentication::LoginAsGuest(
                       [self](const LoginResponse& response) {
                           if (!self) return;
                           self->Close();
                           self->Restart();
                           // The callback comes after Restart, which only puts up a box: the new
                           // scene is loaded when the player presses Ok.
                           if (self->logoutCallback) self->logoutCallback(response);
                       },
                       ShowError);
               });
}

void LoginDialog::Restart() {
    // In the forced form nothing is reset or reloaded here; what happens next is up to
    // loginCallback.
    if (isDisableClose) return;
    Box().Show("Restart", "Game need restart to take effect for new login.", MessageBoxButtons::Ok,
               [](MessageBoxResult) {
                   // The old account's data is reset before the scene change, so that preloading
                   // starts without it.
                   GameDataManager::Reset();
                   // The player who matchmakes and joins rooms is the account signed in now, as after the
                   // facade's own sign-in.
                   PlayerSessionManager::CreatePlayerSession(std::to_string(PlayerProfile::AccountId()));
                   GameSceneManager::GoToScene(kPreloadingScene, false);
               });
}

void LoginDialog::OnCreateAccount() {
    Close();
    const engine::Ref<LoginDialog> self(this);
    // Both forms share one dialog, so the wait lets its closing animation run before it is shown
    // again with the other layout.
    Start(ThenAfter(closeAndOpenAnimationTime, [self] {
        if (self) self->ShowRegister();
    }));
}

void LoginDialog::OnBack() {
    Close();
    const engine::Ref<LoginDialog> self(this);
    Start(ThenAfter(closeAndOpenAnimationTime, [self] {
        // Going back passes no callback, so one given to the earlier ShowLogin is dropped, and the
        // form that returns can be closed.
        if (self) self->ShowLogin(nullptr, false);
    }));
}

void LoginDialog::OnClose() { Close(); }

void LoginSettingPanelController::OnEnable() {
    // Listening is tied to being enabled, and each Add has its Remove in OnDisable; without that,
    // every new enabling would add another refresh per showing.
    if (viewController) viewController->ViewStartShowingEvent.Add(this, &LoginSettingPanelController::Refresh);
}

void LoginSettingPanelController::OnDisable() {
    if (viewController) viewController->ViewStartShowingEvent.Remove(this, &LoginSettingPanelController::Refresh);
}

void LoginSettingPanelController::Refresh() {
    // The text names what the button will do, not the present state: a guest sees "Sign In".
    if (signInOutButtonText) signInOutButtonText->setText(Authentication::IsGuestLogin() ? "Sign In" : "Sign Out");
    RefreshAccountInfo();
}

void LoginSettingPanelController::RefreshAccountInfo() {
    if (!accountInfoText) return;
    accountInfoText->setText(
        AccountLine(Authentication::IsGuestLogin(), PlayerProfile::Email(), PlayerProfile::DisplayAccountId()));
}

std::string LoginSettingPanelController::MaskedEmail(const std::string& email) {
    const std::size_t at = email.find('@');
    // With three characters or fewer before the sign there would be nothing to hide, so the text
    // is returned whole, as it is when there is no sign at all.
    if (at == std::string::npos || at <= 3) return email;
    // The first three characters stay, and a fixed three asterisks replace the rest up to the
    // sign, so the length isn't given away: "abcdefg@x" and "abcd@x" both become "abc***@x".
    return email.substr(0, 3) + "***" + email.substr(at);
}

std::string LoginSettingPanelController::AccountLine(bool isGuest, const std::string& email,
                                                     const std::string& displayAccountId) {
    // A guest with the id 42 gets "Guest (42)"; the email is then not looked at.
    return (isGuest ? std::string("Guest") : MaskedEmail(email)) + " (" + displayAccountId + ")";
}

void LoginSettingPanelController::OnSignInOut() {
    LoginDialog* dialog = LoginDialog::instance();
    if (!dialog) return;
    const engine::Ref<LoginSettingPanelController> self(this);
    // The labels change only in the callbacks, once the backend has accepted the new login. A
    // player who backs out of the dialog or the confirmation keeps the old text.
    if (Authentication::IsGuestLogin()) {
        dialog->ShowLogin(
            [self](const LoginResponse&) {
                if (!self) return;
                if (self->signInOutButtonText) self->signInOutButtonText->setText("Sign Out");
                self->RefreshAccountInfo();
            },
            false);
    } else {
        dialog->ShowLogout([self](const LoginResponse&) {
            if (!self) return;
            if (self->signInOutButtonText) self->signInOutButtonText->setText("Sign In");
            self->RefreshAccountInfo();
        });
    }
}

void AccountForm::OnEnable() {
    for (const auto& field : {passwordField, passwordConfirmField}) {
        if (field) field->content = engine::InputField::Content::Password;
    }
}

void AccountForm::SendForm(bool) {
    const std::string address = emailField ? emailField->text() : std::string();
    const std::string password = passwordField ? passwordField->text() : std::string();
    const std::string confirmation = passwordConfirmField ? passwordConfirmField->text() : std::string();
    // Each refusal empties all three fields along with giving the reason, so the player starts
    // again from a blank form.
    const auto refuse = [&](const char* why) {
        if (errorText) errorText->setText(why);
        for (const auto& field : {emailField, passwordField, passwordConfirmField}) {
            if (field) field->setText("");
        }
    };
    if (address.empty() || address.find('@') == std::string::npos || !address.ends_with(".com")) {
        return refuse("Please enter a valid email.");
    }
    if (password.empty() || password != confirmation) return refuse("Please check your password.");
    // Only the address is kept, for others to read; the password is compared with its confirmation
    // and then let go.
    email = address;
    // The form may sit inside another view, so its own view and the one on the parent node are
    // both closed. After a refusal neither is.
    if (auto* view = node().Get<UIViewController>()) view->Close();
    if (engine::Node* parent = node().parent()) {
        if (auto* view = parent->Get<UIViewController>()) view->Close();
    }
}

}  // namespace kestrelfall
