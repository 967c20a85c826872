#pragma once

#include <string>
#include <string_view>

// Every path of the backend, with who may call it and how. The client sends to these and the host routes them, so
// each path's text is written here and nowhere else.
namespace kestrelfall::api {

/// Who may call a path. A player's ticket is checked before the path's handler runs; a marshal's or an observer's
/// ticket is the esport lobby's own, which it checks itself.
enum class Role { Anyone, Player, Marshal, Observer };

/// A read takes GET, or POST with or without "_method": "GET"; a write takes only POST.
enum class Verb { Read, Write };

struct Endpoint {
    std::string_view path;  ///< Below the backend's base address, with no leading slash.
    Role role = Role::Player;
    Verb verb = Verb::Write;

    // The client's calls take a path; an endpoint stands in for one.
    operator std::string_view() const { return path; }
    operator std::string() const { return std::string(path); }
};

// Signing in, and the player's account.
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

// Friends and mail.
inline constexpr Endpoint kFindFriend{"Client/Friend/Find", Role::Player, Verb::Read};
inline constexpr Endpoint kSendFriendRequest{"Client/Friend/SendFriendRequest"};
inline constexpr Endpoint kAcceptFriendRequest{"Client/Friend/AcceptFriendRequest"};
inline constexpr Endpoint kRejectFriendRequest{"Client/Friend/RejectFriendRequest"};
inline constexpr Endpoint kDeleteFriend{"Client/Friend/DeleteFriend"};
inline constexpr Endpoint kFriendList{"Client/Friend/GetFriendList", Role::Player, Verb::Read};
inline constexpr Endpoint kFriendRequestList{"Client/Friend/GetFriendRequestList", Role::Player, Verb::Read};
inline constexpr Endpoint kMailbox{"Client/Mailbox", Role::Player, Verb::Read};
inline constexpr Endpoint kReadMail{"Client/Mailbox/Read"};
inline constexpr Endpoint kClaimMail{"Client/Mailbox/Claim"};
inline constexpr Endpoint kDeleteMail{"Client/Mailbox/Delete"};

// Resources, the shop and the store.
inline constexpr Endpoint kResourcesByType{"Client/Resource/ByType", Role::Player, Verb::Read};
inline constexpr Endpoint kConfig{"Client/Config", Role::Player, Verb::Read};
inline constexpr Endpoint kShopBuy{"Client/Shop/Buy"};
inline constexpr Endpoint kGearUpgrade{"Client/Gear/Upgrade"};
inline constexpr Endpoint kProgressionClaim{"Client/Progression/Claim"};
inline constexpr Endpoint kGoogleBilling{"Client/Billing/Google"};
inline constexpr Endpoint kAppleBilling{"Client/Billing/Apple"};
inline constexpr Endpoint kAddResources{"Client/Admin/AddResources"};
inline constexpr Endpoint kStorePurchase{"Store/Google/Purchase"};

// The party lobby.
inline constexpr Endpoint kCurrentLobbyState{"Client/Lobby/CurrentLobbyState", Role::Player, Verb::Read};
inline constexpr Endpoint kCreateLobby{"Client/Lobby/Create"};
inline constexpr Endpoint kJoinLobby{"Client/Lobby/Join"};
inline constexpr Endpoint kQuitLobby{"Client/Lobby/Quit"};
inline constexpr Endpoint kInviteToLobby{"Client/Lobby/Invite"};
inline constexpr Endpoint kRejectLobbyInvite{"Client/Friend/RejectLobbyInvite"};
inline constexpr Endpoint kKickFromLobby{"Client/Lobby/Kick"};
inline constexpr Endpoint kLobbyReady{"Client/Lobby/Ready"};
inline constexpr Endpoint kLobbyNotReady{"Client/Lobby/NotReady"};
inline constexpr Endpoint kStartLobby{"Client/Lobby/Start"};
inline constexpr Endpoint kUpdateLobbyConfig{"Client/Lobby/UpdateConfig"};
inline constexpr Endpoint kAbandonLobby{"Client/Lobby/Abandon"};

// The esport lobby: its marshal, its observers and its players.
inline constexpr Endpoint kMarshalLogin{"Esports/GameMarshall/Login", Role::Anyone};
inline constexpr Endpoint kMarshalCreateLobby{"Esports/GameMarshall/Lobby/Create", Role::Marshal};
inline constexpr Endpoint kMarshalLobby{"Esports/GameMarshall/Lobby", Role::Marshal, Verb::Read};
inline constexpr Endpoint kMarshalQuitLobby{"Esports/GameMarshall/Lobby/Quit", Role::Marshal};
inline constexpr Endpoint kMarshalPing{"Esports/GameMarshall/Ping", Role::Marshal};
inline constexpr Endpoint kMarshalKick{"Esports/GameMarshall/Lobby/Kick", Role::Marshal};
inline constexpr Endpoint kMarshalUpdateLobby{"Esports/GameMarshall/Lobby/Update", Role::Marshal};
inline constexpr Endpoint kMarshalStartLobby{"Esports/GameMarshall/Lobby/Start", Role::Marshal};
inline constexpr Endpoint kMarshalEndMatch{"Esports/GameMarshall/Lobby/EndMatch", Role::Marshal};
inline constexpr Endpoint kObserverJoinLobby{"Esports/Observer/Lobby/Join", Role::Observer};
inline constexpr Endpoint kObserverLobby{"Esports/Observer/Lobby", Role::Observer, Verb::Read};
inline constexpr Endpoint kObserverQuitLobby{"Esports/Observer/Lobby/Quit", Role::Observer};
inline constexpr Endpoint kObserverPing{"Esports/Observer/Ping", Role::Observer};
inline constexpr Endpoint kObserverUpdate{"Esports/Observer/Update", Role::Observer};
inline constexpr Endpoint kPlayerJoinEsportLobby{"Esports/Player/Lobby/Join"};
inline constexpr Endpoint kPlayerEsportLobby{"Esports/Player/Lobby", Role::Player, Verb::Read};
inline constexpr Endpoint kPlayerQuitEsportLobby{"Esports/Player/Lobby/Quit"};
inline constexpr Endpoint kPlayerEsportReady{"Esports/Player/Lobby/Ready"};
inline constexpr Endpoint kPlayerEsportNotReady{"Esports/Player/Lobby/NotReady"};
inline constexpr Endpoint kPlayerUpdateEsportLobby{"Esports/Player/Lobby/Update"};

/// The same call in each esport role; a player polls as every player does.
struct ByEsportRole {
    const Endpoint& marshal;
    const Endpoint& observer;
    const Endpoint& player;
};
inline constexpr ByEsportRole kEsportLobby{kMarshalLobby, kObserverLobby, kPlayerEsportLobby};
inline constexpr ByEsportRole kQuitEsportLobby{kMarshalQuitLobby, kObserverQuitLobby, kPlayerQuitEsportLobby};
inline constexpr ByEsportRole kEsportPing{kMarshalPing, kObserverPing, kPing};

// The platform's services.
inline constexpr Endpoint kAnalyticsEvent{"Services/Analytics/Event"};
inline constexpr Endpoint kPushRegister{"Services/Push/Register"};
inline constexpr Endpoint kSocialActivate{"Services/Social/Activate"};

/// Every endpoint above, for what must cover them all.
inline constexpr const Endpoint* kEndpoints[] = {
    &kLoginWithAndroidDeviceId,
    &kLoginWithIosDeviceId,
    &kLoginWithCustomId,
    &kLoginWithToken,
    &kRequestEmailOtp,
    &kRequestToken,
    &kLoginWithEmailAddress,
    &kRegisterAccount,
    &kLogout,
    &kPing,
    &kProfileInfo,
    &kGetPlayerProfile,
    &kUpdateDisplayName,
    &kUpdateAccountData,
    &kLinkEmail,
    &kVerifyLinkedEmail,
    &kFindFriend,
    &kSendFriendRequest,
    &kAcceptFriendRequest,
    &kRejectFriendRequest,
    &kDeleteFriend,
    &kFriendList,
    &kFriendRequestList,
    &kMailbox,
    &kReadMail,
    &kClaimMail,
    &kDeleteMail,
    &kResourcesByType,
    &kConfig,
    &kShopBuy,
    &kGearUpgrade,
    &kProgressionClaim,
    &kGoogleBilling,
    &kAppleBilling,
    &kAddResources,
    &kStorePurchase,
    &kCurrentLobbyState,
    &kCreateLobby,
    &kJoinLobby,
    &kQuitLobby,
    &kInviteToLobby,
    &kRejectLobbyInvite,
    &kKickFromLobby,
    &kLobbyReady,
    &kLobbyNotReady,
    &kStartLobby,
    &kUpdateLobbyConfig,
    &kAbandonLobby,
    &kMarshalLogin,
    &kMarshalCreateLobby,
    &kMarshalLobby,
    &kMarshalQuitLobby,
    &kMarshalPing,
    &kMarshalKick,
    &kMarshalUpdateLobby,
    &kMarshalStartLobby,
    &kMarshalEndMatch,
    &kObserverJoinLobby,
    &kObserverLobby,
    &kObserverQuitLobby,
    &kObserverPing,
    &kObserverUpdate,
    &kPlayerJoinEsportLobby,
    &kPlayerEsportLobby,
    &kPlayerQuitEsportLobby,
    &kPlayerEsportReady,
    &kPlayerEsportNotReady,
    &kPlayerUpdateEsportLobby,
    &kAnalyticsEvent,
    &kPushRegister,
    &kSocialActivate,
};

}  // namespace kestrelfall::api
