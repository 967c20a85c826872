#include "hosting/backend/store/mail_store.h"

#include "hosting/backend/store/database.h"

namespace kestrelfall::backend {
namespace {

constexpr Migration kSteps[] = {
    {1,
     "CREATE TABLE mails (id INTEGER PRIMARY KEY AUTOINCREMENT, account_id INTEGER NOT NULL, title TEXT NOT NULL, "
     "message TEXT NOT NULL, status INTEGER NOT NULL DEFAULT 0, created INTEGER NOT NULL, rewards TEXT);"
     "CREATE INDEX mails_by_account ON mails (account_id, id);"},
};

}  // namespace

void MailStore::Migrate(Database& database) { database.Migrate("mail", kSteps); }

std::int64_t MailStore::Add(std::int64_t accountId, std::string_view title, std::string_view message,
                            std::optional<std::string_view> rewards, std::int64_t now, std::int64_t kept) {
    _database.Execute("INSERT INTO mails (account_id, title, message, created, rewards) VALUES (?, ?, ?, ?, ?)",
                      {accountId, title, message, now, rewards ? Database::Value(*rewards) : Database::Value(nullptr)});
    const std::int64_t id = _database.lastInsertId();
    _database.Execute(
        "DELETE FROM mails WHERE account_id = ? AND id NOT IN "
        "(SELECT id FROM mails WHERE account_id = ? ORDER BY id DESC LIMIT ?)",
        {accountId, accountId, kept});
    return id;
}

std::vector<StoredMail> MailStore::Newest(std::int64_t accountId, std::int64_t count) {
    std::vector<StoredMail> mails;
    _database.Query(
        "SELECT id, title, message, status, created, rewards FROM mails WHERE account_id = ? "
        "ORDER BY id DESC LIMIT ?",
        {accountId, count}, [&](const Database::Row& row) {
            mails.push_back({.id = row.Int(0),
                             .title = row.Text(1),
                             .message = row.Text(2),
                             .status = MailStatus(row.Int(3)),
                             .created = row.Int(4),
                             .rewards = row.IsNull(5) ? std::nullopt : std::optional(row.Text(5))});
        });
    return mails;
}

std::optional<MailStatus> MailStore::StatusOf(std::int64_t mailId, std::int64_t accountId) {
    const auto status =
        _database.QueryInt("SELECT status FROM mails WHERE id = ? AND account_id = ?", {mailId, accountId});
    return status ? std::optional(MailStatus(*status)) : std::nullopt;
}

std::optional<std::string> MailStore::RewardsOf(std::int64_t mailId) {
    return _database.QueryText("SELECT rewards FROM mails WHERE id = ?", {mailId});
}

void MailStore::SetStatus(std::int64_t mailId, MailStatus status) {
    _database.Execute("UPDATE mails SET status = ? WHERE id = ?", {std::int64_t(status), mailId});
}

void MailStore::SetStatus(std::int64_t mailId, MailStatus from, MailStatus to) {
    _database.Execute("UPDATE mails SET status = ? WHERE id = ? AND status = ?",
                      {std::int64_t(to), mailId, std::int64_t(from)});
}

bool MailStore::Remove(std::int64_t mailId, std::int64_t accountId) {
    return _database.Execute("DELETE FROM mails WHERE id = ? AND account_id = ?", {mailId, accountId}) > 0;
}

}  // namespace kestrelfall::backend
