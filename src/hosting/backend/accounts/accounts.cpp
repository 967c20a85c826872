#include "hosting/backend/accounts/accounts.h"

#include <fmt/chrono.h>
#include <fmt/core.h>

#include <algorithm>
#include <limits>

#include "backendschema/endpoints.h"
#include "hosting/backend/accounts/loadout_rules.h"
#include "hosting/backend/accounts/outbox.h"
#include "hosting/backend/client_api/client_api.h"
#include "hosting/backend/client_api/notifications.h"
#include "hosting/backend/client_api/secrets.h"
#include "hosting/backend/client_api/tickets.h"
#include "hosting/backend/economy/resources.h"
#include "hosting/backend/store/database.h"

namespace kestrelfall::backend {
namespace {

using Kind = Field::Kind;
using engine::Json;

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

constexpr std::int64_t kCodeLifetimeSeconds = 10 * 60;
constexpr std::int64_t kCodeIntervalSeconds = 30;
constexpr std::int64_t kMaxCodeAttempts = 5;
constexpr std::size_t kMaxIdBytes = 128;
constexpr std::size_t kMaxDataEntries = 256;
constexpr std::size_t kMaxDataKeyBytes = 128;
constexpr std::size_t kMaxDataValueBytes = 512;
/// How stale an account's stored last poll may grow before a poll writes it.
constexpr std::int64_t kSeenWriteSeconds = 60;
/// Accounts whose last poll is kept in memory; beyond it, the oldest are forgotten, their time written first.
constexpr std::size_t kMaxSeenInMemory = 1 << 16;

std::string DateText(std::int64_t seconds) {
    return fmt::format("{:%Y-%m-%dT%H:%M:%S}Z", fmt::gmtime(static_cast<std::time_t>(seconds)));
}

/// How long ago, as the friend lists say it: a player who pinged within the last minute reads "seconds ago", which
/// the client shows as online.
std::string TimeAgoText(std::int64_t seconds) {
    constexpr std::pair<std::int64_t, std::string_view> kUnits[] = {{86400, "day"}, {3600, "hour"}, {60, "minute"}};
    for (const auto& [length, unit] : kUnits) {
        if (seconds < length) continue;
        const std::int64_t count = seconds / length;
        return fmt::format("{} {}{} ago", count, unit, count == 1 ? "" : "s");
    }
    return fmt::format("{} seconds ago", std::max<std::int64_t>(seconds, 0));
}

/// A name that a player may show: 1 to 24 letters, with no control character and no blank at either end.
bool IsDisplayName(std::string_view name) {
    if (name.empty() || name.size() > 72 || name.front() == ' ' || name.back() == ' ') return false;
    std::size_t letters = 0;
    for (const char letter : name) {
        const auto byte = static_cast<unsigned char>(letter);
        if (byte < 0x20 || byte == 0x7f) return false;
        if ((byte & 0xc0) != 0x80) ++letters;
    }
    return letters <= 24;
}

bool IsUsername(std::string_view name) {
    if (name.size() < 3 || name.size() > 32) return false;
    return std::ranges::all_of(name, [](char letter) {
        return std::isalnum(static_cast<unsigned char>(letter)) || letter == '_' || letter == '.' || letter == '-';
    });
}

/// Account data as stored: "Public" and "Private", each a bounded map of texts.
std::optional<Json> AccountDataOf(const Json& given) {
    Json data(Json::Object{{"Public", Json(Json::Object())}, {"Private", Json(Json::Object())}});
    if (given.isNull()) return data;
    std::size_t entries = 0;
    for (const auto& [name, map] : given.members()) {
        if (name != "Public" && name != "Private") return std::nullopt;
        if (map.isNull()) continue;
        if (!map.isObject()) return std::nullopt;
        Json kept(Json::Object{});
        for (const auto& [key, value] : map.members()) {
            if (++entries > kMaxDataEntries || key.size() > kMaxDataKeyBytes) return std::nullopt;
            if (value.isNull()) continue;
            if (!value.isString() || value.AsString().size() > kMaxDataValueBytes) return std::nullopt;
            kept.Set(key, value);
        }
        data.Set(name, std::move(kept));
    }
    return data;
}

}  // namespace

struct Accounts::Row {
    std::int64_t id;
    std::string username, email, displayName, passwordHash;
    std::int64_t created, lastPing;
    std::string data;
};

void Accounts::Migrate(Database& database) { database.Migrate("accounts", kSteps); }

Accounts::Accounts(ClientApi& api, Notifications& notifications, Resources& resources, const Outbox& outbox,
                   const LoadoutRules& loadout)
    : _api(api),
      _database(api.database()),
      _notifications(notifications),
      _resources(resources),
      _outbox(outbox),
      _loadout(loadout),
      _seen(kMaxSeenInMemory) {}

std::optional<Accounts::Row> Accounts::Load(std::int64_t accountId) {
    std::optional<Row> found;
    _database.Query(
        "SELECT id, username, email, display_name, password_hash, created, last_ping, data FROM accounts WHERE id = ?",
        {accountId}, [&](const Database::Row& row) {
            found = Row{row.Int(0),  row.Text(1), row.Text(2), row.Text(3),
                        row.Text(4), row.Int(5),  row.Int(6),  row.Text(7)};
        });
    return found;
}

std::optional<std::string> Accounts::LoadoutRefusal(std::int64_t accountId, const Json& given) {
    const std::optional<Row> row = Load(accountId);
    const Json stored = row && !row->data.empty() ? Json::Parse(row->data)["Public"] : Json();
    const auto held = [&](std::string_view resourceId) { return _resources.Quantity(accountId, resourceId); };
    for (const auto& [key, value] : given.members()) {
        const Json* before = stored.isObject() ? stored.Find(key) : nullptr;
        if (before && before->isString() && before->AsString() == value.AsString()) continue;
        if (auto refused = _loadout.Refusal(key, value.AsString(), held)) return refused;
    }
    return std::nullopt;
}

bool Accounts::Exists(std::int64_t accountId) {
    return _database.QueryInt("SELECT 1 FROM accounts WHERE id = ?", {accountId}).has_value();
}

std::string Accounts::DisplayNameOf(std::int64_t accountId) {
    return _database.QueryText("SELECT display_name FROM accounts WHERE id = ?", {accountId}).value_or("");
}

std::optional<Json> Accounts::PublicRecordOf(std::int64_t accountId, std::int64_t now) {
    const auto row = Load(accountId);
    if (!row) return std::nullopt;
    // Only "Public" leaves the account: "Private" is its owner's.
    const Json data = Json::Parse(row->data);
    return Json(Json::Object{{"AccountId", row->id},
                             {"DisplayName", row->displayName},
                             {"LastLogin", TimeAgoText(now - LastSeen(row->id, row->lastPing))},
                             {"Created", DateText(row->created)},
                             {"Data", data["Public"].isObject() ? data["Public"] : Json(Json::Object())}});
}

std::int64_t Accounts::Create(std::int64_t now) {
    const std::int64_t id =
        _database.QueryInt("SELECT COALESCE(MAX(id), ?) + 1 FROM accounts", {kFirstId - 1}).value_or(kFirstId);
    if (id > kLastId) throw StoreFull();
    _database.Execute("INSERT INTO accounts (id, display_name, created, last_ping) VALUES (?, ?, ?, ?)",
                      {id, std::string_view(fmt::format("Player{:05}", id % 100000)), now, now});
    if (onCreated) onCreated(id, now);
    return id;
}

std::string Accounts::IssueLoginToken(std::int64_t accountId, std::int64_t now) {
    std::string token = secrets::NewToken();
    _database.Execute("INSERT INTO login_tokens (digest, account_id, created) VALUES (?, ?, ?)",
                      {std::string_view(secrets::Digest(token)), accountId, now});
    return token;
}

Json Accounts::SignIn(std::int64_t accountId, std::int64_t now, std::string_view device, std::string_view loginToken) {
    const std::string ticket = _api.tickets().Issue(accountId, device);
    _notifications.Clear(accountId);
    _database.Execute("UPDATE accounts SET last_ping = ? WHERE id = ?", {now, accountId});
    SeenEntry(accountId) = {now, now};
    return LoginResponseOf(*Load(accountId), ticket, loginToken);
}

LastSeenTimes::Seen& LastSeenTimes::Entry(std::int64_t accountId, std::optional<Unwritten>& forgotten) {
    forgotten.reset();
    if (const auto found = _seen.find(accountId); found != _seen.end()) return found->second;
    if (_seen.size() >= std::max<std::size_t>(_capacity, 1)) {
        const auto oldest = _seen.find(_oldestFirst.front());
        if (oldest->second.heard != oldest->second.written) forgotten = Unwritten{oldest->first, oldest->second.heard};
        _seen.erase(oldest);
        _oldestFirst.pop_front();
    }
    _oldestFirst.push_back(accountId);
    return _seen[accountId];
}

const LastSeenTimes::Seen* LastSeenTimes::Find(std::int64_t accountId) const {
    const auto found = _seen.find(accountId);
    return found == _seen.end() ? nullptr : &found->second;
}

LastSeenTimes::Seen& Accounts::SeenEntry(std::int64_t accountId) {
    std::optional<LastSeenTimes::Unwritten> forgotten;
    LastSeenTimes::Seen& seen = _seen.Entry(accountId, forgotten);
    if (forgotten) {
        _database.Execute("UPDATE accounts SET last_ping = ? WHERE id = ?", {forgotten->heard, forgotten->accountId});
    }
    return seen;
}

void Accounts::NotePoll(std::int64_t accountId, std::int64_t now) {
    LastSeenTimes::Seen& seen = SeenEntry(accountId);
    seen.heard = std::max(seen.heard, now);
    if (seen.heard - seen.written < kSeenWriteSeconds) return;
    _database.Execute("UPDATE accounts SET last_ping = ? WHERE id = ?", {seen.heard, accountId});
    seen.written = seen.heard;
}

std::int64_t Accounts::LastSeen(std::int64_t accountId, std::int64_t stored) const {
    const LastSeenTimes::Seen* seen = _seen.Find(accountId);
    return seen ? std::max(stored, seen->heard) : stored;
}

Json Accounts::LoginResponseOf(const Row& row, std::string_view ticket, std::string_view loginToken) {
    Json data = Json::Parse(row.data);
    Json reply(Json::Object{{"AccountId", row.id},
                            {"Username", row.username},
                            {"Email", row.email},
                            {"DisplayName", row.displayName},
                            {"SessionTicket", std::string(ticket)},
                            {"EsportsRoomId", ""},
                            {"RoomId", ""},
                            {"RoomPassword", ""},
                            {"RoomToken", ""},
                            {"Token", std::string(loginToken)},
                            {"Created", DateText(row.created)},
                            {"LastPing", DateText(row.lastPing)},
                            {"Data", std::move(data)}});
    if (describeActiveMatch) describeActiveMatch(row.id, reply);
    return reply;
}

Reply Accounts::SendCode(std::string_view purpose, const std::string& email, std::int64_t accountId, std::int64_t now) {
    const auto sent =
        _database.QueryInt("SELECT sent FROM email_codes WHERE purpose = ? AND email = ? AND account_id = ?",
                           {purpose, std::string_view(email), accountId});
    if (sent && now - *sent < kCodeIntervalSeconds)
        return Refuse(Code::TooSoon, "A code was sent a moment ago; wait a little before asking again");
    const std::string code = secrets::NewCode();
    Database::Transaction transaction(_database);
    _database.Execute(
        "INSERT INTO email_codes (purpose, email, account_id, digest, sent, expires, attempts) "
        "VALUES (?, ?, ?, ?, ?, ?, 0) ON CONFLICT (purpose, email, account_id) DO UPDATE SET "
        "digest = excluded.digest, sent = excluded.sent, expires = excluded.expires, attempts = 0",
        {purpose, std::string_view(email), accountId, std::string_view(secrets::Digest(code)), now,
         now + kCodeLifetimeSeconds});
    _outbox.Send(email, "Your Kestrelfall code",
                 fmt::format("Your code is {}. It is good for {} minutes. If you did not ask for it, ignore this mail.",
                             code, kCodeLifetimeSeconds / 60));
    transaction.Commit();
    return EmptyReply();
}

std::optional<http::Refusal> Accounts::UseCode(std::string_view purpose, const std::string& email,
                                               std::int64_t accountId, std::string_view code, std::int64_t now) {
    std::optional<std::pair<std::string, std::int64_t>> stored;
    std::int64_t expires = 0;
    _database.Query(
        "SELECT digest, attempts, expires FROM email_codes WHERE purpose = ? AND email = ? AND account_id = ?",
        {purpose, std::string_view(email), accountId}, [&](const Database::Row& row) {
            stored.emplace(row.Text(0), row.Int(1));
            expires = row.Int(2);
        });
    const auto refused = [] {
        return Refuse(Code::InvalidCode, "The code is wrong or has expired; ask for a new one");
    };
    if (!stored || expires < now || stored->second >= kMaxCodeAttempts) return refused();
    if (!http::IsSameSecret(secrets::Digest(code), stored->first)) {
        _database.Execute(
            "UPDATE email_codes SET attempts = attempts + 1 WHERE purpose = ? AND email = ? AND account_id = ?",
            {purpose, std::string_view(email), accountId});
        return refused();
    }
    _database.Execute("DELETE FROM email_codes WHERE purpose = ? AND email = ? AND account_id = ?",
                      {purpose, std::string_view(email), accountId});
    return std::nullopt;
}

Reply Accounts::Register(Call& call) {
    const auto email = EmailAddressOf(call.Text("Email"));
    if (!email) return Refuse(Code::InvalidEmail, "This is not an e-mail address");
    const std::string& password = call.Text("Password");
    if (password.size() < 8) return Refuse(Code::InvalidCredentials, "A password has at least 8 characters");
    const std::string& username = call.Text("Username");
    if ((!username.empty() || call.Bool("RequireBothUsernameAndEmail")) && !IsUsername(username))
        return Refuse(Code::InvalidName, "A user name has 3 to 32 letters, digits, \"_\", \".\" or \"-\"");
    const std::string& displayName = call.Text("DisplayName");
    if (!displayName.empty() && !IsDisplayName(displayName))
        return Refuse(Code::InvalidName, "A name has 1 to 24 letters and no blank at either end");
    if (_database.QueryInt("SELECT 1 FROM accounts WHERE email = ?", {std::string_view(*email)}))
        return Refuse(Code::EmailTaken, "Another account has this e-mail address");
    if (!username.empty() &&
        _database.QueryInt("SELECT 1 FROM accounts WHERE username = ?", {std::string_view(username)}))
        return Refuse(Code::UsernameTaken, "Another account has this user name");
    const std::string hash = secrets::HashPassword(password);
    Database::Transaction transaction(_database);
    const std::int64_t account = Create(call.now);
    _database.Execute("UPDATE accounts SET email = ?, password_hash = ? WHERE id = ?",
                      {std::string_view(*email), std::string_view(hash), account});
    if (!username.empty())
        _database.Execute("UPDATE accounts SET username = ? WHERE id = ?", {std::string_view(username), account});
    if (!displayName.empty())
        _database.Execute("UPDATE accounts SET display_name = ? WHERE id = ?",
                          {std::string_view(displayName), account});
    Json reply = SignIn(account, call.now);
    transaction.Commit();
    return reply;
}

void Accounts::AddRoutes() {
    // Sign-in by device: the id is hashed with its kind, so the same text from two kinds names two guests.
    const auto byDevice = [this](std::string_view kind, std::string_view idField) {
        return [this, kind, idField](Call& call) -> Reply {
            const std::string& deviceId = call.Text(idField);
            if (deviceId.empty()) return Refuse(Code::InvalidRequest, fmt::format("\"{}\" is missing", idField));
            const std::string digest = secrets::Digest(fmt::format("{}:{}", kind, deviceId));
            Database::Transaction transaction(_database);
            auto account =
                _database.QueryInt("SELECT account_id FROM devices WHERE digest = ?", {std::string_view(digest)});
            if (!account) {
                if (!call.Bool("CreateAccount")) return Refuse(Code::UnknownAccount, "No account has this device");
                account = Create(call.now);
                _database.Execute("INSERT INTO devices (digest, account_id) VALUES (?, ?)",
                                  {std::string_view(digest), *account});
            }
            Json reply = SignIn(*account, call.now, digest);
            transaction.Commit();
            return reply;
        };
    };
    const std::vector<Field> deviceFields = {{.name = "CreateAccount", .kind = Kind::Bool},
                                             {.name = "OS", .maxLength = 256}};
    auto androidFields = deviceFields;
    androidFields.push_back({.name = "AndroidDeviceId", .maxLength = kMaxIdBytes, .credential = true});
    androidFields.push_back({.name = "AndroidDevice", .maxLength = 256});
    _api.Add(api::kLoginWithAndroidDeviceId, androidFields, byDevice("android", "AndroidDeviceId"));
    auto iosFields = deviceFields;
    iosFields.push_back({.name = "DeviceId", .maxLength = kMaxIdBytes, .credential = true});
    iosFields.push_back({.name = "DeviceModel", .maxLength = 256});
    _api.Add(api::kLoginWithIosDeviceId, iosFields, byDevice("ios", "DeviceId"));
    _api.Add(api::kLoginWithCustomId,
             {{.name = "CustomId", .maxLength = kMaxIdBytes, .credential = true},
              {.name = "CreateAccount", .kind = Kind::Bool}},
             byDevice("custom", "CustomId"));

    _api.Add(api::kLoginWithToken, {{.name = "Token", .maxLength = 64}}, [this](Call& call) -> Reply {
        const std::string& token = call.Text("Token");
        const auto account = token.empty() ? std::nullopt
                                           : _database.QueryInt("SELECT account_id FROM login_tokens WHERE digest = ?",
                                                                {std::string_view(secrets::Digest(token))});
        if (!account || !Exists(*account))
            return Refuse(Code::InvalidLoginToken, "This sign-in has expired; sign in with your e-mail");
        Database::Transaction transaction(_database);
        // The client keeps the token that the reply names: after a sign-out it holds none of its own.
        Json reply = SignIn(*account, call.now, secrets::Digest(token), token);
        transaction.Commit();
        return reply;
    });

    // A code for signing in: whoever can read the mail may have the account of that address, or a new one.
    _api.Add(api::kRequestEmailOtp, {{.name = "Email", .maxLength = 254, .credential = true}},
             [this](Call& call) -> Reply {
                 const auto email = EmailAddressOf(call.Text("Email"));
                 if (!email) return Refuse(Code::InvalidEmail, "This is not an e-mail address");
                 return SendCode("signin", *email, 0, call.now);
             });
    _api.Add(
        api::kRequestToken, {{.name = "Email", .maxLength = 254, .credential = true}, {.name = "OTP", .maxLength = 16}},
        [this](Call& call) -> Reply {
            const auto email = EmailAddressOf(call.Text("Email"));
            if (!email) return Refuse(Code::InvalidEmail, "This is not an e-mail address");
            Database::Transaction transaction(_database);
            if (auto refused = UseCode("signin", *email, 0, call.Text("OTP"), call.now)) {
                transaction.Commit();  // The failed attempt counts.
                return *refused;
            }
            auto account = _database.QueryInt("SELECT id FROM accounts WHERE email = ?", {std::string_view(*email)});
            if (!account) {
                account = Create(call.now);
                _database.Execute("UPDATE accounts SET email = ? WHERE id = ?", {std::string_view(*email), *account});
            }
            Json reply(Json::Object{{"Token", IssueLoginToken(*account, call.now)}});
            transaction.Commit();
            return reply;
        });

    _api.Add(api::kLoginWithEmailAddress,
             {{.name = "Email", .maxLength = 254, .credential = true}, {.name = "Password", .maxLength = 128}},
             [this](Call& call) -> Reply {
                 const auto email = EmailAddressOf(call.Text("Email"));
                 std::optional<std::int64_t> account;
                 std::string hash;
                 if (email) {
                     _database.Query("SELECT id, password_hash FROM accounts WHERE email = ?",
                                     {std::string_view(*email)}, [&](const Database::Row& row) {
                                         account = row.Int(0);
                                         hash = row.Text(1);
                                     });
                 }
                 if (!account || hash.empty() || !secrets::IsPassword(call.Text("Password"), hash))
                     return Refuse(Code::InvalidCredentials, "The e-mail address or the password is wrong");
                 Database::Transaction transaction(_database);
                 Json reply = SignIn(*account, call.now);
                 transaction.Commit();
                 return reply;
             });
    _api.Add(api::kRegisterAccount,
             {{.name = "DisplayName", .maxLength = 72},
              {.name = "Username", .maxLength = 32, .credential = true},
              {.name = "Email", .maxLength = 254, .credential = true},
              {.name = "Password", .maxLength = 128},
              {.name = "RequireBothUsernameAndEmail", .kind = Kind::Bool}},
             [this](Call& call) -> Reply { return Register(call); });

    _api.Add(api::kLogout, {}, [this](Call& call) -> Reply {
        _api.tickets().Revoke(call.request.BearerToken());
        return EmptyReply();
    });

    _api.Add(api::kProfileInfo, {}, [this](Call& call) -> Reply {
        return LoginResponseOf(*Load(call.accountId), call.request.BearerToken(), {});
    });
    _api.Add(
        api::kGetPlayerProfile, {{.name = "AccountId", .kind = Kind::Int, .min = -1}}, [this](Call& call) -> Reply {
            const std::int64_t accountId = call.Int("AccountId");
            auto record = PublicRecordOf(accountId, call.now);
            if (!record) return Refuse(Code::UnknownAccount, "There is no player with this id");
            return Json(
                Json::Object{{"player", std::move(*record)},
                             {"Exp", _resources.Quantity(accountId, "PlayerExp")},
                             {"Level", _resources.Quantity(accountId, "PlayerLevel")},
                             {"Heros", Resources::ToJson(_resources.OfType(accountId, ResourceType::Hero))},
                             {"Statistic", Resources::ToJson(_resources.OfType(accountId, ResourceType::Statistic))}});
        });
    _api.Add(api::kUpdateDisplayName, {{.name = "DisplayName", .maxLength = 72}}, [this](Call& call) -> Reply {
        const std::string& name = call.Text("DisplayName");
        if (!IsDisplayName(name))
            return Refuse(Code::InvalidName, "A name has 1 to 24 letters and no blank at either end");
        _database.Execute("UPDATE accounts SET display_name = ? WHERE id = ?",
                          {std::string_view(name), call.accountId});
        return EmptyReply();
    });
    _api.Add(api::kUpdateAccountData, {{.name = "AccountData", .kind = Kind::Object}}, [this](Call& call) -> Reply {
        const engine::Json* given = call.body.Find("AccountData");
        const auto data = AccountDataOf(given ? *given : Json());
        if (!data)
            return Refuse(Code::InvalidRequest,
                          "Account data holds \"Public\" and \"Private\", each a map of short texts");
        if (auto refused = LoadoutRefusal(call.accountId, (*data)["Public"])) return Refuse(Code::NotOwned, *refused);
        const std::string text = data->Dump();
        _database.Execute("UPDATE accounts SET data = ? WHERE id = ?", {std::string_view(text), call.accountId});
        return LoginResponseOf(*Load(call.accountId), call.request.BearerToken(), {});
    });

    // Binding a guest to an address: the code goes to the address, and only this account may use it.
    _api.Add(api::kLinkEmail, {{.name = "Email", .maxLength = 254}}, [this](Call& call) -> Reply {
        const auto email = EmailAddressOf(call.Text("Email"));
        if (!email) return Refuse(Code::InvalidEmail, "This is not an e-mail address");
        const auto owner = _database.QueryInt("SELECT id FROM accounts WHERE email = ?", {std::string_view(*email)});
        if (owner && *owner != call.accountId)
            return Refuse(Code::EmailTaken, "Another account has this e-mail address");
        return SendCode("link", *email, call.accountId, call.now);
    });
    _api.Add(api::kVerifyLinkedEmail, {{.name = "OTP", .maxLength = 16}}, [this](Call& call) -> Reply {
        const auto email = EmailAddressOf(call.request.Header("Email"));
        if (!email) return Refuse(Code::InvalidEmail, "The header \"Email\" holds no e-mail address");
        Database::Transaction transaction(_database);
        if (auto refused = UseCode("link", *email, call.accountId, call.Text("OTP"), call.now)) {
            transaction.Commit();
            return *refused;
        }
        const auto owner = _database.QueryInt("SELECT id FROM accounts WHERE email = ?", {std::string_view(*email)});
        if (owner && *owner != call.accountId)
            return Refuse(Code::EmailTaken, "Another account has this e-mail address");
        _database.Execute("UPDATE accounts SET email = ? WHERE id = ?", {std::string_view(*email), call.accountId});
        // The device no longer signs in to the bound account: its token does.
        _database.Execute("DELETE FROM devices WHERE account_id = ?", {call.accountId});
        const std::string token = IssueLoginToken(call.accountId, call.now);
        Json reply = LoginResponseOf(*Load(call.accountId), call.request.BearerToken(), token);
        transaction.Commit();
        return reply;
    });

    _api.AddRaw(
        api::kPing,
        {{.name = "NotificationId", .kind = Kind::Int, .min = -1, .max = std::numeric_limits<std::int64_t>::max()}},
        [this](Call& call) {
            NotePoll(call.accountId, call.now);
            if (onPing) onPing(call.accountId, call.now);
            const std::int64_t acknowledged = std::max<std::int64_t>(0, call.Int("NotificationId"));
            const std::string list = _notifications.Poll(call.accountId, acknowledged);
            if (list.empty() && holdEmptyPoll) {
                if (auto held = holdEmptyPoll(call.accountId, acknowledged)) return std::move(*held);
            }
            return http::Response::Json(200, Notifications::PollReply(list));
        });
}

}  // namespace kestrelfall::backend
