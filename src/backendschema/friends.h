#pragma once

#include "backendschema/endpoint.h"

// Friends and their requests.
namespace kestrelfall::api {

inline constexpr Endpoint kFindFriend{"Client/Friend/Find", Role::Player, Verb::Read};
inline constexpr Endpoint kSendFriendRequest{"Client/Friend/SendFriendRequest"};
inline constexpr Endpoint kAcceptFriendRequest{"Client/Friend/AcceptFriendRequest"};
inline constexpr Endpoint kRejectFriendRequest{"Client/Friend/RejectFriendRequest"};
inline constexpr Endpoint kDeleteFriend{"Client/Friend/DeleteFriend"};
inline constexpr Endpoint kFriendList{"Client/Friend/GetFriendList", Role::Player, Verb::Read};
inline constexpr Endpoint kFriendRequestList{"Client/Friend/GetFriendRequestList", Role::Player, Verb::Read};

}  // namespace kestrelfall::api
