#include "backend/sdk/mail_box.h"

#include "backend/sdk/vorq_debug.h"
#include "backend/sdk/vorq_manager.h"
#include "backend/sdk/vorq_server_notification.h"
#include "backendschema/endpoints.h"
#include "content/resources/player_resources_game_data_map.h"
#include "engine/core/global.h"

namespace kestrelfall {

ENGINE_TYPE(Mail) {
    type.Field("MailboxId", &Mail::MailboxId);
    type.Field("Title", &Mail::Title);
    type.Field("Message", &Mail::Message);
    type.Field("Status", &Mail::Status);
    type.Field("Created", &Mail::Created);
    type.Field("Rewards", &Mail::Rewards);
}
ENGINE_TYPE(MailBoxRequest, VorqRequest) { type.Field("MailboxId", &MailBoxRequest::MailboxId); }
ENGINE_TYPE(MailBoxResponse, VorqResponse) { type.Field("Mails", &MailBoxResponse::Mails); }

namespace {

constexpr std::string_view kTag = "MailBox";

struct Notice {
    bool isNewMailNotice = false;
    MailBox::NewMailEvent newMail;
};
engine::Global<Notice> notice;

void PostAboutMail(const api::Endpoint& endpoint, std::string_view log, int mailBoxId,
                   VorqResponseCallback<VorqResponse> response, VorqErrorCallback error) {
    VorqDebug::Log(log);
    auto request = std::make_shared<MailBoxRequest>();
    request->MailboxId = mailBoxId;
    VorqManager::MakeAPICall<VorqResponse>(endpoint, VorqHeader(HttpMethod::POST, request), std::move(response),
                                           VorqError::StandardErrorCallback(std::move(error)));
}

}  // namespace

MailStatusType Mail::MailStatus() const {
    return engine::ParseEnum<MailStatusType>(Status).value_or(MailStatusType::Unread);
}

void Mail::SetMailStatus(MailStatusType status) { Status = engine::EnumName(status); }

void Mail::MarkAsRead() {
    if (MailStatus() == MailStatusType::Unread) SetMailStatus(MailStatusType::Read);
}

std::optional<RewardList> Mail::GetRewards() const {
    if (!Rewards) return std::nullopt;
    RewardList rewards;
    for (const RAL& rule : *Rewards) {
        if (auto reward = PlayerResourcesRewardConverter::Convert(RAL::Parse(&rule, false))) {
            rewards.push_back(std::move(reward));
        }
    }
    return rewards;
}

MailBox::NewMailEvent& MailBox::OnNewMailNotfication() { return notice->newMail; }

void MailBox::GetMails(VorqResponseCallback<MailBoxResponse> response, VorqErrorCallback error) {
    VorqDebug::Log("Get Mails List");
    VorqManager::MakeAPICall<MailBoxResponse>(api::kMailbox,
                                              VorqHeader(HttpMethod::GET, std::make_shared<VorqRequest>()),
                                              std::move(response), VorqError::StandardErrorCallback(std::move(error)));
}

void MailBox::Read(int mailBoxId, VorqResponseCallback<VorqResponse> response, VorqErrorCallback error) {
    PostAboutMail(api::kReadMail, "Read Mail", mailBoxId, std::move(response), std::move(error));
}

void MailBox::Claim(int mailBoxId, VorqResponseCallback<VorqResponse> response, VorqErrorCallback error) {
    PostAboutMail(api::kClaimMail, "Claim Mail Reward", mailBoxId, std::move(response), std::move(error));
}

void MailBox::Delete(int mailBoxId, VorqResponseCallback<VorqResponse> response, VorqErrorCallback error) {
    PostAboutMail(api::kDeleteMail, "Delete Mail", mailBoxId, std::move(response), std::move(error));
}

void MailBox::Initialize() {
    notice->isNewMailNotice = false;
    auto& notifier = VorqServerNotification::OnNewMailNotifier();
    notifier.Remove(&OnNewMailNotifier);
    notifier.Add(&OnNewMailNotifier);
}

void MailBox::Dispose() {
    notice->isNewMailNotice = false;
    VorqServerNotification::OnNewMailNotifier().Remove(&OnNewMailNotifier);
}

void MailBox::OnNewMailNotifier(const NewMailNotification&) {
    notice->isNewMailNotice = true;
    VorqDebug::Log("OnNewMailNotifier", false, kTag);
    notice->newMail.Raise();
}

bool MailBox::CheckNewMailNotice() {
    VorqDebug::Log("Check New Mail Notice", false, kTag);
    return notice->isNewMailNotice;
}

void MailBox::ClearNewMailNotice() { notice->isNewMailNotice = false; }

}  // namespace kestrelfall
