#pragma once

#include <cstddef>
#include <string>

#include "backendschema/records.h"
#include "engine/core/enum.h"

namespace kestrelfall {

/// What a polled notification tells of. The host queues each under its member name, and the client reads that name
/// back and hands the payload to the type's notifier; a member that the client's dispatch does not name fails its
/// build, and so does one without its entry in `api::kNotifications`. The members and their names are written once,
/// here, so that none can be added without its name.
BOOST_DEFINE_ENUM_CLASS(VorqNotificationType, FriendRequest, ResourceUpdate, NewMail, LobbyPlayerData, LobbyLeave,
                        LobbyEnter, LobbyHost, LobbyKick, LobbyReady, LobbyNotReady, LobbyStart, LobbyInvite,
                        RejectInvite, MatchmakingSuccess, ELobbyUpdate, ELobbyLeave, ELobbyEnter, ELobbyClose,
                        ELobbyKick, ELobbyReady, ELobbyNotReady, ELobbyStart, ELobbyAccountData, EMatchmakingSuccess,
                        ELobbyNotice)

/// The text that a notification of this type travels under.
constexpr std::string_view NotificationName(VorqNotificationType type) { return engine::EnumName(type); }

}  // namespace kestrelfall

// The payload of each notification type: the host writes it, the client's record of the type reads it.
namespace kestrelfall::api {

/// One notification type, with the members of its payload.
struct Notification {
    VorqNotificationType type;
    Record payload;
    /// False for a type that the host never queues, which a client still knows by its name.
    bool isSent = true;
};

inline constexpr Field kPlayerIdPayload[] = {{.name = "PlayerId", .kind = Field::Kind::Int}};
inline constexpr Field kAccountIdPayload[] = {{.name = "AccountId", .kind = Field::Kind::Int}};
inline constexpr Field kLobbyIdPayload[] = {{.name = "LobbyId", .kind = Field::Kind::Int}};
/// A party lobby and one of its players: who entered it, or who hosts it.
inline constexpr Field kLobbyAndPlayerPayload[] = {{.name = "LobbyId", .kind = Field::Kind::Int},
                                                   {.name = "PlayerId", .kind = Field::Kind::Int}};

inline constexpr Field kFriendRequestPayload[] = {{.name = "AccountId", .kind = Field::Kind::Int},
                                                  {.name = "DisplayName"}};
inline constexpr Field kResourceUpdatePayload[] = {{.name = "ResourceId"},
                                                   {.name = "Original", .kind = Field::Kind::Int},
                                                   {.name = "Adjustment", .kind = Field::Kind::Int},
                                                   {.name = "Final", .kind = Field::Kind::Int}};
inline constexpr Field kLobbyPlayerDataPayload[] = {{.name = "LobbyId", .kind = Field::Kind::Int},
                                                    {.name = "PlayerId", .kind = Field::Kind::Int},
                                                    {.name = "PlayerName"},
                                                    {.name = "PlayerData", .kind = Field::Kind::Object}};
inline constexpr Field kLobbyInvitePayload[] = {{.name = "LobbyId", .kind = Field::Kind::Int},
                                                {.name = "LobbyTicket"},
                                                {.name = "Invitor", .kind = Field::Kind::Int},
                                                {.name = "InvitorName"}};
inline constexpr Field kRejectInvitePayload[] = {{.name = "PlayerId", .kind = Field::Kind::Int}, {.name = "Reason"}};
inline constexpr Field kMatchmakingSuccessPayload[] = {
    {.name = "RoomId", .kind = Field::Kind::Int}, {.name = "Password"}, {.name = "Token"}};
inline constexpr Field kELobbyUpdatePayload[] = {{.name = "AccountId", .kind = Field::Kind::Int},
                                                 {.name = "Name"},
                                                 {.name = "Score"},
                                                 {.name = "PlayerData", .kind = Field::Kind::Object}};
inline constexpr Field kELobbyStartPayload[] = {{.name = "LobbyId", .kind = Field::Kind::Int},
                                                {.name = "RoomId", .kind = Field::Kind::Int},
                                                {.name = "Password"},
                                                {.name = "Token"}};
inline constexpr Field kELobbyAccountDataPayload[] = {{.name = "AccountId", .kind = Field::Kind::Int},
                                                      {.name = "AccountData", .kind = Field::Kind::Object}};
inline constexpr Field kELobbyNoticePayload[] = {{.name = "LobbyId", .kind = Field::Kind::Int}, {.name = "Message"}};

/// Every notification type, at the index of its value.
inline constexpr Notification kNotifications[] = {
    {VorqNotificationType::FriendRequest, {kFriendRequestPayload}},
    {VorqNotificationType::ResourceUpdate, {kResourceUpdatePayload}},
    {VorqNotificationType::NewMail, kNothing},
    {VorqNotificationType::LobbyPlayerData, {kLobbyPlayerDataPayload}},
    {VorqNotificationType::LobbyLeave, {kPlayerIdPayload}},
    // The others hear of a player who joins by LobbyPlayerData; a client ignores it.
    {VorqNotificationType::LobbyEnter, {kLobbyAndPlayerPayload}, false},
    {VorqNotificationType::LobbyHost, {kLobbyAndPlayerPayload}},
    {VorqNotificationType::LobbyKick, {kPlayerIdPayload}},
    {VorqNotificationType::LobbyReady, {kPlayerIdPayload}},
    {VorqNotificationType::LobbyNotReady, {kPlayerIdPayload}},
    {VorqNotificationType::LobbyStart, {kLobbyIdPayload}},
    {VorqNotificationType::LobbyInvite, {kLobbyInvitePayload}},
    {VorqNotificationType::RejectInvite, {kRejectInvitePayload}},
    {VorqNotificationType::MatchmakingSuccess, {kMatchmakingSuccessPayload}},
    {VorqNotificationType::ELobbyUpdate, {kELobbyUpdatePayload}},
    {VorqNotificationType::ELobbyLeave, {kAccountIdPayload}},
    {VorqNotificationType::ELobbyEnter, {kAccountIdPayload}},
    {VorqNotificationType::ELobbyClose, {kLobbyIdPayload}},
    {VorqNotificationType::ELobbyKick, {kAccountIdPayload}},
    {VorqNotificationType::ELobbyReady, {kAccountIdPayload}},
    {VorqNotificationType::ELobbyNotReady, {kAccountIdPayload}},
    {VorqNotificationType::ELobbyStart, {kELobbyStartPayload}},
    {VorqNotificationType::ELobbyAccountData, {kELobbyAccountDataPayload}},
    {VorqNotificationType::EMatchmakingSuccess, kNothing, false},  // A client skips it with a warning.
    {VorqNotificationType::ELobbyNotice, {kELobbyNoticePayload}},  // A line of news for the lobby's screens.
};

constexpr bool IsEachTypeAtItsValue() {
    if (std::size(kNotifications) != engine::kEnumMembers<VorqNotificationType>.size()) return false;
    for (std::size_t value = 0; value < std::size(kNotifications); ++value) {
        if (std::size_t(kNotifications[value].type) != value) return false;
    }
    return true;
}
static_assert(IsEachTypeAtItsValue(),
              "Every notification type needs its entry in kNotifications, in the order of values");

constexpr const Notification& NotificationOf(VorqNotificationType type) { return kNotifications[std::size_t(type)]; }

/// What is wrong with `payload` as one that the host queues under `type`, in a line; empty when nothing is.
std::string PayloadMismatchOf(VorqNotificationType type, const engine::Json& payload);

}  // namespace kestrelfall::api
