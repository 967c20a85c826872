/*
 * Signs players in by saved token, device id, custom id or email, registers accounts and signs
 * them out again. The sign-in methods fill a request and pass it to SignIn, which sends it without
 * authorisation and chains the callbacks: the session is created first, then anything to be saved
 * is stored, then the caller's response runs. Whether the player is a guest is read from the saved
 * token alone, which LoginWithToken stores and Logout deletes. The two one-time-password calls
 * create no session and store nothing.
 */
#include "backend/sdk/authentication.h"

#include "backend/sdk/vorq_debug.h"
#include "backend/sdk/vorq_manager.h"
#include "backendschema/endpoints.h"
#include "engine/storage/credentials.h"
#include "engine/storage/device.h"
#include "engine/storage/settings.h"
#include "framework/services/application_info.h"

namespace kestrelfall {

ENGINE_TYPE(LoginWithTokenRequest, VorqRequest) { type.Field("Token", &LoginWithTokenRequest::Token); }
ENGINE_TYPE(LoginWithCustomIDRequest, VorqRequest) {
    type.Field("CustomId", &LoginWithCustomIDRequest::CustomId);
    type.Field("CreateAccount", &LoginWithCustomIDRequest::CreateAccount);
}
ENGINE_TYPE(LoginWithAndroidRequest, VorqRequest) {
    type.Field("AndroidDeviceId", &LoginWithAndroidRequest::AndroidDeviceId);
    type.Field("AndroidDevice", &LoginWithAndroidRequest::AndroidDevice);
    type.Field("OS", &LoginWithAndroidRequest::OS);
    type.Field("CreateAccount", &LoginWithAndroidRequest::CreateAccount);
}
ENGINE_TYPE(LoginWithIOSRequest, VorqRequest) {
    type.Field("DeviceId", &LoginWithIOSRequest::DeviceId);
    type.Field("DeviceModel", &LoginWithIOSRequest::DeviceModel);
    type.Field("OS", &LoginWithIOSRequest::OS);
    type.Field("CreateAccount", &LoginWithIOSRequest::CreateAccount);
}
ENGINE_TYPE(LoginWithEmailAddressRequest, VorqRequest) {
    type.Field("Email", &LoginWithEmailAddressRequest::Email);
    type.Field("Password", &LoginWithEmailAddressRequest::Password);
}
ENGINE_TYPE(RegisterAccountRequest, VorqRequest) {
    type.Field("DisplayName", &RegisterAccountRequest::DisplayName);
    type.Field("Username", &RegisterAccountRequest::Username);
    type.Field("Email", &RegisterAccountRequest::Email);
    type.Field("Password", &RegisterAccountRequest::Password);
    type.Field("RequireBothUsernameAndEmail", &RegisterAccountRequest::RequireBothUsernameAndEmail);
}
ENGINE_TYPE(EmailRequest, VorqRequest) { type.Field("Email", &EmailRequest::Email); }
ENGINE_TYPE(EmailOtpRequest, VorqRequest) {
    type.Field("Email", &EmailOtpRequest::Email);
    type.Field("OTP", &EmailOtpRequest::OTP);
}
ENGINE_TYPE(OtpRequest, VorqRequest) { type.Field("OTP", &OtpRequest::OTP); }
ENGINE_TYPE(TokenRespone, VorqResponse) { type.Field("Token", &TokenRespone::Token); }

namespace {

/// Sign-in calls carry no authorisation.
VorqHeader Unauthorised(std::shared_ptr<VorqRequest> request) {
    // The empty header set is passed on purpose: the two-argument form, as ServerLogout uses it,
    // carries the session's ticket.
    return VorqHeader(HttpMethod::POST, std::move(request), VorqHeaders());
}

/// What every sign-in does first when it succeeds.
void CreateSession(const LoginResponse& reply) {
    VorqDebug::Log("Login Sucessful");
    // Without a registered manager no session is made, yet the callbacks chained after this one
    // still run.
    if (VorqManager* manager = VorqManager::registered()) manager->CreateSession(reply);
}

/// `first` runs before the session is made, `then` after it.
void SignIn(const api::Endpoint& endpoint, std::shared_ptr<VorqRequest> request,
            VorqResponseCallback<LoginResponse> then, VorqErrorCallback error,
            VorqResponseCallback<LoginResponse> first = {}) {
    // Wrapped in the callback type because the + below joins callback objects, and a plain
    // function name has no such operator.
    const VorqResponseCallback<LoginResponse> create = CreateSession;
    // The order of the sum is the order of the calls. The caller's response comes after the
    // session exists, so it can make calls that need a ticket.
    VorqManager::MakeAPICall<LoginResponse>(endpoint, Unauthorised(std::move(request)), first + create + then,
                                            VorqError::StandardErrorCallback(std::move(error)));
}

void SaveEmail(const LoginResponse& reply) {
    // A reply without an address leaves an earlier saved one as it is.
    if (reply.Email.empty()) return;
    VorqDebug::Log("Save Login", true);
    engine::settings::SetString(Authentication::SavedLoginEmailKey, reply.Email);
}

// Serves the debug id of LoginAsGuest: the same id is sent at each start, in place of the device's
// own.
void LoginWithCustomID(std::string uniqueId, VorqResponseCallback<LoginResponse> response, VorqErrorCallback error) {
    auto request = std::make_shared<LoginWithCustomIDRequest>();
    request->CustomId = std::move(uniqueId);
    request->CreateAccount = true;
    SignIn(api::kLoginWithCustomId, request, std::move(response), std::move(error));
}

// The path of an ordinary guest: nothing is asked of the player, since the device id alone names
// the account.
void LoginWithAndroid(VorqResponseCallback<LoginResponse> response, VorqErrorCallback error) {
    auto request = std::make_shared<LoginWithAndroidRequest>();
    // The device id is a guest's only credential, so no log line names it.
    request->AndroidDeviceId = engine::device::uniqueId();
    request->AndroidDevice = engine::device::model();
    request->OS = engine::device::operatingSystem();
    request->CreateAccount = true;
    SignIn(api::kLoginWithAndroidDeviceId, request, std::move(response), std::move(error));
}

/// Tells the backend, without waiting: the call carries the ticket of the session that is about to close.
void ServerLogout() {
    VorqDebug::Log("Server Logout");
    VorqManager::MakeAPICall<VorqResponse>(api::kLogout, VorqHeader(HttpMethod::POST, std::make_shared<VorqRequest>()),
                                           {}, VorqError::StandardErrorCallback());
}

}  // namespace

// Looks at the credential store and not at the session, so the answer can be had before any
// sign-in. It changes as soon as a token is saved or deleted.
bool Authentication::IsGuestLogin() { return !engine::credentials::Get(SavedLoginTokenKey); }

void Authentication::Login(VorqResponseCallback<LoginResponse> response, VorqErrorCallback error) {
    if (IsGuestLogin()) return LoginAsGuest(std::move(response), std::move(error));
    // The token can be dereferenced without a check, because IsGuestLogin has just found it
    // present.
    LoginWithToken(*engine::credentials::Get(SavedLoginTokenKey), std::move(response), std::move(error));
}

void Authentication::LoginWithToken(std::string token, VorqResponseCallback<LoginResponse> response,
                                    VorqErrorCallback error) {
    VorqDebug::Log("Login with token");
    auto request = std::make_shared<LoginWithTokenRequest>();
    request->Token = std::move(token);
    // Saves the token from the reply, not the one that was sent, so a renewed token replaces the
    // old one for the next start. An empty token in the reply leaves the saved one untouched.
    const VorqResponseCallback<LoginResponse> store = [](const LoginResponse& reply) {
        if (reply.Token.empty()) return;
        VorqDebug::Log("Save Login Token", true);
        engine::credentials::Set(SavedLoginTokenKey, reply.Token);
    };
    // The token is stored before the caller's response runs, so IsGuestLogin() already returns
    // false there.
    SignIn(api::kLoginWithToken, request, store + response, std::move(error));
}

void Authentication::LoginAsGuest(VorqResponseCallback<LoginResponse> response, VorqErrorCallback error) {
    VorqDebug::Log("Login as guest");
    const VorqManager* manager = VorqManager::registered();
    // The custom id is used only if all three hold: a debug build, a registered manager and a
    // non-empty id. The null check must stand before the id is read. In any other case the device
    // id is used.
    if (ApplicationInfo::IsDebug() && manager && !manager->debugLoginId.empty()) {
        return LoginWithCustomID(manager->debugLoginId, std::move(response), std::move(error));
    }
    LoginWithAndroid(std::move(response), std::move(error));
}

// Sends the same device facts as the Android sign-in but under its own field names and endpoint.
// LoginAsGuest does not choose it, so a caller has to ask for it directly.
void Authentication::LoginWithIOS(VorqResponseCallback<LoginResponse> response, VorqErrorCallback error) {
    auto request = std::make_shared<LoginWithIOSRequest>();
    request->DeviceId = engine::device::uniqueId();
    request->DeviceModel = engine::device::model();
    request->OS = engine::device::operatingSystem();
    request->CreateAccount = true;
    SignIn(api::kLoginWithIosDeviceId, request, std::move(response), std::move(error));
}

// First step of signing in by one-time password. The reply is a plain response, with nothing to
// keep for the next step but the address, which the caller must pass again to RequestToken.
void Authentication::RequestEmailOTP(std::string email, VorqResponseCallback<VorqResponse> response,
                                     VorqErrorCallback error) {
    auto request = std::make_shared<EmailRequest>();
    request->Email = std::move(email);
    VorqManager::MakeAPICall<VorqResponse>(api::kRequestEmailOtp, Unauthorised(request), std::move(response),
                                           VorqError::StandardErrorCallback(std::move(error)));
}

// Second step: trades the address and the password for a token. The token goes to the caller
// alone; passing it to LoginWithToken is what creates the session and leads to a saved token.
void Authentication::RequestToken(std::string email, std::string otp, VorqResponseCallback<TokenRespone> response,
                                  VorqErrorCallback error) {
    auto request = std::make_shared<EmailOtpRequest>();
    request->Email = std::move(email);
    request->OTP = std::move(otp);
    VorqManager::MakeAPICall<TokenRespone>(api::kRequestToken, Unauthorised(request), std::move(response),
                                           VorqError::StandardErrorCallback(std::move(error)));
}

void Authentication::LoginWithEmailAddress(std::string email, std::string password,
                                           VorqResponseCallback<LoginResponse> response, VorqErrorCallback error) {
    VorqDebug::Log("Login with email address");
    auto request = std::make_shared<LoginWithEmailAddressRequest>();
    request->Email = std::move(email);
    request->Password = std::move(password);
    // The address is saved from the reply, not from what was typed, and before the caller's
    // response runs. The password is not stored here.
    SignIn(api::kLoginWithEmailAddress, request, VorqResponseCallback<LoginResponse>(SaveEmail) + response,
           std::move(error));
}

void Authentication::RegisterAccount(std::string displayName, std::string userName, std::string email,
                                     std::string password, VorqResponseCallback<LoginResponse> response,
                                     VorqErrorCallback error) {
    VorqDebug::Log("Register Account");
    auto request = std::make_shared<RegisterAccountRequest>();
    request->DisplayName = std::move(displayName);
    request->Username = std::move(userName);
    request->Email = std::move(email);
    request->Password = std::move(password);
    // Passed as the callback that runs first, so the log tells of the registration before the
    // login that follows from it.
    const VorqResponseCallback<LoginResponse> registered = [](const LoginResponse&) {
        VorqDebug::Log("Account Register Sucessful");
    };
    // A new account is signed in by the same reply, with no second call. The order is:
    // registration logged, session created, address saved, caller's response.
    SignIn(api::kRegisterAccount, request, VorqResponseCallback<LoginResponse>(SaveEmail) + response, std::move(error),
           registered);
}

void Authentication::Logout() {
    // Must come first: it reads the saved token that is deleted below, and its call needs the
    // ticket of the session that is closed next. A guest's logout is not reported to the host.
    if (!IsGuestLogin()) ServerLogout();
    // Does not wait for the host's answer, so the player is signed out locally even if that call
    // fails.
    if (VorqManager* manager = VorqManager::registered()) manager->CloseSession();
    engine::settings::DeleteKey(SavedLoginEmailKey);
    // From here on IsGuestLogin() returns true, so the next Login signs in as a guest.
    engine::credentials::Delete(SavedLoginTokenKey);
}

}  // namespace kestrelfall
