#pragma once

#include <optional>
#include <string>
#include <vector>

#include "backend/sdk/login_response.h"
#include "backend/sdk/vorq_notifications.h"
#include "content/resources/resource_rules.h"
#include "content/resources/reward_entry.h"
#include "engine/core/event.h"

namespace kestrelfall {

enum class MailStatusType { Unread, Read, Claimed };
ENGINE_ENUM(MailStatusType, Unread, Read, Claimed)

struct Mail {
    int MailboxId = 0;
    std::string Title;
    std::string Message;
    std::string Status;  ///< A `MailStatusType` name.
    std::string Created;
    std::optional<RALList> Rewards;

    std::optional<DateTime> CreatedDate() const { return ParseUniversalTime(Created); }
    /// A text that names no status reads as `Unread`. Setting it changes only this record.
    MailStatusType MailStatus() const;
    void SetMailStatus(MailStatusType status);
    void MarkAsRead();
    void MarkAsClaimed() { SetMailStatus(MailStatusType::Claimed); }
    /// The rewards for what the player holds now, without those that are no reward; none without rewards.
    std::optional<RewardList> GetRewards() const;
};

struct MailBoxRequest : VorqRequest {
    int MailboxId = 0;
};

struct MailBoxResponse : VorqResponse {
    std::vector<Mail> Mails;
};

/// The player's mail: a badge flag set by the new-mail notification, and the calls of the mail screen.
struct MailBox {
    using NewMailEvent = engine::Event<>;

    static NewMailEvent& OnNewMailNotfication();

    static void GetMails(VorqResponseCallback<MailBoxResponse> response = {}, VorqErrorCallback error = {});
    static void Read(int mailBoxId, VorqResponseCallback<VorqResponse> response = {}, VorqErrorCallback error = {});
    /// The rewards arrive as resource notifications, not in the reply.
    static void Claim(int mailBoxId, VorqResponseCallback<VorqResponse> response = {}, VorqErrorCallback error = {});
    static void Delete(int mailBoxId, VorqResponseCallback<VorqResponse> response = {}, VorqErrorCallback error = {});

    static void Initialize();
    static void Dispose();
    static void OnNewMailNotifier(const NewMailNotification& notification);
    static bool CheckNewMailNotice();
    static void ClearNewMailNotice();
};

}  // namespace kestrelfall
