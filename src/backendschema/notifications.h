#pragma once

#include "engine/core/enum.h"

namespace kestrelfall {

/// What a polled notification tells of. The host queues each under its member name, and the client reads that name
/// back and hands the payload to the type's notifier; a member that the client's dispatch does not name fails its
/// build.
enum class VorqNotificationType {
    FriendRequest,
    ResourceUpdate,
    NewMail,
    LobbyPlayerData,
    LobbyLeave,
    LobbyEnter,
    LobbyHost,
    LobbyKick,
    LobbyReady,
    LobbyNotReady,
    LobbyStart,
    LobbyInvite,
    RejectInvite,
    MatchmakingSuccess,
    ELobbyUpdate,
    ELobbyLeave,
    ELobbyEnter,
    ELobbyClose,
    ELobbyKick,
    ELobbyReady,
    ELobbyNotReady,
    ELobbyStart,
    ELobbyAccountData,
    EMatchmakingSuccess,  ///< Never sent; a client skips it with a warning.
    ELobbyNotice,         ///< A line of news for the lobby's screens.
};
ENGINE_ENUM(VorqNotificationType, FriendRequest, ResourceUpdate, NewMail, LobbyPlayerData, LobbyLeave, LobbyEnter,
            LobbyHost, LobbyKick, LobbyReady, LobbyNotReady, LobbyStart, LobbyInvite, RejectInvite, MatchmakingSuccess,
            ELobbyUpdate, ELobbyLeave, ELobbyEnter, ELobbyClose, ELobbyKick, ELobbyReady, ELobbyNotReady, ELobbyStart,
            ELobbyAccountData, EMatchmakingSuccess, ELobbyNotice)

/// The text that a notification of this type travels under.
constexpr std::string_view NotificationName(VorqNotificationType type) { return engine::EnumName(type); }

// Every member is named, so each has a text to travel under.
static_assert(engine::kEnumMembers<VorqNotificationType>.size() == std::size_t(VorqNotificationType::ELobbyNotice) + 1);

}  // namespace kestrelfall
