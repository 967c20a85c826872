#pragma once

#include <optional>
#include <string>
#include <tuple>

#include "backend/sdk/login_response.h"
#include "backend/sdk/player_account_data.h"
#include "backend/sdk/player_resources.h"
#include "backend/sdk/vorq_web_request.h"
#include "backendschema/notifications.h"
#include "engine/core/event.h"

// The payloads of the polled notifications, by type. The lobbies and the esport lobby act on theirs.
namespace kestrelfall {

struct FriendRequestNotification : VorqNotification {
    int AccountId = 0;
    std::string DisplayName;
};

struct NewMailNotification : VorqNotification {};

struct LobbyAssetData {
    std::string ResourceId;
    int Quantity = 0;
};

/// A player as a lobby reports it; the game keeps the character under "characterId" and the skin under "skinId".
struct LobbyPlayerData {
    engine::OrderedMap<std::string, LobbyAssetData> Asset;
    TextMap Config;
};

struct LobbyPlayerDataNotification : VorqNotification {
    int LobbyId = 0;
    int PlayerId = 0;
    std::string PlayerName;
    LobbyPlayerData PlayerData;
};

/// The shape of the notifications that name one player of the party lobby.
struct LobbyPlayerNotification : VorqNotification {
    int PlayerId = 0;
};
struct LobbyLeaveNotification : LobbyPlayerNotification {};
struct LobbyKickNotification : LobbyPlayerNotification {};
struct LobbyReadyNotification : LobbyPlayerNotification {};
struct LobbyNotReadyNotification : LobbyPlayerNotification {};

struct LobbyEnterNotification : VorqNotification {
    int LobbyId = 0;
    int PlayerId = 0;
};
struct LobbyHostNotification : LobbyEnterNotification {};

struct LobbyStartNotification : VorqNotification {
    int LobbyId = 0;
};

/// Its ticket admits to the party: never logged.
struct LobbyInviteNotification : VorqNotification {
    int LobbyId = 0;
    std::string LobbyTicket;
    int Invitor = 0;
    std::string InvitorName;
};

struct LobbyRejectInviteNotification : VorqNotification {
    int PlayerId = 0;
    std::string Reason;
};

struct MatchmakingSuccessNotification : VorqNotification {
    int RoomId = 0;
    std::string Password;
    std::string Token;
};

struct ELobbyUpdateNotification : VorqNotification {
    int AccountId = -1;
    std::string Name;
    std::string Score;
    LobbyPlayerData PlayerData;
};

/// The shape of the notifications that name one participant of the esport lobby.
struct ELobbyAccountNotification : VorqNotification {
    int AccountId = -1;
};
struct ELobbyLeaveNotification : ELobbyAccountNotification {};
struct ELobbyEnterNotification : ELobbyAccountNotification {};
struct ELobbyKickNotification : ELobbyAccountNotification {};
struct ELobbyReadyNotification : ELobbyAccountNotification {};
struct ELobbyNotReadyNotification : ELobbyAccountNotification {};

struct ELobbyCloseNotification : VorqNotification {
    std::optional<int> LobbyId = -1;
};

struct ELobbyStartNotification : VorqNotification {
    int LobbyId = -1;
    int RoomId = -1;
    std::string Password;
    std::string Token;
};

/// What the marshal of an esport lobby should know: who never came to a match, or that its passes are being guessed.
struct ELobbyNoticeNotification : VorqNotification {
    int LobbyId = -1;
    std::string Message;
};

/// One participant of an esport lobby, as the backend reports it.
struct ELobbyPlayer {
    engine::Event<> OnPlayerInfoUpdated;  ///< The participant's ready flag or name changed.
    int Id = -1;
    std::string Type;  ///< "TeamA", "TeamB" or the observers' type.
    std::string DisplayName;
    int Ready = 0;
    LobbyPlayerData PlayerData;
    bool IsOnline = false;
    std::string LastPing;  ///< A date-time taken as UTC.

    bool IsReady() const { return Ready == 1; }
    void SetReady(bool isReady) {
        Ready = isReady ? 1 : 0;
        OnPlayerInfoUpdated.Raise();
    }
    void UpdatePlayerDisplayName(std::string name) {
        DisplayName = std::move(name);
        OnPlayerInfoUpdated.Raise();
    }
    /// Writes the participant to the log, a field a line.
    void Log() const;
    /// An unreadable text gives the zero date-time.
    DateTime lastPingTime() const { return ParseUniversalTime(LastPing).value_or(DateTime()); }
};

struct ELobbyAccountDataNotification : VorqNotification {
    int AccountId = -1;
    std::optional<ELobbyPlayer> AccountData;  ///< Absent when the backend sent none.
};

/// A notification type and the record that its payload reads into.
template <VorqNotificationType kType, class Payload>
struct VorqNotificationOf {
    static constexpr VorqNotificationType type = kType;
    using PayloadType = Payload;
};

/// The payload of a type that this client does not act on.
struct UnsupportedNotification {};

/// The payload of every notification type. The poll's dispatch and its notifiers are built from this list, and the
/// build fails while a type has no entry or two.
using VorqNotificationPayloads =
    std::tuple<VorqNotificationOf<VorqNotificationType::FriendRequest, FriendRequestNotification>,
               VorqNotificationOf<VorqNotificationType::ResourceUpdate, ResourceUpdateNotification>,
               VorqNotificationOf<VorqNotificationType::NewMail, NewMailNotification>,
               VorqNotificationOf<VorqNotificationType::LobbyPlayerData, LobbyPlayerDataNotification>,
               VorqNotificationOf<VorqNotificationType::LobbyLeave, LobbyLeaveNotification>,
               VorqNotificationOf<VorqNotificationType::LobbyEnter, LobbyEnterNotification>,
               VorqNotificationOf<VorqNotificationType::LobbyHost, LobbyHostNotification>,
               VorqNotificationOf<VorqNotificationType::LobbyKick, LobbyKickNotification>,
               VorqNotificationOf<VorqNotificationType::LobbyReady, LobbyReadyNotification>,
               VorqNotificationOf<VorqNotificationType::LobbyNotReady, LobbyNotReadyNotification>,
               VorqNotificationOf<VorqNotificationType::LobbyStart, LobbyStartNotification>,
               VorqNotificationOf<VorqNotificationType::LobbyInvite, LobbyInviteNotification>,
               VorqNotificationOf<VorqNotificationType::RejectInvite, LobbyRejectInviteNotification>,
               VorqNotificationOf<VorqNotificationType::MatchmakingSuccess, MatchmakingSuccessNotification>,
               VorqNotificationOf<VorqNotificationType::ELobbyUpdate, ELobbyUpdateNotification>,
               VorqNotificationOf<VorqNotificationType::ELobbyLeave, ELobbyLeaveNotification>,
               VorqNotificationOf<VorqNotificationType::ELobbyEnter, ELobbyEnterNotification>,
               VorqNotificationOf<VorqNotificationType::ELobbyClose, ELobbyCloseNotification>,
               VorqNotificationOf<VorqNotificationType::ELobbyKick, ELobbyKickNotification>,
               VorqNotificationOf<VorqNotificationType::ELobbyReady, ELobbyReadyNotification>,
               VorqNotificationOf<VorqNotificationType::ELobbyNotReady, ELobbyNotReadyNotification>,
               VorqNotificationOf<VorqNotificationType::ELobbyStart, ELobbyStartNotification>,
               VorqNotificationOf<VorqNotificationType::ELobbyAccountData, ELobbyAccountDataNotification>,
               VorqNotificationOf<VorqNotificationType::EMatchmakingSuccess, UnsupportedNotification>,
               VorqNotificationOf<VorqNotificationType::ELobbyNotice, ELobbyNoticeNotification>>;

namespace detail {

template <VorqNotificationType kType, class List>
struct FindNotification;

template <VorqNotificationType kType, class... Entries>
struct FindNotification<kType, std::tuple<Entries...>> {
    static constexpr std::size_t index = [] {
        std::size_t i = 0;
        (void)((Entries::type != kType && ++i) && ...);
        return i;
    }();
};

template <class List>
struct NotificationList;

template <class... Entries>
struct NotificationList<std::tuple<Entries...>> {
    static constexpr std::size_t kSize = sizeof...(Entries);

    /// Each member of the enumeration has exactly one entry.
    static constexpr bool isComplete() {
        for (const auto& member : engine::kEnumMembers<VorqNotificationType>) {
            if ((std::size_t(Entries::type == member.value) + ...) != 1) return false;
        }
        return kSize == engine::kEnumMembers<VorqNotificationType>.size();
    }
};

}  // namespace detail

static_assert(detail::NotificationList<VorqNotificationPayloads>::isComplete(),
              "Every notification type needs one entry in VorqNotificationPayloads");

/// Where a type sits in `VorqNotificationPayloads`.
template <VorqNotificationType kType>
inline constexpr std::size_t kNotificationIndex = detail::FindNotification<kType, VorqNotificationPayloads>::index;

/// The record that a type's payload reads into.
template <VorqNotificationType kType>
using VorqNotificationPayload =
    typename std::tuple_element_t<kNotificationIndex<kType>, VorqNotificationPayloads>::PayloadType;

}  // namespace kestrelfall
