#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "backend/sdk/vorq_notifications.h"
#include "engine/core/event.h"
#include "engine/core/json.h"

namespace kestrelfall {

struct PingRequest : VorqRequest {
    int NotificationId = -1;
};

struct PingNotification {
    int NotificationId = 0;  ///< Increasing, per account.
    std::string Type;        ///< A member name of `VorqNotificationType`.
    engine::Json Data;       ///< The payload, whose members are the fields of the type's record.
};

struct PingResponse : VorqResponse {
    bool Pong = false;
    std::vector<PingNotification> Notifications;
};

/// The notification poll: one poll is out at a time, carrying the id of the last notification seen, and the next
/// leaves 2 s of game time after its reply or error, or longer while the backend cannot be reached (doubling up to
/// 16 s), so that a backend that is away is not called every two seconds. A run of failures shows one box. Each
/// notification goes to the notifier of its type.
struct VorqServerNotification {
    template <class T>
    using VorqNotifier = engine::Event<const T&>;
    /// A notifier for each entry of `VorqNotificationPayloads`, in its order.
    template <class List>
    struct NotifierSet;
    template <class... Entries>
    struct NotifierSet<std::tuple<Entries...>> {
        using Type = std::tuple<VorqNotifier<typename Entries::PayloadType>...>;
    };
    using NotifierTuple = NotifierSet<VorqNotificationPayloads>::Type;

    /// Where an esport role polls, and with what authorisation; none for the player's own.
    struct Role {
        const api::Endpoint* endpoint = nullptr;
        VorqHeaders authorization;
    };

    static void StartNotification();
    static void StopNotification();
    /// For a new sign-in, whose notifications are all new.
    static void ForgetDispatched();
    /// The poll now speaks for another identity, with a queue of its own: it starts again from its first
    /// notification, and what is still on its way for the old one is dropped.
    static void RestartForNewIdentity();
    /// The next poll leaves on the next frame rather than 2 s after the last reply.
    static void ScheduleInstantPingOnNextUpdate();

    static bool isLiveNotification();
    static int lastNotificationId();
    static float waitTime();

    static engine::Event<const PingResponse&>& NotificationReceivedEvent();
    /// Set by the esport lobby, whose marshal and observers poll on their own paths.
    static std::function<std::optional<Role>()>& RoleOfPoll();

    /// The notifier of one type, which services add their handlers to.
    template <VorqNotificationType kType>
    static VorqNotifier<VorqNotificationPayload<kType>>& On() {
        return std::get<kNotificationIndex<kType>>(Notifiers());
    }
    static auto& OnFriendRequestNotifier() { return On<VorqNotificationType::FriendRequest>(); }
    static auto& OnResourceUpdateNotifier() { return On<VorqNotificationType::ResourceUpdate>(); }
    static auto& OnNewMailNotifier() { return On<VorqNotificationType::NewMail>(); }
    static auto& OnLobbyPlayerDataNotifier() { return On<VorqNotificationType::LobbyPlayerData>(); }
    static auto& OnLobbyLeaveNotifier() { return On<VorqNotificationType::LobbyLeave>(); }
    static auto& OnLobbyEnterNotifier() { return On<VorqNotificationType::LobbyEnter>(); }
    static auto& OnLobbyHostNotifier() { return On<VorqNotificationType::LobbyHost>(); }
    static auto& OnLobbyKickNotifier() { return On<VorqNotificationType::LobbyKick>(); }
    static auto& OnLobbyReadyNotifier() { return On<VorqNotificationType::LobbyReady>(); }
    static auto& OnLobbyNotReadyNotifier() { return On<VorqNotificationType::LobbyNotReady>(); }
    static auto& OnLobbyStartNotifier() { return On<VorqNotificationType::LobbyStart>(); }
    static auto& OnLobbyInviteNotifier() { return On<VorqNotificationType::LobbyInvite>(); }
    static auto& OnLobbyRejectInviteNotifier() { return On<VorqNotificationType::RejectInvite>(); }
    static auto& OnMatchmakingSuccessNotifier() { return On<VorqNotificationType::MatchmakingSuccess>(); }
    static auto& OnELobbyPlayerDataNotifier() { return On<VorqNotificationType::ELobbyAccountData>(); }
    static auto& OnELobbyLeaveNotifier() { return On<VorqNotificationType::ELobbyLeave>(); }
    static auto& OnELobbyEnterNotifier() { return On<VorqNotificationType::ELobbyEnter>(); }
    static auto& OnELobbyKickNotifier() { return On<VorqNotificationType::ELobbyKick>(); }
    static auto& OnELobbyReadyNotifier() { return On<VorqNotificationType::ELobbyReady>(); }
    static auto& OnELobbyNotReadyNotifier() { return On<VorqNotificationType::ELobbyNotReady>(); }
    static auto& OnELobbyStartNotifier() { return On<VorqNotificationType::ELobbyStart>(); }
    static auto& OnELobbyCloseNotifier() { return On<VorqNotificationType::ELobbyClose>(); }
    static auto& OnELobbyUpdateNotifier() { return On<VorqNotificationType::ELobbyUpdate>(); }
    static auto& OnELobbyNoticeNotifier() { return On<VorqNotificationType::ELobbyNotice>(); }

    /// For the poll's own reply.
    static void ReceivedNotification(const PingResponse& reply);

    /// Where the client's payload records do not read what the schema says each type carries, a line for each type;
    /// a type that the client reads into nothing must be one that the host never sends. Under test it stops at the
    /// first start of polling when there is any.
    static std::vector<std::string> PayloadRecordMismatches();

private:
    static NotifierTuple& Notifiers();
    static void UpdateNotification();
    static void Ping();
    static void QueueNextPing();
};

}  // namespace kestrelfall
