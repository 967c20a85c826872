#include "hosting/backend/mail/mailbox.h"

#include <fmt/chrono.h>
#include <fmt/core.h>

#include "backendschema/endpoints.h"
#include "engine/core/data_error.h"
#include "hosting/backend/client_api/client_api.h"
#include "hosting/backend/client_api/notifications.h"
#include "hosting/backend/economy/progression.h"
#include "hosting/backend/economy/resources.h"
#include "hosting/backend/economy/rules.h"
#include "hosting/backend/store/database.h"

namespace kestrelfall::backend {
namespace {

using Kind = Field::Kind;
using engine::Json;

constexpr Migration kSteps[] = {
    {1,
     "CREATE TABLE mails (id INTEGER PRIMARY KEY AUTOINCREMENT, account_id INTEGER NOT NULL, title TEXT NOT NULL, "
     "message TEXT NOT NULL, status INTEGER NOT NULL DEFAULT 0, created INTEGER NOT NULL, rewards TEXT);"
     "CREATE INDEX mails_by_account ON mails (account_id, id);"},
};

enum Status { Unread, Read, Claimed };
constexpr std::string_view kStatusNames[] = {"Unread", "Read", "Claimed"};

const Field kMailboxId{.name = "MailboxId", .kind = Kind::Int, .min = 0};

}  // namespace

void Mailbox::Migrate(Database& database) { database.Migrate("mail", kSteps); }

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
    const std::string rewardsText = rewards.isNull() ? "" : rewards.Dump();
    Database::Transaction transaction(database);
    database.Execute("INSERT INTO mails (account_id, title, message, created, rewards) VALUES (?, ?, ?, ?, ?)",
                     {accountId, title, message, now,
                      rewards.isNull() ? Database::Value(nullptr) : Database::Value(std::string_view(rewardsText))});
    const std::int64_t id = database.lastInsertId();
    database.Execute(
        "DELETE FROM mails WHERE account_id = ? AND id NOT IN "
        "(SELECT id FROM mails WHERE account_id = ? ORDER BY id DESC LIMIT ?)",
        {accountId, accountId, kMaxMails});
    Notifications::QueueInto(database, accountId, Notice::NewMail, Json(Json::Object()));
    transaction.Commit();
    return id;
}

void Mailbox::AddRoutes() {
    _api.Add(api::kMailbox, {}, [&database = _api.database()](Call& call) -> Reply {
        Json::Array mails;
        database.Query(
            "SELECT id, title, message, status, created, rewards FROM mails WHERE account_id = ? "
            "ORDER BY id DESC LIMIT ?",
            {call.accountId, kMaxMails}, [&](const Database::Row& row) {
                Json mail(Json::Object{
                    {"MailboxId", row.Int(0)},
                    {"Title", row.Text(1)},
                    {"Message", row.Text(2)},
                    {"Status", std::string(kStatusNames[std::clamp<std::int64_t>(row.Int(3), 0, 2)])},
                    {"Created", fmt::format("{:%Y-%m-%dT%H:%M:%S}Z", fmt::gmtime(std::time_t(row.Int(4))))}});
                if (!row.IsNull(5)) mail.Set("Rewards", Json::Parse(row.Text(5)));
                mails.push_back(std::move(mail));
            });
        return Json(Json::Object{{"Mails", std::move(mails)}});
    });

    // Only the owner's mails are found: another's id reads as none.
    const auto statusOf = [&database = _api.database()](const Call& call) {
        return database.QueryInt("SELECT status FROM mails WHERE id = ? AND account_id = ?",
                                 {call.Int("MailboxId"), call.accountId});
    };
    const auto missing = [] { return Refuse(Code::NotFound, "There is no such mail"); };

    _api.Add(api::kReadMail, {kMailboxId}, [=, &database = _api.database()](Call& call) -> Reply {
        if (!statusOf(call)) return missing();
        database.Execute("UPDATE mails SET status = ? WHERE id = ? AND status = ?",
                         {std::int64_t(Read), call.Int("MailboxId"), std::int64_t(Unread)});
        return EmptyReply();
    });

    _api.Add(api::kClaimMail, {kMailboxId}, [=, this, &database = _api.database()](Call& call) -> Reply {
        Database::Transaction transaction(database);
        const auto status = statusOf(call);
        if (!status) return missing();
        if (*status == Claimed) return Refuse(Code::AlreadyClaimed, "The rewards of this mail were claimed already");
        const auto rewards = database.QueryText("SELECT rewards FROM mails WHERE id = ?", {call.Int("MailboxId")});
        if (rewards) {
            const Json rules = Json::Parse(*rewards);
            for (const Json& rule : rules.items()) {
                const auto adjustment = rules::Evaluate(
                    rule, [&](std::string_view id) { return _resources.Quantity(call.accountId, id); }, call.now);
                if (!adjustment || adjustment->amount == 0 ||
                    _resources.IsSecondCopy(call.accountId, adjustment->resourceId, adjustment->type,
                                            adjustment->amount))
                    continue;
                if (!_progression.Adjust(call.accountId, adjustment->resourceId, adjustment->type, adjustment->amount))
                    return Refuse(Code::InsufficientResources, "These rewards cannot be given to you now");
            }
        }
        database.Execute("UPDATE mails SET status = ? WHERE id = ?", {std::int64_t(Claimed), call.Int("MailboxId")});
        transaction.Commit();
        return EmptyReply();
    });

    _api.Add(api::kDeleteMail, {kMailboxId}, [&database = _api.database()](Call& call) -> Reply {
        if (database.Execute("DELETE FROM mails WHERE id = ? AND account_id = ?",
                             {call.Int("MailboxId"), call.accountId}) == 0)
            return Refuse(Code::NotFound, "There is no such mail");
        return EmptyReply();
    });
}

}  // namespace kestrelfall::backend
