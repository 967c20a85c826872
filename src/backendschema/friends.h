#pragma once

#include "backendschema/endpoint.h"

// Friends and their requests.
namespace kestrelfall::api {

/// The other player of a request or a friendship.
inline constexpr Field kFriendPlayerId{.name = "PlayerId", .kind = Field::Kind::Int, .min = -1};

inline constexpr Field kFindFriendRequest[] = {{.name = "AccountId", .kind = Field::Kind::Int, .min = -1}};
/// What anyone may see of a player.
inline constexpr Field kFindFriendReply[] = {{.name = "AccountId", .kind = Field::Kind::Int},
                                             {.name = "DisplayName"},
                                             {.name = "LastLogin"},
                                             {.name = "Created"},
                                             {.name = "Data", .kind = Field::Kind::Object}};
inline constexpr Endpoint kFindFriend{
    .path = "Client/Friend/Find", .verb = Verb::Read, .request = {kFindFriendRequest}, .reply = {kFindFriendReply}};

inline constexpr Field kSendFriendRequestRequest[] = {kFriendPlayerId};
inline constexpr Endpoint kSendFriendRequest{
    .path = "Client/Friend/SendFriendRequest", .request = {kSendFriendRequestRequest}, .reply = kNothing};
inline constexpr Field kAcceptFriendRequestRequest[] = {kFriendPlayerId};
inline constexpr Endpoint kAcceptFriendRequest{
    .path = "Client/Friend/AcceptFriendRequest", .request = {kAcceptFriendRequestRequest}, .reply = kNothing};
inline constexpr Field kRejectFriendRequestRequest[] = {kFriendPlayerId};
inline constexpr Endpoint kRejectFriendRequest{
    .path = "Client/Friend/RejectFriendRequest", .request = {kRejectFriendRequestRequest}, .reply = kNothing};
inline constexpr Field kDeleteFriendRequest[] = {kFriendPlayerId};
inline constexpr Endpoint kDeleteFriend{
    .path = "Client/Friend/DeleteFriend", .request = {kDeleteFriendRequest}, .reply = kNothing};

inline constexpr Field kFriendListReply[] = {{.name = "FriendList", .kind = Field::Kind::List}};
inline constexpr Endpoint kFriendList{
    .path = "Client/Friend/GetFriendList", .verb = Verb::Read, .request = kNothing, .reply = {kFriendListReply}};

inline constexpr Field kFriendRequestListReply[] = {{.name = "RequestList", .kind = Field::Kind::List}};
inline constexpr Endpoint kFriendRequestList{.path = "Client/Friend/GetFriendRequestList",
                                             .verb = Verb::Read,
                                             .request = kNothing,
                                             .reply = {kFriendRequestListReply}};

}  // namespace kestrelfall::api
