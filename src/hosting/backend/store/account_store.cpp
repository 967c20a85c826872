/*
 * Holds the SQL for accounts and for the devices, login tokens and mailed codes that lead to them.
 * Each method is a single statement through the shared `Database`, and none opens a transaction,
 * so a caller that needs several to stand or fall together has to open one around them. Digests
 * arrive ready made and are stored and compared as they are. Lookups answer an empty optional when
 * no row matches, while updates and deletes that match no row pass silently.
 */
#include "hosting/backend/store/account_store.h"

#include "hosting/backend/store/database.h"

namespace kestrelfall::backend {
namespace {

// A database that has run step 1 never runs it again, so a change to these tables needs a further
// step with a higher version. UNIQUE in SQLite lets NULL repeat, which is why many accounts can
// exist without a username or an e-mail address.
constexpr Migration kSteps[] = {
    {1,
     "CREATE TABLE accounts (id INTEGER PRIMARY KEY, username TEXT UNIQUE, email TEXT UNIQUE, "
     "display_name TEXT NOT NULL, password_hash TEXT, created INTEGER NOT NULL, last_ping INTEGER NOT NULL, "
     "data TEXT NOT NULL DEFAULT '{\"Public\":{},\"Private\":{}}');"
     // A device id is a guest's only credential, so it is kept as a digest, as tickets are.
     "CREATE TABLE devices (digest TEXT PRIMARY KEY, account_id INTEGER NOT NULL) WITHOUT ROWID;"
     "CREATE INDEX devices_by_account ON devices (account_id);"
     "CREATE TABLE login_tokens (digest TEXT PRIMARY KEY, account_id INTEGER NOT NULL, created INTEGER NOT NULL) "
     "WITHOUT ROWID;"
     "CREATE TABLE email_codes (purpose TEXT NOT NULL, email TEXT NOT NULL, account_id INTEGER NOT NULL, "
     "digest TEXT NOT NULL, sent INTEGER NOT NULL, expires INTEGER NOT NULL, attempts INTEGER NOT NULL DEFAULT 0, "
     "PRIMARY KEY (purpose, email, account_id)) WITHOUT ROWID;"},
};

}  // namespace

void AccountStore::Migrate(Database& database) { database.Migrate("accounts", kSteps); }

// `Row::Text` turns NULL into an empty string, so an account without a username, address or
// password has those fields empty here; only a missing account gives an empty optional.
std::optional<AccountRow> AccountStore::Load(std::int64_t accountId) {
    std::optional<AccountRow> found;
    _database.Query(
        "SELECT id, username, email, display_name, password_hash, created, last_ping, data FROM accounts WHERE id = ?",
        {accountId}, [&](const Database::Row& row) {
            found = AccountRow{.id = row.Int(0),
                               .username = row.Text(1),
                               .email = row.Text(2),
                               .displayName = row.Text(3),
                               .passwordHash = row.Text(4),
                               .created = row.Int(5),
                               .lastPing = row.Int(6),
                               .data = row.Text(7)};
        });
    return found;
}

// Selects a constant, since only the presence of a row matters.
bool AccountStore::Exists(std::int64_t accountId) {
    return _database.QueryInt("SELECT 1 FROM accounts WHERE id = ?", {accountId}).has_value();
}

std::string AccountStore::DisplayNameOf(std::int64_t accountId) {
    return _database.QueryText("SELECT display_name FROM accounts WHERE id = ?", {accountId}).value_or("");
}

std::vector<std::int64_t> AccountStore::AllIds() {
    std::vector<std::int64_t> ids;
    _database.Query("SELECT id FROM accounts ORDER BY id", {},
                    [&](const Database::Row& row) { ids.push_back(row.Int(0)); });
    return ids;
}

// With `firstId` 1000 an empty table gives 999 + 1 = 1000, and a highest id of 1041 gives 1042.
// Nothing is reserved: until `Insert` has run, a second call answers the same id, so both belong
// in one transaction.
std::int64_t AccountStore::NextId(std::int64_t firstId) {
    return _database.QueryInt("SELECT COALESCE(MAX(id), ?) + 1 FROM accounts", {firstId - 1}).value_or(firstId);
}

// Username, address and password stay NULL and the data takes its default from the table. An id
// that is already in use breaks the primary key, and `Execute` throws.
void AccountStore::Insert(std::int64_t accountId, std::string_view displayName, std::int64_t now) {
    _database.Execute("INSERT INTO accounts (id, display_name, created, last_ping) VALUES (?, ?, ?, ?)",
                      {accountId, displayName, now, now});
}

void AccountStore::SetLastPing(std::int64_t accountId, std::int64_t time) {
    _database.Execute("UPDATE accounts SET last_ping = ? WHERE id = ?", {time, accountId});
}

void AccountStore::SetDisplayName(std::int64_t accountId, std::string_view displayName) {
    _database.Execute("UPDATE accounts SET display_name = ? WHERE id = ?", {displayName, accountId});
}

// A name that another account holds breaks the UNIQUE rule and surfaces as a `StoreFault`, so
// `IsUsernameTaken` is the way to find out beforehand.
void AccountStore::SetUsername(std::int64_t accountId, std::string_view username) {
    _database.Execute("UPDATE accounts SET username = ? WHERE id = ?", {username, accountId});
}

void AccountStore::SetEmail(std::int64_t accountId, std::string_view email) {
    _database.Execute("UPDATE accounts SET email = ? WHERE id = ?", {email, accountId});
}

// One statement for both columns: if the address belongs to another account, the update fails and
// the old password hash stays too.
void AccountStore::SetEmailAndPassword(std::int64_t accountId, std::string_view email, std::string_view passwordHash) {
    _database.Execute("UPDATE accounts SET email = ?, password_hash = ? WHERE id = ?",
                      {email, passwordHash, accountId});
}

// The text replaces the former data whole and is not checked to be JSON.
void AccountStore::SetData(std::int64_t accountId, std::string_view data) {
    _database.Execute("UPDATE accounts SET data = ? WHERE id = ?", {data, accountId});
}

std::optional<std::int64_t> AccountStore::AccountOfEmail(std::string_view email) {
    return _database.QueryInt("SELECT id FROM accounts WHERE email = ?", {email});
}

// Two outcomes need telling apart: an empty optional means that no account has the address, while
// an empty hash means that the account has no password.
std::optional<PasswordOfAddress> AccountStore::PasswordOf(std::string_view email) {
    std::optional<PasswordOfAddress> found;
    _database.Query("SELECT id, password_hash FROM accounts WHERE email = ?", {email}, [&](const Database::Row& row) {
        found = PasswordOfAddress{.accountId = row.Int(0), .passwordHash = row.Text(1)};
    });
    return found;
}

// The column has no collation of its own, so the comparison is exact: "Kim" does not make "kim"
// taken.
bool AccountStore::IsUsernameTaken(std::string_view username) {
    return _database.QueryInt("SELECT 1 FROM accounts WHERE username = ?", {username}).has_value();
}

std::optional<std::int64_t> AccountStore::AccountOfDevice(std::string_view digest) {
    return _database.QueryInt("SELECT account_id FROM devices WHERE digest = ?", {digest});
}

// A plain insert, so a digest that is already registered throws instead of moving the device to
// another account.
void AccountStore::AddDevice(std::string_view digest, std::int64_t accountId) {
    _database.Execute("INSERT INTO devices (digest, account_id) VALUES (?, ?)", {digest, accountId});
}

void AccountStore::RemoveDevicesOf(std::int64_t accountId) {
    _database.Execute("DELETE FROM devices WHERE account_id = ?", {accountId});
}

std::optional<std::int64_t> AccountStore::AccountOfLoginToken(std::string_view digest) {
    return _database.QueryInt("SELECT account_id FROM login_tokens WHERE digest = ?", {digest});
}

// The digest is the key, so an account may hold several tokens at once, but the same token cannot
// be added twice.
void AccountStore::AddLoginToken(std::string_view digest, std::int64_t accountId, std::int64_t now) {
    _database.Execute("INSERT INTO login_tokens (digest, account_id, created) VALUES (?, ?, ?)",
                      {digest, accountId, now});
}

// Looks at neither expiry nor attempts: a code that has run out still reports when it was sent,
// for as long as its row is kept.
std::optional<std::int64_t> AccountStore::CodeSentAt(const CodeKey& key) {
    return _database.QueryInt("SELECT sent FROM email_codes WHERE purpose = ? AND email = ? AND account_id = ?",
                              {key.purpose, key.email, key.accountId});
}

// Hands over expired and much-tried codes as well; judging `expires` and `attempts` is left to the
// caller.
std::optional<StoredCode> AccountStore::Code(const CodeKey& key) {
    std::optional<StoredCode> found;
    _database.Query(
        "SELECT digest, attempts, expires FROM email_codes WHERE purpose = ? AND email = ? AND account_id = ?",
        {key.purpose, key.email, key.accountId}, [&](const Database::Row& row) {
            found = StoredCode{.digest = row.Text(0), .attempts = row.Int(1), .expires = row.Int(2)};
        });
    return found;
}

// Purpose, address and account together form the key. If a code with 3 wrong attempts is followed
// by a new one under the same key, one row remains, with the new digest and 0 attempts, and the
// earlier code no longer matches.
void AccountStore::PutCode(const CodeKey& key, std::string_view digest, std::int64_t sent, std::int64_t expires) {
    _database.Execute(
        "INSERT INTO email_codes (purpose, email, account_id, digest, sent, expires, attempts) "
        "VALUES (?, ?, ?, ?, ?, ?, 0) ON CONFLICT (purpose, email, account_id) DO UPDATE SET "
        "digest = excluded.digest, sent = excluded.sent, expires = excluded.expires, attempts = 0",
        {key.purpose, key.email, key.accountId, digest, sent, expires});
}

// The addition happens inside the statement, so two counts in a row cannot both start from the
// same old value.
void AccountStore::CountWrongAttempt(const CodeKey& key) {
    _database.Execute(
        "UPDATE email_codes SET attempts = attempts + 1 WHERE purpose = ? AND email = ? AND account_id = ?",
        {key.purpose, key.email, key.accountId});
}

// Removing a code that is not there changes nothing and is no error.
void AccountStore::RemoveCode(const CodeKey& key) {
    _database.Execute("DELETE FROM email_codes WHERE purpose = ? AND email = ? AND account_id = ?",
                      {key.purpose, key.email, key.accountId});
}

}  // namespace kestrelfall::backend
