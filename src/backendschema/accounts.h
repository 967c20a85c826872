#pragma once

#include "backendschema/endpoint.h"

// Signing in, the session and the player's account.
namespace kestrelfall::api {

inline constexpr Endpoint kLoginWithAndroidDeviceId{"Client/LoginWithAndroidDeviceID", Role::Anyone};
inline constexpr Endpoint kLoginWithIosDeviceId{"Client/LoginWithIOSDeviceID", Role::Anyone};
inline constexpr Endpoint kLoginWithCustomId{"Client/LoginWithCustomID", Role::Anyone};
inline constexpr Endpoint kLoginWithToken{"Client/LoginWithToken", Role::Anyone};
inline constexpr Endpoint kRequestEmailOtp{"Client/RequestEmailOTP", Role::Anyone};
inline constexpr Endpoint kRequestToken{"Client/RequestToken", Role::Anyone};
inline constexpr Endpoint kLoginWithEmailAddress{"Client/LoginWithEmailAddress", Role::Anyone};
inline constexpr Endpoint kRegisterAccount{"Client/RegisterAccount", Role::Anyone};
inline constexpr Endpoint kLogout{"Client/Logout"};
inline constexpr Endpoint kPing{"Client/Ping"};
inline constexpr Endpoint kProfileInfo{"Client/Profile/Info", Role::Player, Verb::Read};
inline constexpr Endpoint kGetPlayerProfile{"Client/Profile/GetPlayerProfile", Role::Player, Verb::Read};
inline constexpr Endpoint kUpdateDisplayName{"Client/Profile/UpdateDisplayName"};
inline constexpr Endpoint kUpdateAccountData{"Client/Profile/UpdateAccountData"};
inline constexpr Endpoint kLinkEmail{"Client/Profile/Link/Email"};
inline constexpr Endpoint kVerifyLinkedEmail{"Client/Profile/Link/Email/Verify"};

}  // namespace kestrelfall::api
