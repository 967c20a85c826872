/*
 * Answers the calls for sign-in, registration, e-mail binding, profiles and account data, and
 * tracks when players were last heard. Each way of signing in first settles which account is
 * meant, then meets in `SignIn`, which issues a ticket, empties the notification queue and builds
 * the reply; `RequestToken` stops short of that and hands out a login token for a later call.
 * Handlers that write several things hold one transaction and commit it last, except that a wrong
 * code is committed at once. Poll times stay in memory between writes, and `PublicRecordOf` merges
 * them with the row.
 */
#include "hosting/backend/accounts/accounts.h"

#include <fmt/chrono.h>
#include <fmt/core.h>

#include <algorithm>

#include "backendschema/endpoints.h"
#include "hosting/backend/accounts/loadout_rules.h"
#include "hosting/backend/accounts/outbox.h"
#include "hosting/backend/client_api/client_api.h"
#include "hosting/backend/client_api/notifications.h"
#include "hosting/backend/client_api/secrets.h"
#include "hosting/backend/client_api/tickets.h"
#include "hosting/backend/economy/resources.h"
#include "hosting/backend/store/account_store.h"
#include "hosting/backend/store/database.h"

namespace kestrelfall::backend {
namespace {

using engine::Json;

constexpr std::int64_t kCodeLifetimeSeconds = 10 * 60;
// Measured per purpose, address and account. After a code sent at second 100, a request at 129 is
// refused and one at 130 goes through.
constexpr std::int64_t kCodeIntervalSeconds = 30;
// Compared with `>=`: after five counted misses a sixth try is refused, even with the right code.
constexpr std::int64_t kMaxCodeAttempts = 5;
constexpr std::size_t kMaxDataEntries = 256;
// Both text limits count bytes, so letters outside ASCII use them up faster.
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
    // Longest unit first, since the loop stops at the first one that fits. The rest of the
    // division is dropped: 7300 seconds skip "day", and 7300 / 3600 gives "2 hours ago".
    constexpr std::pair<std::int64_t, std::string_view> kUnits[] = {{86400, "day"}, {3600, "hour"}, {60, "minute"}};
    for (const auto& [length, unit] : kUnits) {
        if (seconds < length) continue;
        const std::int64_t count = seconds / length;
        return fmt::format("{} {}{} ago", count, unit, count == 1 ? "" : "s");
    }
    // A time slightly ahead of `now` gives a negative age, which reads as "0 seconds ago".
    return fmt::format("{} seconds ago", std::max<std::int64_t>(seconds, 0));
}

/// A name that a player may show: 1 to 24 letters, with no control character and no blank at either end.
bool IsDisplayName(std::string_view name) {
    // The size is in bytes: 24 letters of three bytes each just fit in 72.
    if (name.empty() || name.size() > 72 || name.front() == ' ' || name.back() == ' ') return false;
    std::size_t letters = 0;
    for (const char letter : name) {
        const auto byte = static_cast<unsigned char>(letter);
        if (byte < 0x20 || byte == 0x7f) return false;
        // In UTF-8, the bytes after the first of a letter have the form 10xxxxxx. Skipping them
        // counts letters: "é" is two bytes but adds one.
        if ((byte & 0xc0) != 0x80) ++letters;
    }
    return letters <= 24;
}

bool IsUsername(std::string_view name) {
    if (name.size() < 3 || name.size() > 32) return false;
    // The cast matters: `std::isalnum` is undefined for negative values, which a plain `char` can
    // hold for bytes above 0x7f.
    return std::ranges::all_of(name, [](char letter) {
        return std::isalnum(static_cast<unsigned char>(letter)) || letter == '_' || letter == '.' || letter == '-';
    });
}

/// Account data as stored: "Public" and "Private", each a bounded map of texts.
std::optional<Json> AccountDataOf(const Json& given) {
    // Both maps start out empty, so the result has them even if the caller sends one, neither or
    // null.
    Json data(Json::Object{{"Public", Json(Json::Object())}, {"Private", Json(Json::Object())}});
    if (given.isNull()) return data;
    std::size_t entries = 0;
    for (const auto& [name, map] : given.members()) {
        if (name != "Public" && name != "Private") return std::nullopt;
        if (map.isNull()) continue;
        if (!map.isObject()) return std::nullopt;
        Json kept(Json::Object{});
        for (const auto& [key, value] : map.members()) {
            // The count runs across both maps together and is raised before the null check: 200
            // entries in one and 57 in the other are refused, even if some are null.
            if (++entries > kMaxDataEntries || key.size() > kMaxDataKeyBytes) return std::nullopt;
            // A null value is left out of the result rather than stored.
            if (value.isNull()) continue;
            if (!value.isString() || value.AsString().size() > kMaxDataValueBytes) return std::nullopt;
            kept.Set(key, value);
        }
        data.Set(name, std::move(kept));
    }
    return data;
}

}  // namespace

// The store works on the same database that the handlers open their transactions on, so its writes
// fall inside them. The arguments are kept as references and must outlive this object.
Accounts::Accounts(ClientApi& api, Notifications& notifications, Resources& resources, const Outbox& outbox,
                   const LoadoutRules& loadout)
    : _api(api),
      _database(api.database()),
      _store(api.database()),
      _notifications(notifications),
      _resources(resources),
      _outbox(outbox),
      _loadout(loadout),
      _seen(kMaxSeenInMemory) {}

void Accounts::AddRoutes() {
    static constexpr Route<Accounts> kRoutes[] = {
        {api::kLoginWithAndroidDeviceId, &Accounts::LoginWithAndroidDevice},
        {api::kLoginWithIosDeviceId, &Accounts::LoginWithIosDevice},
        {api::kLoginWithCustomId, &Accounts::LoginWithCustomId},
        {api::kLoginWithToken, &Accounts::LoginWithToken},
        {api::kRequestEmailOtp, &Accounts::RequestEmailCode},
        {api::kRequestToken, &Accounts::RequestToken},
        {api::kLoginWithEmailAddress, &Accounts::LoginWithEmailAddress},
        {api::kRegisterAccount, &Accounts::Register},
        {api::kLogout, &Accounts::Logout},
        {api::kProfileInfo, &Accounts::ProfileInfo},
        {api::kGetPlayerProfile, &Accounts::PlayerProfile},
        {api::kUpdateDisplayName, &Accounts::UpdateDisplayName},
        {api::kUpdateAccountData, &Accounts::UpdateAccountData},
        {api::kLinkEmail, &Accounts::LinkEmail},
        {api::kVerifyLinkedEmail, &Accounts::VerifyLinkedEmail},
    };
    // Qualified, because inside the class the member of the same name hides the free function.
    backend::AddRoutes(_api, *this, kRoutes);
}

bool Accounts::Exists(std::int64_t accountId) { return _store.Exists(accountId); }

std::string Accounts::DisplayNameOf(std::int64_t accountId) { return _store.DisplayNameOf(accountId); }

std::optional<Json> Accounts::PublicRecordOf(std::int64_t accountId, std::int64_t now) {
    const auto row = _store.Load(accountId);
    if (!row) return std::nullopt;
    // Only "Public" leaves the account: "Private" is its owner's.
    const Json data = Json::Parse(row->data);
    // The row's last ping can lag behind the polls, so `LastSeen` takes the later of the row and
    // the time in memory.
    return Json(Json::Object{{"AccountId", row->id},
                             {"DisplayName", row->displayName},
                             {"LastLogin", TimeAgoText(now - LastSeen(row->id, row->lastPing))},
                             {"Created", DateText(row->created)},
                             {"Data", data["Public"].isObject() ? data["Public"] : Json(Json::Object())}});
}

// Signing in.

Reply Accounts::LoginWithAndroidDevice(Call& call) { return SignInByDevice(call, "android", "AndroidDeviceId"); }

Reply Accounts::LoginWithIosDevice(Call& call) { return SignInByDevice(call, "ios", "DeviceId"); }

Reply Accounts::LoginWithCustomId(Call& call) { return SignInByDevice(call, "custom", "CustomId"); }

Reply Accounts::SignInByDevice(Call& call, std::string_view kind, std::string_view idField) {
    const std::string& deviceId = call.Text(idField);
    if (deviceId.empty()) return Refuse(Code::InvalidRequest, fmt::format("\"{}\" is missing", idField));
    const std::string digest = secrets::Digest(fmt::format("{}:{}", kind, deviceId));
    // Opened before the lookup, so that finding the device, making the guest, binding the device
    // and signing in belong together. A failure halfway leaves no guest without its device.
    Database::Transaction transaction(_database);
    auto account = _store.AccountOfDevice(digest);
    if (!account) {
        // Without `CreateAccount` a client can ask whether its device is known, and no guest is
        // made.
        if (!call.Bool("CreateAccount")) return Refuse(Code::UnknownAccount, "No account has this device");
        account = Create(call.now);
        _store.AddDevice(digest, *account);
    }
    Json reply = SignIn(*account, call.now, digest);
    transaction.Commit();
    return reply;
}

Reply Accounts::LoginWithToken(Call& call) {
    const std::string& token = call.Text("Token");
    // The store knows login tokens by digest, so the text is hashed before the lookup. An empty
    // token is refused without one.
    const auto account = token.empty() ? std::nullopt : _store.AccountOfLoginToken(secrets::Digest(token));
    // `SignIn` dereferences the loaded row, so a token whose account is gone has to stop here.
    if (!account || !Exists(*account))
        return Refuse(Code::InvalidLoginToken, "This sign-in has expired; sign in with your e-mail");
    Database::Transaction transaction(_database);
    // The client keeps the token that the reply names: after a sign-out it holds none of its own.
    Json reply = SignIn(*account, call.now, secrets::Digest(token), token);
    transaction.Commit();
    return reply;
}

// A code for signing in: whoever can read the mail may have the account of that address, or a new one.
Reply Accounts::RequestEmailCode(Call& call) {
    const auto email = EmailAddressOf(call.Text("Email"));
    if (!email) return Refuse(Code::InvalidEmail, "This is not an e-mail address");
    return SendCode({.purpose = "signin", .email = *email}, call.now);
}

Reply Accounts::RequestToken(Call& call) {
    const auto email = EmailAddressOf(call.Text("Email"));
    if (!email) return Refuse(Code::InvalidEmail, "This is not an e-mail address");
    // Using up the code, making the account and storing the token are one step: if `Create`
    // throws, the code is not spent.
    Database::Transaction transaction(_database);
    if (auto refused = UseCode({.purpose = "signin", .email = *email}, call.Text("OTP"), call.now)) {
        transaction.Commit();  // The failed attempt counts.
        return *refused;
    }
    auto account = _store.AccountOfEmail(*email);
    if (!account) {
        account = Create(call.now);
        _store.SetEmail(*account, *email);
    }
    Json reply(Json::Object{{"Token", IssueLoginToken(*account, call.now)}});
    transaction.Commit();
    return reply;
}

Reply Accounts::LoginWithEmailAddress(Call& call) {
    const auto email = EmailAddressOf(call.Text("Email"));
    const std::optional<PasswordOfAddress> stored = email ? _store.PasswordOf(*email) : std::nullopt;
    // An unknown address, an account without a password and a wrong password get the same answer,
    // so the reply does not tell which it was. An account bound by a mailed code alone has an
    // empty hash and cannot sign in this way.
    if (!stored || stored->passwordHash.empty() || !secrets::IsPassword(call.Text("Password"), stored->passwordHash))
        return Refuse(Code::InvalidCredentials, "The e-mail address or the password is wrong");
    Database::Transaction transaction(_database);
    // No device digest is passed: a password does not name one install of the game.
    Json reply = SignIn(stored->accountId, call.now);
    transaction.Commit();
    return reply;
}

Reply Accounts::Register(Call& call) {
    const auto email = EmailAddressOf(call.Text("Email"));
    if (!email) return Refuse(Code::InvalidEmail, "This is not an e-mail address");
    const std::string& password = call.Text("Password");
    if (password.size() < 8) return Refuse(Code::InvalidCredentials, "A password has at least 8 characters");
    const std::string& username = call.Text("Username");
    // A user name is optional unless the call requires it, but one that is given is checked either
    // way. A required one that is empty fails in `IsUsername`, being shorter than 3.
    if ((!username.empty() || call.Bool("RequireBothUsernameAndEmail")) && !IsUsername(username))
        return Refuse(Code::InvalidName, "A user name has 3 to 32 letters, digits, \"_\", \".\" or \"-\"");
    const std::string& displayName = call.Text("DisplayName");
    if (!displayName.empty() && !IsDisplayName(displayName))
        return Refuse(Code::InvalidName, "A name has 1 to 24 letters and no blank at either end");
    if (_store.AccountOfEmail(*email)) return Refuse(Code::EmailTaken, "Another account has this e-mail address");
    if (!username.empty() && _store.IsUsernameTaken(username))
        return Refuse(Code::UsernameTaken, "Another account has this user name");
    // Hashed ahead of the transaction, which then spans just the writes and the sign-in.
    const std::string hash = secrets::HashPassword(password);
    Database::Transaction transaction(_database);
    const std::int64_t account = Create(call.now);
    _store.SetEmailAndPassword(account, *email, hash);
    if (!username.empty()) _store.SetUsername(account, username);
    // Without a name in the call, the account keeps the one that `Create` gave it.
    if (!displayName.empty()) _store.SetDisplayName(account, displayName);
    Json reply = SignIn(account, call.now);
    transaction.Commit();
    return reply;
}

Reply Accounts::Logout(Call& call) {
    // Ends just the session that the call came with. No login token or device is removed here, so
    // either can sign in again.
    _api.tickets().Revoke(call.request.BearerToken());
    return EmptyReply();
}

// The player's own account, and another's profile.

Reply Accounts::ProfileInfo(Call& call) { return OwnAccountOf(call); }

Reply Accounts::PlayerProfile(Call& call) {
    const std::int64_t accountId = call.Int("AccountId");
    auto record = PublicRecordOf(accountId, call.now);
    if (!record) return Refuse(Code::UnknownAccount, "There is no player with this id");
    return Json(Json::Object{{"player", std::move(*record)},
                             {"Exp", _resources.Quantity(accountId, "PlayerExp")},
                             {"Level", _resources.Quantity(accountId, "PlayerLevel")},
                             {"Heros", Resources::ToJson(_resources.OfType(accountId, ResourceType::Hero))},
                             {"Statistic", Resources::ToJson(_resources.OfType(accountId, ResourceType::Statistic))}});
}

Reply Accounts::UpdateDisplayName(Call& call) {
    const std::string& name = call.Text("DisplayName");
    if (!IsDisplayName(name)) return Refuse(Code::InvalidName, "A name has 1 to 24 letters and no blank at either end");
    _store.SetDisplayName(call.accountId, name);
    return EmptyReply();
}

Reply Accounts::UpdateAccountData(Call& call) {
    // A call without `AccountData` is treated like one with null: both maps come out empty.
    const engine::Json* given = call.body.Find("AccountData");
    const auto data = AccountDataOf(given ? *given : Json());
    if (!data)
        return Refuse(Code::InvalidRequest, "Account data holds \"Public\" and \"Private\", each a map of short texts");
    // Checked before anything is stored, so one refused entry rejects the whole update. "Private"
    // is not checked against what the player owns.
    if (auto refused = LoadoutRefusal(call.accountId, (*data)["Public"])) return Refuse(Code::NotOwned, *refused);
    // The checked data is stored as a whole and not merged with the old: to keep a key, the client
    // must send it again.
    _store.SetData(call.accountId, data->Dump());
    return OwnAccountOf(call);
}

// Binding a guest to an address: the code goes to the address, and only this account may use it.
Reply Accounts::LinkEmail(Call& call) {
    const auto email = EmailAddressOf(call.Text("Email"));
    if (!email) return Refuse(Code::InvalidEmail, "This is not an e-mail address");
    const auto owner = _store.AccountOfEmail(*email);
    // An address that this account already holds passes, so it can be confirmed again.
    if (owner && *owner != call.accountId) return Refuse(Code::EmailTaken, "Another account has this e-mail address");
    return SendCode({.purpose = "link", .email = *email, .accountId = call.accountId}, call.now);
}

Reply Accounts::VerifyLinkedEmail(Call& call) {
    // Here the address comes in a header; the other handlers read it from the body.
    const auto email = EmailAddressOf(call.request.Header("Email"));
    if (!email) return Refuse(Code::InvalidEmail, "The header \"Email\" holds no e-mail address");
    Database::Transaction transaction(_database);
    if (auto refused =
            UseCode({.purpose = "link", .email = *email, .accountId = call.accountId}, call.Text("OTP"), call.now)) {
        transaction.Commit();
        return *refused;
    }
    const auto owner = _store.AccountOfEmail(*email);
    // Asked again, since another account may have taken the address after `LinkEmail` mailed the
    // code. This return does not commit, so the code is not used up.
    if (owner && *owner != call.accountId) return Refuse(Code::EmailTaken, "Another account has this e-mail address");
    _store.SetEmail(call.accountId, *email);
    // The device no longer signs in to the bound account: its token does.
    _store.RemoveDevicesOf(call.accountId);
    const std::string token = IssueLoginToken(call.accountId, call.now);
    // Loaded after `SetEmail`, so the reply shows the new address. The session goes on with the
    // caller's ticket: `SignIn` is not run, and waiting notifications stay.
    Json reply = LoginResponseOf(*_store.Load(call.accountId), call.request.BearerToken(), token);
    transaction.Commit();
    return reply;
}

// What the handlers share.

std::int64_t Accounts::Create(std::int64_t now) {
    // Opens no transaction of its own: the callers hold one, so that the id, the row and whatever
    // `onCreated` adds are committed together.
    const std::int64_t id = _store.NextId(kFirstId);
    // Keeps ids to ten digits with a leading 1. The throw passes the caller's commit, so nothing
    // is kept.
    if (id > kLastId) throw StoreFull();
    // The name takes the last five digits of the id: 1000000042 becomes "Player00042". Ids that
    // lie 100000 apart get the same name, so it must not serve as a key.
    _store.Insert(id, fmt::format("Player{:05}", id % 100000), now);
    if (onCreated) onCreated(id, now);
    return id;
}

std::string Accounts::IssueLoginToken(std::int64_t accountId, std::int64_t now) {
    std::string token = secrets::NewToken();
    // The store gets the digest alone; the token itself exists only in the value returned, so it
    // cannot be read back later.
    _store.AddLoginToken(secrets::Digest(token), accountId, now);
    return token;
}

Json Accounts::SignIn(std::int64_t accountId, std::int64_t now, std::string_view device, std::string_view loginToken) {
    const std::string ticket = _api.tickets().Issue(accountId, device);
    _notifications.Clear(accountId);
    // Written before the row is loaded below, so that `LastPing` in the reply is this sign-in.
    _store.SetLastPing(accountId, now);
    // Heard and written are equal, as the row has just been updated; the polls that follow need
    // not write for another minute. Making the entry may also write the time of an account that it
    // pushes out.
    SeenEntry(accountId) = {now, now};
    // The account must exist: the loaded row is dereferenced unchecked.
    return LoginResponseOf(*_store.Load(accountId), ticket, loginToken);
}

Json Accounts::OwnAccountOf(const Call& call) {
    // The login token stays empty, since the stored digest cannot give it back.
    return LoginResponseOf(*_store.Load(call.accountId), call.request.BearerToken(), {});
}

Json Accounts::LoginResponseOf(const AccountRow& row, std::string_view ticket, std::string_view loginToken) {
    // Holds "Private" too, so this reply may go only to the account's owner; others get
    // `PublicRecordOf`.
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
    // Runs last, so that it can replace the empty room fields set above.
    if (describeActiveMatch) describeActiveMatch(row.id, reply);
    return reply;
}

Reply Accounts::SendCode(const CodeKey& key, std::int64_t now) {
    const auto sent = _store.CodeSentAt(key);
    if (sent && now - *sent < kCodeIntervalSeconds)
        return Refuse(Code::TooSoon, "A code was sent a moment ago; wait a little before asking again");
    const std::string code = secrets::NewCode();
    Database::Transaction transaction(_database);
    // A code stored at second 1000 expires at 1600 and still works in that second, as `UseCode`
    // refuses only later ones.
    _store.PutCode(key, secrets::Digest(code), now, now + kCodeLifetimeSeconds);
    // Handed over before the commit: if this throws, neither the code nor its time is kept, and
    // the player can ask again at once.
    _outbox.Send(key.email, "Your Kestrelfall code",
                 fmt::format("Your code is {}. It is good for {} minutes. If you did not ask for it, ignore this mail.",
                             code, kCodeLifetimeSeconds / 60));
    transaction.Commit();
    return EmptyReply();
}

std::optional<http::Refusal> Accounts::UseCode(const CodeKey& key, std::string_view code, std::int64_t now) {
    const std::optional<StoredCode> stored = _store.Code(key);
    const auto refused = [] {
        return Refuse(Code::InvalidCode, "The code is wrong or has expired; ask for a new one");
    };
    // Missing, expired and worn-out codes are refused before the comparison and do not raise the
    // count.
    if (!stored || stored->expires < now || stored->attempts >= kMaxCodeAttempts) return refused();
    if (!http::IsSameSecret(secrets::Digest(code), stored->digest)) {
        // Lasts only if the caller commits, so callers have to commit on a refusal as well.
        _store.CountWrongAttempt(key);
        return refused();
    }
    // A code works once. Its removal is committed together with what the caller grants for it.
    _store.RemoveCode(key);
    return std::nullopt;
}

std::optional<std::string> Accounts::LoadoutRefusal(std::int64_t accountId, const Json& given) {
    const std::optional<AccountRow> row = _store.Load(accountId);
    // With no stored data this is null, so each value given counts as new and is checked.
    const Json stored = row && !row->data.empty() ? Json::Parse(row->data)["Public"] : Json();
    const auto held = [&](std::string_view resourceId) { return _resources.Quantity(accountId, resourceId); };
    for (const auto& [key, value] : given.members()) {
        const Json* before = stored.isObject() ? stored.Find(key) : nullptr;
        // An unchanged value is not checked again. A player who no longer holds a chosen item can
        // still save other changes, but cannot choose that item anew.
        if (before && before->isString() && before->AsString() == value.AsString()) continue;
        if (auto refused = _loadout.Refusal(key, value.AsString(), held)) return refused;
    }
    return std::nullopt;
}

// When each player was last heard.

LastSeenTimes::Seen& LastSeenTimes::Entry(std::int64_t accountId, std::optional<Unwritten>& forgotten) {
    // Cleared first, so that a value left from an earlier call is not written again.
    forgotten.reset();
    // A known account keeps its place in the queue: the order is that of arrival, not of the
    // latest poll.
    if (const auto found = _seen.find(accountId); found != _seen.end()) return found->second;
    // With a capacity of 2 and accounts 7 and 8 held, 9 pushes out 7. The minimum of 1 keeps a
    // capacity of 0 from reading the front of an empty queue.
    if (_seen.size() >= std::max<std::size_t>(_capacity, 1)) {
        const auto oldest = _seen.find(_oldestFirst.front());
        // Copied out before the erase, which ends the entry's life. If heard and written are
        // equal, the row is up to date and nothing is handed back.
        if (oldest->second.heard != oldest->second.written) forgotten = Unwritten{oldest->first, oldest->second.heard};
        _seen.erase(oldest);
        _oldestFirst.pop_front();
    }
    // The queue and the map must change together: the eviction above uses the front id's entry
    // without checking that it was found.
    _oldestFirst.push_back(accountId);
    // A new entry starts with both times at 0. The reference survives later insertions, as
    // `std::unordered_map` does not move its elements, but ends when this account is pushed out.
    return _seen[accountId];
}

const LastSeenTimes::Seen* LastSeenTimes::Find(std::int64_t accountId) const {
    const auto found = _seen.find(accountId);
    return found == _seen.end() ? nullptr : &found->second;
}

LastSeenTimes::Seen& Accounts::SeenEntry(std::int64_t accountId) {
    std::optional<LastSeenTimes::Unwritten> forgotten;
    LastSeenTimes::Seen& seen = _seen.Entry(accountId, forgotten);
    // The pushed-out time exists nowhere else by now; without this write, up to a minute of
    // polling would be lost.
    if (forgotten) _store.SetLastPing(forgotten->accountId, forgotten->heard);
    return seen;
}

void Accounts::NotePoll(std::int64_t accountId, std::int64_t now) {
    LastSeenTimes::Seen& seen = SeenEntry(accountId);
    // Never moves back, even if a call brings an earlier `now`.
    seen.heard = std::max(seen.heard, now);
    // With a last write at 1000, polls up to 1059 stay in memory and one at 1060 writes. A new
    // entry has 0 as its written time, so its first poll writes at once.
    if (seen.heard - seen.written < kSeenWriteSeconds) return;
    _store.SetLastPing(accountId, seen.heard);
    seen.written = seen.heard;
}

std::int64_t Accounts::LastSeen(std::int64_t accountId, std::int64_t stored) const {
    // Only looks: reading a friend's time makes no entry, so it pushes no polling player out.
    const LastSeenTimes::Seen* seen = _seen.Find(accountId);
    return seen ? std::max(stored, seen->heard) : stored;
}

}  // namespace kestrelfall::backend
