#pragma once

#include <string>

#include "backend/sdk/login_response.h"

namespace kestrelfall {

struct LoginWithTokenRequest : VorqRequest {
    std::string Token;
};

struct LoginWithCustomIDRequest : VorqRequest {
    std::string CustomId;
    bool CreateAccount = false;
};

struct LoginWithAndroidRequest : VorqRequest {
    std::string AndroidDeviceId;
    std::string AndroidDevice;
    std::string OS;
    bool CreateAccount = false;
};

struct LoginWithIOSRequest : VorqRequest {
    std::string DeviceId;
    std::string DeviceModel;
    std::string OS;
    bool CreateAccount = false;
};

struct LoginWithEmailAddressRequest : VorqRequest {
    std::string Email;
    std::string Password;
};

struct RegisterAccountRequest : VorqRequest {
    std::string DisplayName;
    std::string Username;
    std::string Email;
    std::string Password;
    bool RequireBothUsernameAndEmail = false;
};

struct EmailRequest : VorqRequest {
    std::string Email;
};

struct EmailOtpRequest : VorqRequest {
    std::string Email;
    std::string OTP;
};

struct OtpRequest : VorqRequest {
    std::string OTP;
};

struct TokenRespone : VorqResponse {
    std::string Token;
};

/// Sign-in: a guest by the device, or a bound account by the login token that an e-mail code earns, which is kept in
/// the credential store. Every sign-in that succeeds creates the backend session. No password is ever stored.
struct Authentication {
    static constexpr std::string_view SavedLoginTokenKey = "SavedLoginToken";
    static constexpr std::string_view SavedLoginEmailKey = "SavedLoginEmail";

    /// With the stored token, else as a guest.
    static void Login(VorqResponseCallback<LoginResponse> response = {}, VorqErrorCallback error = {});
    static void LoginWithToken(std::string token, VorqResponseCallback<LoginResponse> response = {},
                               VorqErrorCallback error = {});
    static void LoginAsGuest(VorqResponseCallback<LoginResponse> response = {}, VorqErrorCallback error = {});
    static void LoginWithIOS(VorqResponseCallback<LoginResponse> response = {}, VorqErrorCallback error = {});
    static void RequestEmailOTP(std::string email, VorqResponseCallback<VorqResponse> response = {},
                                VorqErrorCallback error = {});
    static void RequestToken(std::string email, std::string otp, VorqResponseCallback<TokenRespone> response = {},
                             VorqErrorCallback error = {});
    static void LoginWithEmailAddress(std::string email, std::string password,
                                      VorqResponseCallback<LoginResponse> response = {}, VorqErrorCallback error = {});
    static void RegisterAccount(std::string displayName, std::string userName, std::string email, std::string password,
                                VorqResponseCallback<LoginResponse> response = {}, VorqErrorCallback error = {});
    /// Closes the session at once; a bound account also tells the backend, without waiting for its answer.
    static void Logout();

    /// No login token is stored.
    static bool IsGuestLogin();
};

}  // namespace kestrelfall
