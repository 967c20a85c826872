/*
 * Polls the backend for notifications and hands each one, as a typed record, to the notifier of
 * its type. StartNotification hooks UpdateNotification to the manager's frame and sends the first
 * poll; each accepted reply or error queues the next, which a later frame sends once the wait is
 * over. The state shared by these steps lives in `polling`: one id tells the backend what has
 * arrived, another keeps a notification from being handed out twice, and an identity counter shuts
 * out replies meant for an earlier player.
 */
#include "backend/sdk/vorq_server_notification.h"

#include <array>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <optional>
#include <utility>

#include "backend/sdk/vorq_debug.h"
#include "backend/sdk/vorq_manager.h"
#include "backendschema/endpoints.h"
#include "engine/core/clock.h"
#include "engine/core/data_error.h"
#include "engine/core/global.h"
#include "engine/core/json_data.h"
#include "engine/core/log.h"

namespace kestrelfall {

ENGINE_TYPE(PingRequest, VorqRequest) { type.Field("NotificationId", &PingRequest::NotificationId); }

// The records from here on name the JSON members that DispatchTo reads into each payload, and
// PayloadRecordMismatches compares the same names with the backend's schema. A renamed member
// therefore has to change here too.
ENGINE_TYPE(FriendRequestNotification, VorqNotification) {
    type.Field("AccountId", &FriendRequestNotification::AccountId);
    type.Field("DisplayName", &FriendRequestNotification::DisplayName);
}
ENGINE_TYPE(NewMailNotification, VorqNotification) {}
ENGINE_TYPE(ResourceUpdateNotification, VorqNotification) {
    type.Field("ResourceId", &ResourceUpdateNotification::ResourceId);
    type.Field("Original", &ResourceUpdateNotification::Original);
    type.Field("Adjustment", &ResourceUpdateNotification::Adjustment);
    type.Field("Final", &ResourceUpdateNotification::Final);
}
ENGINE_TYPE(LobbyAssetData) {
    type.Field("ResourceId", &LobbyAssetData::ResourceId);
    type.Field("Quantity", &LobbyAssetData::Quantity);
}
ENGINE_TYPE(LobbyPlayerData) {
    type.Field("Asset", &LobbyPlayerData::Asset);
    type.Field("Config", &LobbyPlayerData::Config);
}
ENGINE_TYPE(LobbyPlayerDataNotification, VorqNotification) {
    type.Field("LobbyId", &LobbyPlayerDataNotification::LobbyId);
    type.Field("PlayerId", &LobbyPlayerDataNotification::PlayerId);
    type.Field("PlayerName", &LobbyPlayerDataNotification::PlayerName);
    type.Field("PlayerData", &LobbyPlayerDataNotification::PlayerData);
}
ENGINE_TYPE(LobbyPlayerNotification, VorqNotification) { type.Field("PlayerId", &LobbyPlayerNotification::PlayerId); }
// The empty records add no member of their own and take PlayerId from their base. They stay
// separate types so that each notification keeps its own payload type.
ENGINE_TYPE(LobbyLeaveNotification, LobbyPlayerNotification) {}
ENGINE_TYPE(LobbyKickNotification, LobbyPlayerNotification) {}
ENGINE_TYPE(LobbyReadyNotification, LobbyPlayerNotification) {}
ENGINE_TYPE(LobbyNotReadyNotification, LobbyPlayerNotification) {}
ENGINE_TYPE(LobbyEnterNotification, VorqNotification) {
    type.Field("LobbyId", &LobbyEnterNotification::LobbyId);
    type.Field("PlayerId", &LobbyEnterNotification::PlayerId);
}
ENGINE_TYPE(LobbyHostNotification, LobbyEnterNotification) {}
ENGINE_TYPE(LobbyStartNotification, VorqNotification) { type.Field("LobbyId", &LobbyStartNotification::LobbyId); }
ENGINE_TYPE(LobbyInviteNotification, VorqNotification) {
    type.Field("LobbyId", &LobbyInviteNotification::LobbyId);
    type.Field("LobbyTicket", &LobbyInviteNotification::LobbyTicket);
    type.Field("Invitor", &LobbyInviteNotification::Invitor);
    type.Field("InvitorName", &LobbyInviteNotification::InvitorName);
}
ENGINE_TYPE(LobbyRejectInviteNotification, VorqNotification) {
    type.Field("PlayerId", &LobbyRejectInviteNotification::PlayerId);
    type.Field("Reason", &LobbyRejectInviteNotification::Reason);
}
ENGINE_TYPE(MatchmakingSuccessNotification, VorqNotification) {
    type.Field("RoomId", &MatchmakingSuccessNotification::RoomId);
    type.Field("Password", &MatchmakingSuccessNotification::Password);
    type.Field("Token", &MatchmakingSuccessNotification::Token);
}
ENGINE_TYPE(ELobbyUpdateNotification, VorqNotification) {
    type.Field("AccountId", &ELobbyUpdateNotification::AccountId);
    type.Field("Name", &ELobbyUpdateNotification::Name);
    type.Field("Score", &ELobbyUpdateNotification::Score);
    type.Field("PlayerData", &ELobbyUpdateNotification::PlayerData);
}
ENGINE_TYPE(ELobbyAccountNotification, VorqNotification) {
    type.Field("AccountId", &ELobbyAccountNotification::AccountId);
}
ENGINE_TYPE(ELobbyLeaveNotification, ELobbyAccountNotification) {}
ENGINE_TYPE(ELobbyEnterNotification, ELobbyAccountNotification) {}
ENGINE_TYPE(ELobbyKickNotification, ELobbyAccountNotification) {}
ENGINE_TYPE(ELobbyReadyNotification, ELobbyAccountNotification) {}
ENGINE_TYPE(ELobbyNotReadyNotification, ELobbyAccountNotification) {}
ENGINE_TYPE(ELobbyCloseNotification, VorqNotification) { type.Field("LobbyId", &ELobbyCloseNotification::LobbyId); }
ENGINE_TYPE(ELobbyNoticeNotification, VorqNotification) {
    type.Field("LobbyId", &ELobbyNoticeNotification::LobbyId);
    type.Field("Message", &ELobbyNoticeNotification::Message);
}

ENGINE_TYPE(ELobbyStartNotification, VorqNotification) {
    type.Field("LobbyId", &ELobbyStartNotification::LobbyId);
    type.Field("RoomId", &ELobbyStartNotification::RoomId);
    type.Field("Password", &ELobbyStartNotification::Password);
    type.Field("Token", &ELobbyStartNotification::Token);
}
// OnPlayerInfoUpdated is not listed, as it is an event and no data. Reading a participant fills
// the members directly, without SetReady or UpdatePlayerDisplayName, which raise it.
ENGINE_TYPE(ELobbyPlayer) {
    type.Field("Id", &ELobbyPlayer::Id);
    type.Field("Type", &ELobbyPlayer::Type);
    type.Field("DisplayName", &ELobbyPlayer::DisplayName);
    type.Field("Ready", &ELobbyPlayer::Ready);
    type.Field("PlayerData", &ELobbyPlayer::PlayerData);
    type.Field("IsOnline", &ELobbyPlayer::IsOnline);
    type.Field("LastPing", &ELobbyPlayer::LastPing);
}
ENGINE_TYPE(ELobbyAccountDataNotification, VorqNotification) {
    type.Field("AccountId", &ELobbyAccountDataNotification::AccountId);
    type.Field("AccountData", &ELobbyAccountDataNotification::AccountData);
}

namespace {

constexpr std::string_view kTag = "ServerNotification";

// StartNotification resets the ids and failures of a run, but leaves `lastDispatchedId` and
// `identity`, which have to outlast a stop and a new start.
struct Polling {
    bool isLiveNotification = false;
    // The id last received, sent with the next poll; 0 after a start or a stop.
    int lastNotificationId = 0;
    /// The newest id that was handed out in this session. A poll from id 0 after a stop gets again what was handed
    /// out but not yet acknowledged, and that is not handed out twice.
    int lastDispatchedId = 0;
    /// Counts the identities that the poll has spoken for; a reply for an earlier one is dropped.
    int identity = 0;
    // Seconds between polls while the backend answers; NextWait stretches it when nobody does.
    float waitTime = 2.0f;
    /// Polls in a row that found nobody to answer. Each doubles the wait, so that a lost host is not called every two
    /// seconds; any answer, a refusal too, ends the run.
    int unreachablePolls = 0;
    /// The status of the failures since the last reply (0: no answer). Only the first failure of a run of one status
    /// tells the player: the polls after it would otherwise bring its box back as soon as it is closed.
    std::optional<std::int64_t> failingStatus;
    // The game time from which the wait counts; kLongAgo makes the next poll due at once.
    float lastIntervalTime = 0.0f;
    // True from an answer until the next poll is sent, so frames in between do not send a second
    // poll while one is under way.
    bool isQueueNextPing = false;
    // Remembers a wish for an instant poll until QueueNextPing uses it up.
    bool startNextPingInstantly = false;
    engine::Event<const PingResponse&> notificationReceived;
    // Asked before every poll. When unset, or when it gives none, the poll goes to the ordinary
    // ping endpoint.
    std::function<std::optional<VorqServerNotification::Role>()> roleOfPoll;
};
engine::Global<Polling> polling;

engine::Global<VorqServerNotification::NotifierTuple> notifiers;

/// "At once", also in the first seconds of game time.
constexpr float kLongAgo = std::numeric_limits<float>::lowest();
/// Seconds: the longest wait between polls while the backend fails, so that it is found again soon once it is back.
constexpr float kLongestWaitAfterFailures = 16.0f;

float NextWait(const Polling& state) {
    if (state.unreachablePolls == 0) return state.waitTime;
    // With a wait of 2 seconds, one unanswered poll gives 4, two give 8 and three give 16. The
    // exponent stops at 8, which keeps the product bounded however long the host is away.
    const float doubled = state.waitTime * std::exp2(static_cast<float>(std::min(state.unreachablePolls, 8)));
    // The limit is never below the normal wait: at 2 seconds a fourth failure would give 32 and is
    // cut to 16, while a normal wait of 20 stays 20.
    return std::min(doubled, std::max(state.waitTime, kLongestWaitAfterFailures));
}

using Dispatch = void (*)(const engine::Json& data);

/// Reads the payload only when someone listens.
template <class Entry>
void DispatchTo(const engine::Json& data) {
    auto& notifier = std::get<kNotificationIndex<Entry::type>>(*notifiers);
    if (!notifier.hasHandlers()) return;
    typename Entry::PayloadType payload;
    engine::ReadJson(data, engine::Reflect(payload), engine::JsonReader::Strictness::Lenient);
    notifier.Raise(payload);
}

/// By the value of each type; none for a type that this client does not act on.
template <class... Entries>
constexpr auto DispatchesOf(std::tuple<Entries...>) {
    // Indexed by the enumeration's value, not by the place in the list, so the values must run
    // from 0 without gaps. As the table is built at compile time, a value beyond its end fails the
    // build.
    std::array<Dispatch, sizeof...(Entries)> dispatches{};
    ((dispatches[std::size_t(Entries::type)] =
          std::is_same_v<typename Entries::PayloadType, UnsupportedNotification> ? nullptr : &DispatchTo<Entries>),
     ...);
    return dispatches;
}
constexpr auto kDispatches = DispatchesOf(VorqNotificationPayloads());

// Gives one text for each entry whose record does not fit the schema, and an empty list when all
// fit.
template <class... Entries>
std::vector<std::string> PayloadRecordMismatchesOf(std::tuple<Entries...>) {
    std::vector<std::string> found;
    // The parameter serves only to carry the entry's type into the lambda.
    const auto check = [&]<class Entry>(Entry) {
        const api::Notification& schema = api::NotificationOf(Entry::type);
        std::string mismatch;
        if constexpr (std::is_same_v<typename Entry::PayloadType, UnsupportedNotification>) {
            // Having no payload is right only for a type that the host never sends.
            if (schema.isSent) mismatch = "the host sends it, and this client reads it into nothing";
        } else {
            mismatch = api::MismatchOf(schema.payload, engine::TypeOf<typename Entry::PayloadType>());
        }
        if (!mismatch.empty()) found.push_back(fmt::format("{}: {}", NotificationName(Entry::type), mismatch));
    };
    (check(Entries()), ...);
    return found;
}

/// Under test, a payload record that does not read its type's payload is a fault of the client's, and stops it.
void CheckPayloadRecords() {
    if (!api::checksRecords) return;
    // The static's initialiser runs once in the process, so later starts skip the comparison.
    static const bool isChecked = [] {
        const std::vector<std::string> mismatches = VorqServerNotification::PayloadRecordMismatches();
        // Every mismatch is logged before the abort, so one run shows them all.
        for (const std::string& mismatch : mismatches) engine::log::Error("A payload record is wrong: {}", mismatch);
        if (!mismatches.empty()) std::abort();
        return true;
    }();
    (void)isChecked;
}

/// None for a body that is no poll reply.
std::optional<PingResponse> ReadPingResponse(const std::string& body) {
    PingResponse reply;
    // An empty body counts as a reply without notifications, so the poll simply goes on.
    if (body.empty()) return reply;
    try {
        const engine::Json json = engine::Json::Parse(body);
        if (!json.isObject()) return std::nullopt;
        if (const engine::Json* pong = json.Find("Pong"); pong && pong->isBool()) reply.Pong = pong->AsBool();
        const engine::Json* list = json.Find("Notifications");
        // A missing or null list is likewise a valid reply with nothing in it.
        if (!list || list->isNull()) return reply;
        for (const engine::Json& item : list->items()) {
            PingNotification& notification = reply.Notifications.emplace_back();
            notification.NotificationId = static_cast<int>(item["NotificationId"].AsInt());
            // An item without a readable type is still kept, so its id is acknowledged with the
            // rest instead of the whole reply being refused.
            if (const engine::Json* type = item.Find("Type"); type && type->isString()) {
                notification.Type = type->AsString();
            }
            // Kept as raw JSON, because its shape depends on the type; DispatchTo reads it later.
            notification.Data = item["Data"];
        }
        return reply;
    } catch (const engine::DataError&) {
        // Items read before the error are dropped too: none of them is dispatched, and the last
        // received id does not move.
        return std::nullopt;
    }
}

}  // namespace

// Data is not listed, since its members differ by type and are checked through the payload records
// instead.
ENGINE_TYPE(PingNotification) {
    type.Field("NotificationId", &PingNotification::NotificationId);
    type.Field("Type", &PingNotification::Type);
}
// Read by hand, for its payloads; its fields say what it reads, for the check against the poll's reply record.
ENGINE_TYPE(PingResponse, VorqResponse) {
    type.Field("Pong", &PingResponse::Pong);
    type.Field("Notifications", &PingResponse::Notifications);
}

bool VorqServerNotification::isLiveNotification() { return polling->isLiveNotification; }
int VorqServerNotification::lastNotificationId() { return polling->lastNotificationId; }
float VorqServerNotification::waitTime() { return polling->waitTime; }

engine::Event<const PingResponse&>& VorqServerNotification::NotificationReceivedEvent() {
    return polling->notificationReceived;
}

// Returned by reference, so that whoever polls in a role can install the function or clear it.
std::function<std::optional<VorqServerNotification::Role>()>& VorqServerNotification::RoleOfPoll() {
    return polling->roleOfPoll;
}

VorqServerNotification::NotifierTuple& VorqServerNotification::Notifiers() { return *notifiers; }

std::vector<std::string> VorqServerNotification::PayloadRecordMismatches() {
    return PayloadRecordMismatchesOf(VorqNotificationPayloads());
}

void VorqServerNotification::StartNotification() {
    CheckPayloadRecords();
    if (VorqManager* manager = VorqManager::registered()) {
        // Removed before it is added, so a restart leaves one handler and not two. Without a
        // manager the first poll is still sent, but no frame sends the next.
        manager->OnUpdate.Remove(&UpdateNotification);
        manager->OnUpdate.Add(&UpdateNotification);
    }
    polling->isLiveNotification = true;
    polling->lastNotificationId = 0;
    polling->unreachablePolls = 0;
    // Forgotten, so that the first failure of the new run is reported even if it has the status of
    // the last one.
    polling->failingStatus.reset();
    Ping();
}

// Ids up to the last dispatched one are skipped, so a new session must begin at 0: with 40 left
// over, its notifications 1 to 40 would never be handed out.
void VorqServerNotification::ForgetDispatched() { polling->lastDispatchedId = 0; }

void VorqServerNotification::RestartForNewIdentity() {
    // Raised before the restart, so a poll still under way carries the old number and its reply or
    // error is ignored, while the new poll captures the new one.
    ++polling->identity;
    ForgetDispatched();
    // A stopped poll stays stopped; the next start then speaks for the new identity.
    if (polling->isLiveNotification) StartNotification();
}

// Keeps `lastDispatchedId`, so a start within the same session does not repeat what was handed
// out.
void VorqServerNotification::StopNotification() {
    if (VorqManager* manager = VorqManager::registered()) manager->OnUpdate.Remove(&UpdateNotification);
    polling->isLiveNotification = false;
    polling->lastNotificationId = 0;
}

// The time serves a poll that is already queued. The flag serves one under way, whose answer would
// otherwise set the time anew in QueueNextPing and bring back the full wait.
void VorqServerNotification::ScheduleInstantPingOnNextUpdate() {
    polling->lastIntervalTime = kLongAgo;
    polling->startNextPingInstantly = true;
}

void VorqServerNotification::UpdateNotification() {
    const Polling& state = *polling;
    // With kLongAgo the difference is about the largest float, which exceeds any wait that
    // NextWait returns.
    if (state.isLiveNotification && state.isQueueNextPing &&
        engine::Clock::time() - state.lastIntervalTime > NextWait(state)) {
        Ping();
    }
}

void VorqServerNotification::Ping() {
    const bool isLog = VorqManager::useServerNotificationLog();
    if (isLog) VorqDebug::Log("Ping", true);
    // Cleared before the call goes out, so UpdateNotification stays idle until an answer queues
    // the next poll.
    polling->isQueueNextPing = false;

    auto request = std::make_shared<PingRequest>();
    request->NotificationId = polling->lastNotificationId;
    // Asked anew each time, so a change of role takes effect with the next poll, in the
    // authorization and the endpoint together.
    const std::optional<Role> role = polling->roleOfPoll ? polling->roleOfPoll() : std::nullopt;
    VorqHeader header(HttpMethod::POST, request, role ? std::optional(role->authorization) : std::nullopt);
    header.IsLog = isLog;
    // The identity is captured by value when the poll is sent and compared with the current one
    // when the reply arrives.
    const auto onReply = [identity = polling->identity](const std::string& body, const VorqCustomData&) {
        if (identity != polling->identity) return true;  // Whose poll this was has gone; the new one polls itself.
        std::optional<PingResponse> reply = ReadPingResponse(body);
        // Reports the body as unreadable, and neither the ids nor the notifiers are touched.
        if (!reply) return false;
        ReceivedNotification(*reply);
        return true;
    };
    const VorqErrorCallback onError = [identity = polling->identity](const VorqError& error) {
        // A reply for an identity that the poll no longer speaks for is dropped.
        if (identity != polling->identity) return;
        Polling& state = *polling;
        // The exchange stores the new status and gives back the previous one. For failures of 0,
        // 0, 500 and 500 in a row, only the first and the third are reported.
        if (std::exchange(state.failingStatus, error.httpCode) != error.httpCode) {
            VorqManager::ReportErrorCallback(error);
        }
        // Only a missing answer lengthens the wait; a 500 shows that the host is there and returns
        // to the normal pace.
        state.unreachablePolls = error.httpCode == 0 ? state.unreachablePolls + 1 : 0;
        // A failure does not end the polling.
        QueueNextPing();
    };
    const api::Endpoint& endpoint = role ? *role->endpoint : api::kPing;
    VorqWebRequest::CheckReplyRecord(endpoint, engine::TypeOf<PingResponse>());
    VorqWebRequest::MakeRawAPICall(endpoint, std::move(header), onReply, onError);
}

void VorqServerNotification::ReceivedNotification(const PingResponse& reply) {
    polling->unreachablePolls = 0;
    // Tests whether a status was stored, not its value, so a run of unanswered polls, stored as 0,
    // is also logged as over.
    if (std::exchange(polling->failingStatus, std::nullopt)) VorqDebug::Log("The backend answers again", false, kTag);
    // Listeners here get the reply whole, before the typed notifiers and including what was
    // already dispatched.
    polling->notificationReceived.Raise(reply);
    for (const PingNotification& notification : reply.Notifications) {
        // Moves on even for an item that is skipped or fails below, so the next poll acknowledges
        // it all the same.
        polling->lastNotificationId = notification.NotificationId;
        // Relies on ids that rise within a session. If 7 was the last one handed out and a poll
        // from 0 brings 6, 7 and 8, only 8 goes on.
        if (notification.NotificationId <= polling->lastDispatchedId) continue;
        // Marked before the handlers run, so a notification whose handler throws is not tried
        // again.
        polling->lastDispatchedId = notification.NotificationId;
        // Names the type alone, since payloads may hold passwords, tokens and tickets.
        engine::log::Info("Notification received : {}", notification.Type);
        const auto type = engine::ParseEnum<VorqNotificationType>(notification.Type);
        // A name outside the enumeration and a type without a dispatch both end as null and take
        // the warning branch.
        const Dispatch dispatch = type ? kDispatches[static_cast<std::size_t>(*type)] : nullptr;
        if (dispatch) {
            try {
                dispatch(notification.Data);
            } catch (const std::exception& failure) {
                // One bad payload or handler costs its own notification, and polling goes on.
                VorqDebug::LogError(fmt::format("Notification {} failed: {}", notification.Type, failure.what()), false,
                                    kTag);
            }
        } else {
            VorqDebug::LogWarning("Not supported type: " + notification.Type, true, kTag);
        }
    }
    // Queued after the handlers have run, so the wait counts from the end of the work.
    QueueNextPing();
}

void VorqServerNotification::QueueNextPing() {
    Polling& state = *polling;
    state.isQueueNextPing = true;
    // Uses the wish up, so that only this one wait is skipped and the usual pace returns after it.
    if (state.startNextPingInstantly) {
        state.lastIntervalTime = kLongAgo;
        state.startNextPingInstantly = false;
    } else {
        state.lastIntervalTime = engine::Clock::time();
    }
}

}  // namespace kestrelfall
