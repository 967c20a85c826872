#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>

#include "backendschema/endpoint.h"

// Signing in, the session and the player's account.
namespace kestrelfall::api {

/// Bytes of a device id or a custom id.
inline constexpr std::size_t kMaxDeviceIdBytes = 128;

inline constexpr Field kCreateAccountField{.name = "CreateAccount", .kind = Field::Kind::Bool};
inline constexpr Field kOsField{.name = "OS", .maxLength = 256};
/// The address that a sign-in names; the one that a signed-in player links is no credential.
inline constexpr Field kSignInEmailField{.name = "Email", .maxLength = 254, .credential = true};
inline constexpr Field kPasswordField{.name = "Password", .maxLength = 128};
inline constexpr Field kOtpField{.name = "OTP", .maxLength = 16};
inline constexpr Field kDisplayNameField{.name = "DisplayName", .maxLength = 72};

/// The reply of every sign-in, and of the calls that answer the player's own account: the session, the account and
/// its data, and the match that it is in ("EsportsRoomId" or "RoomId" with the room's password and token), if any.
inline constexpr Field kSignInReply[] = {{.name = "AccountId", .kind = Field::Kind::Int},
                                         {.name = "Username"},
                                         {.name = "Email"},
                                         {.name = "DisplayName"},
                                         {.name = "SessionTicket"},
                                         {.name = "EsportsRoomId"},
                                         {.name = "RoomId"},
                                         {.name = "RoomPassword"},
                                         {.name = "RoomToken"},
                                         {.name = "Token"},
                                         {.name = "Created"},
                                         {.name = "LastPing"},
                                         {.name = "Data", .kind = Field::Kind::Object}};

inline constexpr Field kLoginWithAndroidDeviceIdRequest[] = {
    kCreateAccountField,
    kOsField,
    {.name = "AndroidDeviceId", .maxLength = kMaxDeviceIdBytes, .credential = true},
    {.name = "AndroidDevice", .maxLength = 256}};
inline constexpr Endpoint kLoginWithAndroidDeviceId{.path = "Client/LoginWithAndroidDeviceID",
                                                    .role = Role::Anyone,
                                                    .request = {kLoginWithAndroidDeviceIdRequest},
                                                    .reply = {kSignInReply}};

inline constexpr Field kLoginWithIosDeviceIdRequest[] = {
    kCreateAccountField,
    kOsField,
    {.name = "DeviceId", .maxLength = kMaxDeviceIdBytes, .credential = true},
    {.name = "DeviceModel", .maxLength = 256}};
inline constexpr Endpoint kLoginWithIosDeviceId{.path = "Client/LoginWithIOSDeviceID",
                                                .role = Role::Anyone,
                                                .request = {kLoginWithIosDeviceIdRequest},
                                                .reply = {kSignInReply}};

inline constexpr Field kLoginWithCustomIdRequest[] = {
    {.name = "CustomId", .maxLength = kMaxDeviceIdBytes, .credential = true}, kCreateAccountField};
inline constexpr Endpoint kLoginWithCustomId{.path = "Client/LoginWithCustomID",
                                             .role = Role::Anyone,
                                             .request = {kLoginWithCustomIdRequest},
                                             .reply = {kSignInReply}};

inline constexpr Field kLoginWithTokenRequest[] = {{.name = "Token", .maxLength = 64}};
inline constexpr Endpoint kLoginWithToken{.path = "Client/LoginWithToken",
                                          .role = Role::Anyone,
                                          .request = {kLoginWithTokenRequest},
                                          .reply = {kSignInReply}};

inline constexpr Field kRequestEmailOtpRequest[] = {kSignInEmailField};
inline constexpr Endpoint kRequestEmailOtp{
    .path = "Client/RequestEmailOTP", .role = Role::Anyone, .request = {kRequestEmailOtpRequest}, .reply = kNothing};

inline constexpr Field kRequestTokenRequest[] = {kSignInEmailField, kOtpField};
inline constexpr Field kRequestTokenReply[] = {{.name = "Token"}};
inline constexpr Endpoint kRequestToken{.path = "Client/RequestToken",
                                        .role = Role::Anyone,
                                        .request = {kRequestTokenRequest},
                                        .reply = {kRequestTokenReply}};

inline constexpr Field kLoginWithEmailAddressRequest[] = {kSignInEmailField, kPasswordField};
inline constexpr Endpoint kLoginWithEmailAddress{.path = "Client/LoginWithEmailAddress",
                                                 .role = Role::Anyone,
                                                 .request = {kLoginWithEmailAddressRequest},
                                                 .reply = {kSignInReply}};

inline constexpr Field kRegisterAccountRequest[] = {kDisplayNameField,
                                                    {.name = "Username", .maxLength = 32, .credential = true},
                                                    kSignInEmailField,
                                                    kPasswordField,
                                                    {.name = "RequireBothUsernameAndEmail", .kind = Field::Kind::Bool}};
inline constexpr Endpoint kRegisterAccount{.path = "Client/RegisterAccount",
                                           .role = Role::Anyone,
                                           .request = {kRegisterAccountRequest},
                                           .reply = {kSignInReply}};

inline constexpr Endpoint kLogout{.path = "Client/Logout", .request = kNothing, .reply = kNothing};

/// The poll, which keeps any session alive: it acknowledges the notifications up to its id (0 none, -1 as 0) and is
/// answered with those that follow.
inline constexpr Field kPingRequest[] = {
    {.name = "NotificationId", .kind = Field::Kind::Int, .min = -1, .max = std::numeric_limits<std::int64_t>::max()}};
inline constexpr Field kPingReply[] = {{.name = "Pong", .kind = Field::Kind::Bool},
                                       {.name = "Notifications", .kind = Field::Kind::List}};
inline constexpr Endpoint kPing{.path = "Client/Ping", .request = {kPingRequest}, .reply = {kPingReply}};

inline constexpr Endpoint kProfileInfo{
    .path = "Client/Profile/Info", .verb = Verb::Read, .request = kNothing, .reply = {kSignInReply}};

inline constexpr Field kGetPlayerProfileRequest[] = {{.name = "AccountId", .kind = Field::Kind::Int, .min = -1}};
/// Another player's public record ("player"), with their level and what they have of characters and statistics.
inline constexpr Field kGetPlayerProfileReply[] = {{.name = "player", .kind = Field::Kind::Object},
                                                   {.name = "Exp", .kind = Field::Kind::Int},
                                                   {.name = "Level", .kind = Field::Kind::Int},
                                                   {.name = "Heros", .kind = Field::Kind::List},
                                                   {.name = "Statistic", .kind = Field::Kind::List}};
inline constexpr Endpoint kGetPlayerProfile{.path = "Client/Profile/GetPlayerProfile",
                                            .verb = Verb::Read,
                                            .request = {kGetPlayerProfileRequest},
                                            .reply = {kGetPlayerProfileReply}};

inline constexpr Field kUpdateDisplayNameRequest[] = {kDisplayNameField};
inline constexpr Endpoint kUpdateDisplayName{
    .path = "Client/Profile/UpdateDisplayName", .request = {kUpdateDisplayNameRequest}, .reply = kNothing};

inline constexpr Field kUpdateAccountDataRequest[] = {{.name = "AccountData", .kind = Field::Kind::Object}};
inline constexpr Endpoint kUpdateAccountData{
    .path = "Client/Profile/UpdateAccountData", .request = {kUpdateAccountDataRequest}, .reply = {kSignInReply}};

inline constexpr Field kLinkEmailRequest[] = {{.name = "Email", .maxLength = 254}};
inline constexpr Endpoint kLinkEmail{
    .path = "Client/Profile/Link/Email", .request = {kLinkEmailRequest}, .reply = kNothing};

/// The address to bind comes in the header "Email", as the code was sent to it.
inline constexpr Field kVerifyLinkedEmailRequest[] = {kOtpField};
inline constexpr Endpoint kVerifyLinkedEmail{
    .path = "Client/Profile/Link/Email/Verify", .request = {kVerifyLinkedEmailRequest}, .reply = {kSignInReply}};

}  // namespace kestrelfall::api
