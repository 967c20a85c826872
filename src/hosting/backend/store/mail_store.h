#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kestrelfall::backend {

class Database;

/// Where a mail is in its life, as its row keeps it.
enum class MailStatus : std::int64_t { Unread, Read, Claimed };

/// One mail as its row keeps it.
struct StoredMail {
    std::int64_t id = 0;
    std::string title;
    std::string message;
    MailStatus status = MailStatus::Unread;
    std::int64_t created = 0;            ///< Seconds since 1970, UTC.
    std::optional<std::string> rewards;  ///< The rules as JSON text, if the mail has any.
};

/// The table of every account's mails. A mail's id is never given again, even after the mail is gone.
class MailStore {
public:
    /// Brings the table up to date.
    static void Migrate(Database& database);

    explicit MailStore(Database& database) : _database(database) {}

    /// Puts an unread mail into the account's box and answers its id; then only the newest `kept` of its mails stay.
    std::int64_t Add(std::int64_t accountId, std::string_view title, std::string_view message,
                     std::optional<std::string_view> rewards, std::int64_t now, std::int64_t kept);
    /// The account's newest mails, at most `count`, the newest first.
    std::vector<StoredMail> Newest(std::int64_t accountId, std::int64_t count);
    /// The status of the mail, if it is the account's.
    std::optional<MailStatus> StatusOf(std::int64_t mailId, std::int64_t accountId);
    /// The mail's rules as JSON text, if it has any.
    std::optional<std::string> RewardsOf(std::int64_t mailId);
    void SetStatus(std::int64_t mailId, MailStatus status);
    /// Sets the status only where the mail still has `from`.
    void SetStatus(std::int64_t mailId, MailStatus from, MailStatus to);
    /// False when the account has no such mail.
    bool Remove(std::int64_t mailId, std::int64_t accountId);

private:
    Database& _database;
};

}  // namespace kestrelfall::backend
