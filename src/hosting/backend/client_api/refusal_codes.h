#pragma once

#include <string>

#include "hosting/backend/http/envelope.h"

namespace kestrelfall::backend {

/// The codes of the backend's refusals, in "errorCode". Those answered with HTTP 400 are for the caller to handle;
/// `ServerFailure` is always shown to the player.
enum class Code {
    ServerFailure = 40000,
    InvalidRequest = 40001,
    UnknownAccount = 40002,
    InvalidLoginToken = 40003,
    InvalidCredentials = 40004,
    InvalidCode = 40005,
    EmailTaken = 40006,
    InvalidEmail = 40007,
    NotFound = 40008,
    FriendLimit = 40009,
    AlreadyFriends = 40010,
    NoSuchRequest = 40011,
    InsufficientResources = 40012,
    AlreadyClaimed = 40013,
    UsernameTaken = 40014,
    InvalidName = 40015,
    TooSoon = 40016,
    LimitReached = 40017,
    NotOwned = 40018,
    // The party lobbies.
    NotInLobby = 40030,
    NotLobbyHost = 40031,
    LobbyClosed = 40032,
    LobbyFull = 40033,
    LobbyStarted = 40034,
    NotInvited = 40035,
    NotReady = 40036,
    AlreadyOwned = 40019,
    InvalidReceipt = 40020,
    InvalidTicket = 40100,
    AdminRefused = 40300,
    TooManyRequests = 42900,
    StorageFull = 50700,
};

/// The refusal of that code, with its HTTP status and name.
http::Refusal Refuse(Code code, std::string message);

}  // namespace kestrelfall::backend
