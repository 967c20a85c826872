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

    /// Where an esport role polls, and with what authorisation; none for the player's own.
    struct Role {
        std::string path;
        VorqHeaders authorization;
    };

    static void StartNotification();
    static void StopNotification();
    /// For a new sign-in, whose notifications are all new.
    static void ForgetDispatched();
    /// The next poll leaves on the next frame rather than 2 s after the last reply.
    static void ScheduleInstantPingOnNextUpdate();

    static bool isLiveNotification();
    static int lastNotificationId();
    static float waitTime();

    static engine::Event<const PingResponse&>& NotificationReceivedEvent();
    /// Set by the esport lobby, whose marshal and observers poll on their own paths.
    static std::function<std::optional<Role>()>& RoleOfPoll();

    static VorqNotifier<FriendRequestNotification>& OnFriendRequestNotifier();
    static VorqNotifier<ResourceUpdateNotification>& OnResourceUpdateNotifier();
    static VorqNotifier<NewMailNotification>& OnNewMailNotifier();
    static VorqNotifier<LobbyPlayerDataNotification>& OnLobbyPlayerDataNotifier();
    static VorqNotifier<LobbyLeaveNotification>& OnLobbyLeaveNotifier();
    static VorqNotifier<LobbyEnterNotification>& OnLobbyEnterNotifier();
    static VorqNotifier<LobbyHostNotification>& OnLobbyHostNotifier();
    static VorqNotifier<LobbyKickNotification>& OnLobbyKickNotifier();
    static VorqNotifier<LobbyReadyNotification>& OnLobbyReadyNotifier();
    static VorqNotifier<LobbyNotReadyNotification>& OnLobbyNotReadyNotifier();
    static VorqNotifier<LobbyStartNotification>& OnLobbyStartNotifier();
    static VorqNotifier<LobbyInviteNotification>& OnLobbyInviteNotifier();
    static VorqNotifier<LobbyRejectInviteNotification>& OnLobbyRejectInviteNotifier();
    static VorqNotifier<MatchmakingSuccessNotification>& OnMatchmakingSuccessNotifier();
    static VorqNotifier<ELobbyAccountDataNotification>& OnELobbyPlayerDataNotifier();
    static VorqNotifier<ELobbyLeaveNotification>& OnELobbyLeaveNotifier();
    static VorqNotifier<ELobbyEnterNotification>& OnELobbyEnterNotifier();
    static VorqNotifier<ELobbyKickNotification>& OnELobbyKickNotifier();
    static VorqNotifier<ELobbyReadyNotification>& OnELobbyReadyNotifier();
    static VorqNotifier<ELobbyNotReadyNotification>& OnELobbyNotReadyNotifier();
    static VorqNotifier<ELobbyStartNotification>& OnELobbyStartNotifier();
    static VorqNotifier<ELobbyCloseNotification>& OnELobbyCloseNotifier();
    static VorqNotifier<ELobbyUpdateNotification>& OnELobbyUpdateNotifier();

    /// For the poll's own reply.
    static void ReceivedNotification(const PingResponse& reply);

private:
    static void UpdateNotification();
    static void Ping();
    static void QueueNextPing();
};

}  // namespace kestrelfall
