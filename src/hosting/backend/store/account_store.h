#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kestrelfall::backend {

class Database;

/// One player's account as it is stored.
struct AccountRow {
    std::int64_t id = 0;
    std::string username, email, displayName, passwordHash;
    std::int64_t created = 0, lastPing = 0;
    std::string data;  ///< The account data, as JSON.
};

/// An account that an e-mail address names, with the hash of its password; empty when it has none.
struct PasswordOfAddress {
    std::int64_t accountId = 0;
    std::string passwordHash;
};

/// Which code: one is kept for each purpose ("signin", "link"), address and account (0 for none).
struct CodeKey {
    std::string_view purpose;
    std::string_view email;
    std::int64_t accountId = 0;
};

/// A mailed code as it is kept: only its digest.
struct StoredCode {
    std::string digest;
    std::int64_t attempts = 0;
    std::int64_t expires = 0;
};

/// The tables of the players' accounts: the accounts, the devices that guests sign in with, the login tokens that
/// e-mail codes earn, and the codes that are out. Devices, tokens and codes are kept only as digests.
class AccountStore {
public:
    explicit AccountStore(Database& database) : _database(database) {}
    /// Brings the tables up to date.
    static void Migrate(Database& database);

    std::optional<AccountRow> Load(std::int64_t accountId);
    bool Exists(std::int64_t accountId);
    /// Empty for an account that does not exist.
    std::string DisplayNameOf(std::int64_t accountId);
    /// Every account's id, in order.
    std::vector<std::int64_t> AllIds();

    /// The id after the highest in use, or `firstId` when there is none.
    std::int64_t NextId(std::int64_t firstId);
    void Insert(std::int64_t accountId, std::string_view displayName, std::int64_t now);
    void SetLastPing(std::int64_t accountId, std::int64_t time);
    void SetDisplayName(std::int64_t accountId, std::string_view displayName);
    void SetUsername(std::int64_t accountId, std::string_view username);
    void SetEmail(std::int64_t accountId, std::string_view email);
    void SetEmailAndPassword(std::int64_t accountId, std::string_view email, std::string_view passwordHash);
    void SetData(std::int64_t accountId, std::string_view data);

    std::optional<std::int64_t> AccountOfEmail(std::string_view email);
    std::optional<PasswordOfAddress> PasswordOf(std::string_view email);
    bool IsUsernameTaken(std::string_view username);

    std::optional<std::int64_t> AccountOfDevice(std::string_view digest);
    void AddDevice(std::string_view digest, std::int64_t accountId);
    /// The account's devices no longer sign in to it.
    void RemoveDevicesOf(std::int64_t accountId);

    std::optional<std::int64_t> AccountOfLoginToken(std::string_view digest);
    void AddLoginToken(std::string_view digest, std::int64_t accountId, std::int64_t now);

    /// When the code was last sent, if one is kept.
    std::optional<std::int64_t> CodeSentAt(const CodeKey& key);
    std::optional<StoredCode> Code(const CodeKey& key);
    /// Keeps a new code in place of any earlier one, with no attempts made.
    void PutCode(const CodeKey& key, std::string_view digest, std::int64_t sent, std::int64_t expires);
    void CountWrongAttempt(const CodeKey& key);
    void RemoveCode(const CodeKey& key);

private:
    Database& _database;
};

}  // namespace kestrelfall::backend
