#pragma once

#include <optional>

#include "engine/core/enum.h"

namespace kestrelfall {

/// Travels as its number.
enum class ConnectionRefusedReason {
    Unknown,
    AuthenticationFailure,
    DuplicateEntity,
    SessionFull,
    GameStarted,
    GameFinished,
    InvalidTeam,
    SessionError,
};
ENGINE_ENUM(ConnectionRefusedReason, Unknown, AuthenticationFailure, DuplicateEntity, SessionFull, GameStarted,
            GameFinished, InvalidTeam, SessionError)

/// The answer to a request to join: empty when it is accepted.
using Refusal = std::optional<ConnectionRefusedReason>;

/// Travels as its name.
enum class DisconnectReason {
    Unknown,
    Offline,
    OpenInOtherDevice,
    PlayerFailedConnect,
    MatchStartTimeout,
    GameStartTimeout,
    MatchmakingError,
    SessionFull,
    InvalidPlayer,
};
ENGINE_ENUM(DisconnectReason, Unknown, Offline, OpenInOtherDevice, PlayerFailedConnect, MatchStartTimeout,
            GameStartTimeout, MatchmakingError, SessionFull, InvalidPlayer)

}  // namespace kestrelfall
