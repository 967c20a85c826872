#include "hosting/backend/mail/mailbox.h"

#include <fmt/chrono.h>
#include <fmt/core.h>

#include <algorithm>
#include <optional>

#include "backendschema/endpoints.h"
#include "engine/core/data_error.h"
#include "hosting/backend/client_api/notifications.h"
#include "hosting/backend/economy/progression.h"
#include "hosting/backend/economy/resources.h"
#include "hosting/backend/economy/rules.h"
#include "hosting/backend/store/database.h"

namespace kestrelfall::backend {
namespace {

using engine::Json;

constexpr std::string_view kStatusNames[] = {"Unread", "Read", "Claimed"};

http::Refusal Missing() { return Refuse(Code::NotFound, "There is no such mail"); }

Json ToJson(const StoredMail& stored) {
    Json mail(
        Json::Object{{"MailboxId", stored.id},
                     {"Title", stored.title},
                     {"Message", stored.message},
                     {"Status", std::string(kStatusNames[std::clamp<std::int64_t>(std::int64_t(stored.status), 0, 2)])},
                     {"Created", fmt::format("{:%Y-%m-%dT%H:%M:%S}Z", fmt::gmtime(std::time_t(stored.created)))}});
    if (stored.rewards) mail.Set("Rewards", Json::Parse(*stored.rewards));
    return mail;
}

}  // namespace

Mailbox::Mailbox(ClientApi& api, Resources& resources, Progression& progression)
    : _api(api), _store(api.database()), _resources(resources), _progression(progression) {}

std::int64_t Mailbox::Send(Database& database, std::int64_t accountId, std::string_view title, std::string_view message,
                           const Json& rewards, std::int64_t now) {
    if (title.empty() || title.size() > kMaxTitleBytes || message.size() > kMaxMessageBytes)
        throw engine::DataError(fmt::format("A mail has a title of 1 to {} bytes and a message of at most {}",
                                            kMaxTitleBytes, kMaxMessageBytes));
    if (!rewards.isNull()) {
        if (!rewards.isArray() || rewards.items().size() > kMaxRewards)
            throw engine::DataError(fmt::format("A mail's rewards are a list of at most {} rules", kMaxRewards));
        for (const Json& rule : rewards.items())
            if (!rules::IsWellFormed(rule)) throw engine::DataError("A reward is no rule: " + rule.Dump());
    }
    std::optional<std::string> rewardsText;
    if (!rewards.isNull()) rewardsText = rewards.Dump();
    Database::Transaction transaction(database);
    const std::int64_t id = MailStore(database).Add(accountId, title, message, rewardsText, now, kMaxMails);
    Notifications::QueueInto(database, accountId, Notice::NewMail, Json(Json::Object()));
    transaction.Commit();
    return id;
}

void Mailbox::AddRoutes() {
    static constexpr Route<Mailbox> kRoutes[] = {
        {api::kMailbox, &Mailbox::List},
        {api::kReadMail, &Mailbox::Read},
        {api::kClaimMail, &Mailbox::Claim},
        {api::kDeleteMail, &Mailbox::Delete},
    };
    backend::AddRoutes(_api, *this, kRoutes);
}

Reply Mailbox::List(Call& call) {
    Json::Array mails;
    for (const StoredMail& mail : _store.Newest(call.accountId, kMaxMails)) mails.push_back(ToJson(mail));
    return Json(Json::Object{{"Mails", std::move(mails)}});
}

// Only the owner's mails are found: another's id reads as none.
Reply Mailbox::Read(Call& call) {
    const std::int64_t mail = call.Int("MailboxId");
    if (!_store.StatusOf(mail, call.accountId)) return Missing();
    _store.SetStatus(mail, MailStatus::Unread, MailStatus::Read);
    return EmptyReply();
}

Reply Mailbox::Claim(Call& call) {
    const std::int64_t mail = call.Int("MailboxId");
    Database::Transaction transaction(_api.database());
    const std::optional<MailStatus> status = _store.StatusOf(mail, call.accountId);
    if (!status) return Missing();
    if (*status == MailStatus::Claimed)
        return Refuse(Code::AlreadyClaimed, "The rewards of this mail were claimed already");
    if (const auto rewards = _store.RewardsOf(mail); rewards && !GiveRewards(call, *rewards))
        return Refuse(Code::InsufficientResources, "These rewards cannot be given to you now");
    _store.SetStatus(mail, MailStatus::Claimed);
    transaction.Commit();
    return EmptyReply();
}

bool Mailbox::GiveRewards(const Call& call, const std::string& rewards) {
    const Json rules = Json::Parse(rewards);
    for (const Json& rule : rules.items()) {
        const auto adjustment = rules::Evaluate(
            rule, [&](std::string_view id) { return _resources.Quantity(call.accountId, id); }, call.now);
        if (!adjustment || adjustment->amount == 0 ||
            _resources.IsSecondCopy(call.accountId, adjustment->resourceId, adjustment->type, adjustment->amount))
            continue;
        if (!_progression.Adjust(call.accountId, adjustment->resourceId, adjustment->type, adjustment->amount))
            return false;
    }
    return true;
}

Reply Mailbox::Delete(Call& call) {
    if (!_store.Remove(call.Int("MailboxId"), call.accountId)) return Missing();
    return EmptyReply();
}

}  // namespace kestrelfall::backend
