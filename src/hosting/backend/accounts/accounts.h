#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <unordered_map>
#include <variant>

#include "engine/core/json.h"
#include "hosting/backend/client_api/client_api.h"
#include "hosting/backend/http/envelope.h"
#include "hosting/backend/store/account_store.h"

namespace kestrelfall::backend {

class Database;
class Notifications;
class Outbox;
class Resources;
struct LoadoutRules;

/// When each polling account was last heard, and when that was last written to its row. A poll comes every two
/// seconds from every player, so its time is written at most once a minute and kept here between writes. It holds at
/// most `capacity` accounts: a new one makes the oldest room, whose time is handed back for writing if it is not
/// written yet. Each poll costs the same, however many are held.
class LastSeenTimes {
public:
    struct Seen {
        std::int64_t heard = 0;
        std::int64_t written = 0;
    };
    struct Unwritten {
        std::int64_t accountId = 0;
        std::int64_t heard = 0;
    };

    explicit LastSeenTimes(std::size_t capacity) : _capacity(capacity) {}

    /// The account's entry, made if it has none; `forgotten` gets the time of the account forgotten to make room for
    /// it, if that time was not written yet.
    Seen& Entry(std::int64_t accountId, std::optional<Unwritten>& forgotten);
    const Seen* Find(std::int64_t accountId) const;
    std::size_t size() const { return _seen.size(); }

private:
    std::size_t _capacity;
    std::unordered_map<std::int64_t, Seen> _seen;
    std::deque<std::int64_t> _oldestFirst;  ///< Each held account once, in the order it came.
};

/// Players' accounts: made by device id, bound to an e-mail address by a mailed code, signed in by device, login
/// token, code or password. Account ids have ten digits and begin with 1.
class Accounts {
public:
    static constexpr std::int64_t kFirstId = 1'000'000'001;
    static constexpr std::int64_t kLastId = 1'999'999'999;

    Accounts(ClientApi& api, Notifications& notifications, Resources& resources, const Outbox& outbox,
             const LoadoutRules& loadout);

    /// Paths of sign-in, sign-out, profile and account data.
    void AddRoutes();

    bool Exists(std::int64_t accountId);
    /// Another player's public record, as the client's `PlayerAccountResponse`, with its last sign of life said as
    /// time ago from `now`.
    std::optional<engine::Json> PublicRecordOf(std::int64_t accountId, std::int64_t now);
    std::string DisplayNameOf(std::int64_t accountId);
    /// A player is online while polling: the poll's time is the last sign of life that friends read.
    void NotePoll(std::int64_t accountId, std::int64_t now);

    /// Writes the account's running match into a profile or sign-in reply, which lists none without it.
    std::function<void(std::int64_t accountId, engine::Json& reply)> describeActiveMatch;
    /// Runs in the transaction that makes a new account, so that it never exists without what it starts with.
    std::function<void(std::int64_t accountId, std::int64_t now)> onCreated;

private:
    Reply LoginWithAndroidDevice(Call& call);
    Reply LoginWithIosDevice(Call& call);
    Reply LoginWithCustomId(Call& call);
    Reply LoginWithToken(Call& call);
    Reply RequestEmailCode(Call& call);
    Reply RequestToken(Call& call);
    Reply LoginWithEmailAddress(Call& call);
    Reply Register(Call& call);
    Reply Logout(Call& call);
    Reply ProfileInfo(Call& call);
    Reply PlayerProfile(Call& call);
    Reply UpdateDisplayName(Call& call);
    Reply UpdateAccountData(Call& call);
    Reply LinkEmail(Call& call);
    Reply VerifyLinkedEmail(Call& call);

    /// Signs in the guest of the device id in `idField`, made when the call asks for it. The id is hashed with its
    /// kind, so that the same text from two kinds names two guests.
    Reply SignInByDevice(Call& call, std::string_view kind, std::string_view idField);
    /// A new guest, with a display name of its own.
    std::int64_t Create(std::int64_t now);
    /// Starts a session: a ticket, an empty queue and the reply of a sign-in. `device` is the digest of what signed in,
    /// where that names one install of the game: its device id or its login token.
    engine::Json SignIn(std::int64_t accountId, std::int64_t now, std::string_view device = {},
                        std::string_view loginToken = {});
    engine::Json LoginResponseOf(const AccountRow& row, std::string_view ticket, std::string_view loginToken);
    /// The caller's own account, as a sign-in answers it, in the session that it calls with.
    engine::Json OwnAccountOf(const Call& call);
    std::string IssueLoginToken(std::int64_t accountId, std::int64_t now);
    /// Mails a new code for that purpose, address and account (0 for none), unless one went out a moment ago.
    Reply SendCode(const CodeKey& key, std::int64_t now);
    /// Uses the code up, or answers why not; a wrong code counts against the few attempts that a code allows.
    std::optional<http::Refusal> UseCode(const CodeKey& key, std::string_view code, std::int64_t now);
    /// Why the account may not name what it names in its public data; a value that it stored before stands.
    std::optional<std::string> LoadoutRefusal(std::int64_t accountId, const engine::Json& given);
    std::int64_t LastSeen(std::int64_t accountId, std::int64_t stored) const;
    LastSeenTimes::Seen& SeenEntry(std::int64_t accountId);

    ClientApi& _api;
    Database& _database;
    AccountStore _store;
    Notifications& _notifications;
    Resources& _resources;
    const Outbox& _outbox;
    const LoadoutRules& _loadout;
    LastSeenTimes _seen;
};

}  // namespace kestrelfall::backend
