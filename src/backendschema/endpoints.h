#pragma once

#include "backendschema/accounts.h"
#include "backendschema/economy.h"
#include "backendschema/esport_lobby.h"
#include "backendschema/friends.h"
#include "backendschema/mail.h"
#include "backendschema/party_lobby.h"
#include "backendschema/services.h"

// Every path of the backend, with who may call it, how, and what travels: the client sends to these and the host
// routes them, so each path's text and each body's members are written in this folder and nowhere else.
namespace kestrelfall::api {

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
