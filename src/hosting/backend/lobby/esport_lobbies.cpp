/*
 * Runs tournament lobbies: a marshal signs in and opens a lobby with a code and three passes,
 * observers and players enter with the code and a pass, and the marshal starts a match once the
 * players are ready. Requests from those already inside resolve the caller, then the lobby, change
 * it and queue notices that its people collect by polling. `_lobbies`, `_lobbyOf` and the member
 * lists must change together, or lookups between them fail. A match is opened in the rooms
 * service, which calls back later; the callbacks find the lobby again by id, as it may have closed
 * meanwhile.
 */
#include "hosting/backend/lobby/esport_lobbies.h"

#include <fmt/chrono.h>
#include <fmt/core.h>
#include <fmt/ranges.h>
#include <sodium.h>

#include <algorithm>

#include "backendschema/endpoints.h"
#include "engine/core/log.h"
#include "hosting/backend/accounts/accounts.h"
#include "hosting/backend/client_api/client_api.h"
#include "hosting/backend/client_api/notifications.h"
#include "hosting/backend/client_api/secrets.h"
#include "hosting/backend/http/message.h"
#include "hosting/backend/lobby/party_lobbies.h"
#include "hosting/backend/store/database.h"

namespace kestrelfall::backend {
namespace {

using engine::Json;

// A marshal's id is this plus its place in the list given to the constructor: the first gets
// 2000000001, the second 2000000002. Another order of the list gives the ids to other marshals.
constexpr std::int64_t kFirstMarshalId = 2'000'000'001;
// The index is the team's number: team 0 enters with `passes[1]`, team 1 with `passes[2]`. A
// member's type is compared with these very words.
const char* const kTeamTypes[] = {"TeamA", "TeamB"};

/// Four decimal digits, as codes and passes are.
bool IsFourDigits(const std::string& text) {
    // The length is checked too, as `all_of` alone holds for an empty text. "0042" passes; "42"
    // and "12a4" do not.
    return text.size() == 4 && std::ranges::all_of(text, [](char letter) { return letter >= '0' && letter <= '9'; });
}

/// The refusal of a code or a pass that cannot be one.
std::optional<http::Refusal> MalformedEntry(const Call& call) {
    // Asked before a lobby is looked up, so an entry that could never match is not counted as a
    // wrong pass.
    if (IsFourDigits(call.Text("Code")) && IsFourDigits(call.Text("Pass"))) return std::nullopt;
    return Refuse(Code::InvalidRequest, "A code and a pass are four digits each");
}

// Drawn evenly from 0 to 9999 and padded with zeros, so 42 becomes "0042" and satisfies
// `IsFourDigits`.
std::string FourDigits() { return fmt::format("{:04}", randombytes_uniform(10'000)); }

// UTC, to the second: 0 gives "1970-01-01T00:00:00Z".
std::string DateText(std::int64_t seconds) {
    return fmt::format("{:%Y-%m-%dT%H:%M:%SZ}", fmt::gmtime(static_cast<std::time_t>(seconds)));
}

/// "10 min", or "45 s".
std::string DurationText(std::chrono::seconds wait) {
    // Only whole minutes are told as minutes: 600 gives "10 min", but 90 gives "90 s", since 90 %
    // 60 leaves 30.
    return wait.count() % 60 == 0 ? fmt::format("{} min", wait.count() / 60) : fmt::format("{} s", wait.count());
}

/// A team's name in the lobby's "A|B".
std::string TeamName(const std::string& names, int team) {
    // In "Reds|Blues" the bar is at 4, so team 0 is the four letters before it and team 1 is what
    // starts at 5. Without a bar the team's type serves as its name.
    const std::size_t bar = names.find('|');
    if (bar == std::string::npos) return kTeamTypes[team];
    return team == 0 ? names.substr(0, bar) : names.substr(bar + 1);
}

}  // namespace

// Looks among players and observers only, as the marshal is held apart from them. The pointer
// leads into the member list, so use it before anyone enters or leaves.
EsportLobbies::Member* EsportLobbies::Lobby::Find(std::int64_t id) {
    const auto found = std::ranges::find(members, id, &Member::id);
    return found == members.end() ? nullptr : &*found;
}

EsportLobbies::EsportLobbies(ClientApi& api, Accounts& accounts, Notifications& notifications, PartyLobbies& rooms,
                             std::vector<Marshal> marshals, std::chrono::seconds matchWait)
    : _api(api),
      _accounts(accounts),
      _notifications(notifications),
      _rooms(rooms),
      _marshals(std::move(marshals)),
      _matchWait(matchWait) {}

// A player is known by the call's account and is never looked up in `_sessions`, which holds
// marshals and observers. Those show the ticket that they got at sign-in or on joining.
std::variant<EsportLobbies::Session, http::Refusal> EsportLobbies::Identify(Call& call, Role role) {
    if (role == Role::Player) return Session{.id = call.accountId, .role = Role::Player};
    const auto found = _sessions.find(secrets::Digest(call.request.BearerToken()));
    // A ticket counts only for its own role: an observer's ticket on a marshal's route is refused
    // just like an unknown one.
    if (found == _sessions.end() || found->second.role != role)
        return Refuse(Code::InvalidTicket, "Sign in again: the session has ended");
    return found->second;
}

// Runs `then` with the caller's session, or answers the refusal and runs nothing. The session is a
// copy, so a change that must last has to be made in `_sessions`, as `RenameObserver` does.
template <class Then>
Reply EsportLobbies::AsRole(Call& call, Role role, Then&& then) {
    auto session = Identify(call, role);
    if (auto* refused = std::get_if<http::Refusal>(&session)) return *refused;
    return then(std::get<Session>(session));
}

// `then` runs only when the caller is in a lobby, so it gets a reference and need not check. A
// `then` that closes the lobby must not use that reference afterwards.
template <class Then>
Reply EsportLobbies::InLobby(Call& call, Role role, Then&& then) {
    return AsRole(call, role, [&](const Session& session) -> Reply {
        Lobby* lobby = LobbyOf(session.id);
        if (!lobby) return Refuse(Code::NotInLobby, "You are in no esport lobby");
        return then(session, *lobby);
    });
}

// An id in `_lobbyOf` must name a lobby that is still in `_lobbies`, or `at` throws. `Close` keeps
// to this by removing the marshal's and the members' entries together with the lobby.
EsportLobbies::Lobby* EsportLobbies::LobbyOf(std::int64_t id) {
    const auto found = _lobbyOf.find(id);
    return found == _lobbyOf.end() ? nullptr : &_lobbies.at(found->second);
}

// Walks through the lobbies, as they are keyed by id and not by code, and gives the first that
// matches, or null.
EsportLobbies::Lobby* EsportLobbies::ByCode(const std::string& code) {
    for (auto& [id, lobby] : _lobbies)
        if (lobby.code == code) return &lobby;
    return nullptr;
}

// A member is online up to and including `kOnlineSeconds` after the last ping, the same bound by
// which `Seen` tells a return.
Json EsportLobbies::MemberJson(const Lobby& lobby, const Member& member, std::int64_t now) const {
    return Json::Object{{"Id", member.id},
                        {"Type", member.type},
                        {"DisplayName", member.displayName},
                        {"LobbyId", lobby.id},
                        {"PlayerTeam", member.type},
                        {"PlayerData", member.playerData},
                        {"IsOnline", now - member.lastPing <= kOnlineSeconds},
                        {"Ready", member.isReady ? 1 : 0},
                        {"LastPing", DateText(member.lastPing)}};
}

Json EsportLobbies::FullInfo(const Lobby& lobby, bool withPasses, std::int64_t now) const {
    // List 0 takes the observers, 1 and 2 the teams, in the same order as the passes. A type that
    // is neither team falls into list 0.
    Json::Array lists[3];
    for (const Member& member : lobby.members) {
        const int list = member.type == kTeamTypes[0] ? 1 : member.type == kTeamTypes[1] ? 2 : 0;
        lists[list].push_back(MemberJson(lobby, member, now));
    }
    Json info = SimpleInfo(lobby);
    // `SimpleInfo` has put the real passes in, so they are overwritten for anyone but the marshal.
    // The keys stay, with empty texts.
    if (!withPasses)
        for (const char* key : {"ObserverPass", "TeamAPass", "TeamBPass"}) info.Set(key, "");
    info.Set("GameMarshall", MemberJson(lobby, lobby.marshal, now));
    info.Set("Observers", Json(std::move(lists[0])));
    info.Set("TeamA", Json(std::move(lists[1])));
    info.Set("TeamB", Json(std::move(lists[2])));
    return info;
}

// Carries the passes as they are, so only the marshal's routes answer with it directly. The status
// becomes "Playing" as soon as a room is held, before its server is ready.
Json EsportLobbies::SimpleInfo(const Lobby& lobby) const {
    return Json::Object{{"Id", lobby.id},
                        {"Code", lobby.code},
                        {"Name", lobby.name},
                        {"Status", lobby.room.empty() ? "Open" : "Playing"},
                        {"ObserverPass", lobby.passes[0]},
                        {"TeamAPass", lobby.passes[1]},
                        {"TeamBPass", lobby.passes[2]},
                        {"Score", lobby.score}};
}

// Reaches the marshal and whoever is in the member list at this moment, so the place of the call
// decides who hears: `Leave` tells before it removes, `Enter` before it adds. All the notices are
// queued in one transaction.
void EsportLobbies::Tell(const Lobby& lobby, Notice type, const Json& data) {
    Database::Transaction transaction(_api.database());
    _notifications.Queue(lobby.marshal.id, type, data);
    for (const Member& member : lobby.members) _notifications.Queue(member.id, type, data);
    transaction.Commit();
}

// An id that is in no lobby is no error, so callers need not check first. When the marshal leaves,
// the lobby closes for everyone and `type` is not used.
void EsportLobbies::Leave(std::int64_t id, Notice type) {
    Lobby* lobby = LobbyOf(id);
    if (!lobby) return;
    if (lobby->marshal.id == id) return Close(*lobby);
    // Told while the leaver is still a member, so that somebody who is kicked gets the notice too.
    Tell(*lobby, type, Json::Object{{"AccountId", id}});
    std::erase_if(lobby->members, [&](const Member& member) { return member.id == id; });
    _lobbyOf.erase(id);
}

// The notice goes first, while the members can still be read, and the lobby goes last, as that
// ends the reference. The room is not closed here: the players' `_playing` entries stay until
// `EndMatch` removes them.
void EsportLobbies::Close(Lobby& lobby) {
    Tell(lobby, Notice::ELobbyClose, Json::Object{{"LobbyId", lobby.id}});
    _lobbyOf.erase(lobby.marshal.id);
    for (const Member& member : lobby.members) _lobbyOf.erase(member.id);
    _lobbies.erase(lobby.id);
}

// Notes a ping, and tells the lobby when it ends a silence longer than `kOnlineSeconds`. Nothing
// is sent when somebody falls silent; `MemberJson` works that out when asked.
void EsportLobbies::Seen(std::int64_t id, std::int64_t now) {
    Lobby* lobby = LobbyOf(id);
    Member* member = lobby ? (lobby->marshal.id == id ? &lobby->marshal : lobby->Find(id)) : nullptr;
    if (!member) return;
    // The old time decides and the new one must be stored, so `exchange` does both. The next
    // prompt ping then finds a fresh time and tells nobody.
    const bool wasOffline = now - std::exchange(member->lastPing, now) > kOnlineSeconds;
    if (wasOffline) Tell(*lobby, Notice::ELobbyEnter, Json::Object{{"AccountId", id}});
}

void EsportLobbies::OnPlayerPing(std::int64_t accountId, std::int64_t now) { Seen(accountId, now); }

// Adds the room, its password and the player's own token from the time that `OnMatchReady` records
// them until `EndMatch` drops them. At other times the profile is left as it was.
void EsportLobbies::DescribeActiveMatch(std::int64_t accountId, Json& profile) const {
    const auto found = _playing.find(accountId);
    if (found == _playing.end()) return;
    profile.Set("EsportsRoomId", found->second.room);
    profile.Set("RoomPassword", found->second.password);
    profile.Set("RoomToken", found->second.token);
}

void EsportLobbies::TellMarshal(const Lobby& lobby, const std::string& message) {
    _notifications.Queue(lobby.marshal.id, Notice::ELobbyNotice,
                         Json::Object{{"LobbyId", lobby.id}, {"Message", message}});
}

// Gives a refusal while the lobby is slowed, and nothing otherwise. It only counts the wrong
// passes within the window; removing the old ones is left to `OnWrongPass`.
std::optional<http::Refusal> EsportLobbies::PassPause(const Lobby& lobby, std::int64_t now) const {
    const auto recent =
        std::ranges::count_if(lobby.wrongPassTimes, [&](std::int64_t when) { return when > now - kPassWindowSeconds; });
    if (recent < kFreePassTries) return std::nullopt;
    // The pause runs from the latest wrong pass. `back` needs at least one time in the list, which
    // the count above ensures as long as `kFreePassTries` is above zero.
    const std::int64_t wait = lobby.wrongPassTimes.back() + kPassPauseSeconds - now;
    if (wait <= 0) return std::nullopt;
    return Refuse(Code::TooManyRequests, fmt::format("Too many wrong passes for this lobby; try again in {} s", wait));
}

// Times are added at the back in order, so the outdated ones are all at the front. `wrongPasses`
// does not shrink with them: it counts over the lobby's whole life.
void EsportLobbies::OnWrongPass(Lobby& lobby, std::int64_t now) {
    while (!lobby.wrongPassTimes.empty() && lobby.wrongPassTimes.front() <= now - kPassWindowSeconds)
        lobby.wrongPassTimes.pop_front();
    lobby.wrongPassTimes.push_back(now);
    // The marshal hears of the try that reaches `kFreePassTries`, where `beyond` is 0, and then of
    // every `kWrongPassesTold`-th after it, so that the notices do not pile up.
    const int beyond = ++lobby.wrongPasses - kFreePassTries;
    if (beyond < 0 || beyond % kWrongPassesTold != 0) return;
    TellMarshal(lobby,
                fmt::format("{} wrong passes were tried for this lobby: it is slowed, each try for it waits {} s "
                            "while they go on, and players may have to wait to join.",
                            lobby.wrongPasses, kPassPauseSeconds));
}

// `lobby` is null when the code matched none. Nothing is counted then, but the refusal reads the
// same.
http::Refusal EsportLobbies::WrongPass(Lobby* lobby, std::int64_t now, std::string message) {
    if (lobby) OnWrongPass(*lobby, now);
    return Refuse(Code::InvalidCredentials, std::move(message));
}

// `admitted` keeps the team as 0 or 1, so a player of team 1 is checked against `passes[2]`.
// Leaving does not remove the entry, so a player who comes back with the same pass is still known.
bool EsportLobbies::HasEnteredBefore(const Lobby& lobby, const Call& call) const {
    const auto entered = lobby.admitted.find(call.accountId);
    return entered != lobby.admitted.end() && http::IsSameSecret(lobby.passes[1 + entered->second], call.Text("Pass"));
}

// The others are told before the newcomer is added, who learns the same from the reply to the
// join. An id has one place in `_lobbyOf`, so whoever may be in a lobby must leave it before this
// call.
const EsportLobbies::Member& EsportLobbies::Enter(Lobby& lobby, Member member, std::int64_t now) {
    TellAccountData(lobby, member, now);
    _lobbyOf[member.id] = lobby.id;
    return lobby.members.emplace_back(std::move(member));
}

void EsportLobbies::TellAccountData(const Lobby& lobby, const Member& member, std::int64_t now) {
    Tell(lobby, Notice::ELobbyAccountData,
         Json::Object{{"AccountId", member.id}, {"AccountData", MemberJson(lobby, member, now)}});
}

// Ends the match for the lobby and its players, but does not close the room. `present` is given
// when the match gave up waiting, and lists the accounts that came; without it the marshal gets no
// account of who was missing.
void EsportLobbies::EndMatch(int lobbyId, const std::string& room, const std::optional<std::vector<int>>& present) {
    // Done before the lobby is looked up, because the players must be freed of the match even when
    // the lobby has closed.
    std::erase_if(_playing, [&](const auto& entry) { return entry.second.room == room; });
    const auto found = _lobbies.find(lobbyId);
    // A late end of an earlier room must not disturb a lobby that has no match now, or has started
    // another.
    if (found == _lobbies.end() || found->second.room != room) return;
    Lobby& lobby = found->second;
    lobby.room.clear();
    lobby.roomPassword.clear();
    for (Member& member : lobby.members) {
        // Whoever is still ready here was so when the server failed to start, or pressed ready
        // again during the match; `OnMatchReady` has cleared the others.
        if (!std::exchange(member.isReady, false)) continue;
        Tell(lobby, Notice::ELobbyNotReady, Json::Object{{"AccountId", member.id}});
    }
    if (!present) return;
    const HostedRoom* hosted = _rooms.Hosted(room);
    std::vector<std::string> missing;
    for (int team = 0; hosted && team < 2; ++team) {
        for (const HostedRoom::Player& seat : team == 0 ? hosted->teamA : hosted->teamB) {
            if (std::ranges::count(*present, seat.accountId) > 0) continue;
            // The seats come from the room, and a player may have left the lobby since the start;
            // the account number then stands for the name.
            const Member* member = lobby.Find(seat.accountId);
            missing.push_back(fmt::format("{} ({})", member ? member->displayName : std::to_string(seat.accountId),
                                          TeamName(lobby.name, team)));
        }
    }
    const std::string waited = DurationText(_matchWait);
    TellMarshal(lobby, missing.empty()
                           ? fmt::format("The match gave up after {}: it needs three players in each team.", waited)
                           : fmt::format("The match gave up after {} without {}.", waited, fmt::join(missing, ", ")));
}

// Success shows only in `lobby.room`, which stays empty when no room was to be had. `StartMatch`
// checks beforehand that no match runs and that the players are ready.
void EsportLobbies::Start(Lobby& lobby) {
    HostedRoom room{.isEsport = true, .waitSeconds = int(_matchWait.count())};
    // Everyone gets a token of their own: the players' are listed in the room, and the server seats nobody else as
    // a player; the marshal and observers watch with theirs.
    Tokens tokens;
    tokens[lobby.marshal.id] = secrets::NewToken();
    for (const Member& member : lobby.members) {
        // The same token goes into the map, for the notice in `OnMatchReady`, and into the
        // player's seat in the room; the two must agree.
        const std::string& token = tokens[member.id] = secrets::NewToken();
        if (member.type != kTeamTypes[0] && member.type != kTeamTypes[1]) continue;
        (member.type == kTeamTypes[0] ? room.teamA : room.teamB).push_back({int(member.id), token});
    }
    const int lobbyId = lobby.id;
    // The room's name is known only once `OpenRoom` returns, yet the callback that needs it is
    // made before that. Both share this string, which is filled in afterwards.
    const auto name = std::make_shared<std::string>();
    const std::optional<std::string> opened = _rooms.OpenRoom(
        std::move(room),
        [this, lobbyId, tokens](const std::string& name, const std::string& password) {
            OnMatchReady(lobbyId, tokens, name, password);
        },
        [this, lobbyId, name](const Rooms::News* news) { OnMatchOver(lobbyId, *name, news); });
    // A room with `roomPassword` still empty means that the server is starting; the password
    // arrives with `OnMatchReady`.
    if (opened) *name = lobby.room = *opened;
}

void EsportLobbies::OnMatchReady(int lobbyId, const Tokens& tokens, const std::string& name,
                                 const std::string& password) {
    const auto found = _lobbies.find(lobbyId);
    if (found == _lobbies.end()) return;
    Lobby& started = found->second;
    // From here the match counts as started: `OnMatchOver` no longer reports a failed start, and
    // `JoinAsObserver` sends newcomers straight to the match.
    started.roomPassword = password;
    // Everybody hears of it, each with its own token; the next match needs everyone ready again.
    Database::Transaction transaction(_api.database());
    const auto tell = [&](const Member& member) {
        const auto token = tokens.find(member.id);
        // The room's name has to be a decimal number, as `stoi` throws on anything else.
        _notifications.Queue(member.id, Notice::ELobbyStart,
                             Json::Object{{"LobbyId", started.id},
                                          {"RoomId", std::stoi(name)},
                                          {"Password", password},
                                          {"Token", token == tokens.end() ? "" : token->second}});
    };
    tell(started.marshal);
    for (Member& member : started.members) {
        member.isReady = false;
        tell(member);
        // Whoever came after the start has no token and no seat on this server: the next match is theirs.
        const auto token = tokens.find(member.id);
        if (token != tokens.end() && (member.type == kTeamTypes[0] || member.type == kTeamTypes[1]))
            _playing[member.id] = {lobbyId, name, password, token->second};
    }
    transaction.Commit();
}

void EsportLobbies::OnMatchOver(int lobbyId, const std::string& room, const Rooms::News* news) {
    const auto found = _lobbies.find(lobbyId);
    // Decided before `EndMatch`, which clears the room and the password that it rests on. After
    // `EndMatchNow` the room is already empty, so no failed start is reported. `found` stays
    // valid, since `EndMatch` erases no lobby.
    const bool neverStarted =
        found != _lobbies.end() && found->second.room == room && found->second.roomPassword.empty();
    EndMatch(lobbyId, room, news ? news->present : std::nullopt);
    if (neverStarted)
        TellMarshal(found->second, "The match's server did not start: the players may ready again for another START.");
}

Reply EsportLobbies::SignInMarshal(Call& call) {
    const std::string& address = call.request.peer;
    // Wrong tries are counted by the peer's address, whatever the name. A try refused here is not
    // counted and does not lengthen the pause, but even the right password has to wait until it
    // ends.
    if (const auto wrong = _wrongSignIns.find(address);
        wrong != _wrongSignIns.end() && wrong->second.inARow >= kFreeSignInTries) {
        const std::int64_t wait = wrong->second.last + kSignInPauseSeconds - call.now;
        if (wait > 0)
            return Refuse(Code::TooManyRequests,
                          fmt::format("Too many wrong passwords from here; try again in {} s", wait));
    }
    const auto marshal = std::ranges::find(_marshals, call.Text("Username"), &Marshal::name);
    if (marshal == _marshals.end() || !secrets::IsPassword(call.Text("Password"), marshal->passwordHash)) {
        // Once more than 4096 addresses are held, those without a wrong try for over an hour are
        // forgotten. This comes before the entry below is taken by reference.
        if (_wrongSignIns.size() > 4096)
            std::erase_if(_wrongSignIns, [&](const auto& entry) { return call.now - entry.second.last > 3600; });
        WrongSignIns& wrong = _wrongSignIns[address];
        ++wrong.inARow;
        wrong.last = call.now;
        return Refuse(Code::InvalidCredentials, "That name and password do not sign a marshal in");
    }
    _wrongSignIns.erase(address);
    const Session session{
        .id = kFirstMarshalId + (marshal - _marshals.begin()), .role = Role::Marshal, .displayName = marshal->name};
    const std::string ticket = secrets::NewToken();
    // Only the digest is kept, and the ticket itself goes out in the reply, so every lookup must
    // digest what the caller shows.
    _sessions[secrets::Digest(ticket)] = session;
    _notifications.Clear(session.id);
    // The id is the same at each sign-in, so a marshal who signs in again finds the lobby that is
    // still open.
    const Lobby* lobby = LobbyOf(session.id);
    return Json::Object{{"Id", session.id},
                        {"Type", "GameMarshall"},
                        {"DisplayName", session.displayName},
                        {"SessionTicket", ticket},
                        {"LobbyId", lobby ? Json(lobby->id) : Json()}};
}

template <EsportLobbies::Role role>
Reply EsportLobbies::ShowLobby(Call& call) {
    return InLobby(call, role, [&](const Session&, Lobby& lobby) -> Reply {
        // Players and observers get the same picture as the marshal, but with the passes blank.
        return FullInfo(lobby, role == Role::Marshal, call.now);
    });
}

template <EsportLobbies::Role role>
Reply EsportLobbies::QuitLobby(Call& call) {
    return AsRole(call, role, [&](const Session& session) -> Reply {
        Leave(session.id, Notice::ELobbyLeave);  // Quitting twice is as good as once.
        return EmptyReply();
    });
}

template <EsportLobbies::Role role>
http::Response EsportLobbies::Poll(Call& call) {
    auto session = Identify(call, role);
    if (auto* refused = std::get_if<http::Refusal>(&session)) return refused->ToResponse();
    const std::int64_t id = std::get<Session>(session).id;
    // Comes before the list is read, so that an `ELobbyEnter` that it causes is already queued.
    Seen(id, call.now);
    const std::string list = _notifications.Poll(id, std::max<std::int64_t>(0, call.Int("NotificationId")));
    return http::Response::Json(200, Notifications::PollReply(list));
}

void EsportLobbies::AddRoutes() {
    // Marshals and observers are held to a session's share, like players, and not to what a sign-in may send.
    _api.AcceptOtherTickets([this](std::string_view ticket) -> std::optional<std::int64_t> {
        // Only the id is given here; whether the session's role fits the route is left to
        // `Identify`.
        const auto found = _sessions.find(secrets::Digest(ticket));
        return found == _sessions.end() ? std::nullopt : std::optional(found->second.id);
    });
    // The role in the template argument is what keeps one role's ticket off another's route, so it
    // has to agree with the endpoint beside it.
    static constexpr Route<EsportLobbies> kRoutes[] = {
        {api::kMarshalLogin, &EsportLobbies::SignInMarshal},
        {api::kMarshalCreateLobby, &EsportLobbies::CreateLobby},
        {api::kMarshalLobby, &EsportLobbies::ShowLobby<Role::Marshal>},
        {api::kMarshalQuitLobby, &EsportLobbies::QuitLobby<Role::Marshal>},
        {api::kMarshalKick, &EsportLobbies::Kick},
        {api::kMarshalUpdateLobby, &EsportLobbies::UpdateLobby},
        {api::kMarshalStartLobby, &EsportLobbies::StartMatch},
        {api::kMarshalEndMatch, &EsportLobbies::EndMatchNow},
        {api::kObserverJoinLobby, &EsportLobbies::JoinAsObserver},
        {api::kObserverLobby, &EsportLobbies::ShowLobby<Role::Observer>},
        {api::kObserverQuitLobby, &EsportLobbies::QuitLobby<Role::Observer>},
        {api::kObserverUpdate, &EsportLobbies::RenameObserver},
        {api::kPlayerJoinEsportLobby, &EsportLobbies::JoinAsPlayer},
        {api::kPlayerEsportLobby, &EsportLobbies::ShowLobby<Role::Player>},
        {api::kPlayerQuitEsportLobby, &EsportLobbies::QuitLobby<Role::Player>},
        {api::kPlayerEsportReady, &EsportLobbies::Ready},
        {api::kPlayerEsportNotReady, &EsportLobbies::NotReady},
        {api::kPlayerUpdateEsportLobby, &EsportLobbies::UpdatePlayerData},
    };
    // A player polls as every player does.
    static constexpr RawRoute<EsportLobbies> kPolls[] = {
        {api::kMarshalPing, &EsportLobbies::Poll<Role::Marshal>},
        {api::kObserverPing, &EsportLobbies::Poll<Role::Observer>},
    };
    // Two tables, because a poll returns a finished response while the other handlers return a
    // `Reply`.
    backend::AddRoutes(_api, *this, kRoutes);
    backend::AddRoutes(_api, *this, kPolls);
}

Reply EsportLobbies::CreateLobby(Call& call) {
    return AsRole(call, Role::Marshal, [&](const Session& marshal) -> Reply {
        // A marshal has one lobby at a time, so a new one closes the old and tells everybody in
        // it.
        if (Lobby* old = LobbyOf(marshal.id)) Close(*old);
        Lobby& lobby = _lobbies[_nextLobbyId];
        lobby.id = _nextLobbyId++;
        // The new lobby is in the map already, so `ByCode` finds it by its own code. When it meets
        // another lobby with that code first, a new one is drawn.
        do {
            lobby.code = FourDigits();
        } while (ByCode(lobby.code) != &lobby);
        // The three passes must differ, as the pass alone decides between the teams. If the second
        // comes out as "0420" like the first, the count is 2 and it is drawn again.
        for (std::string& pass : lobby.passes) {
            do {
                pass = FourDigits();
            } while (std::ranges::count(lobby.passes, pass) > 1);
        }
        if (!call.Text("Name").empty()) lobby.name = call.Text("Name");
        lobby.marshal = {
            .id = marshal.id, .type = "GameMarshall", .displayName = marshal.displayName, .lastPing = call.now};
        _lobbyOf[marshal.id] = lobby.id;
        return SimpleInfo(lobby);
    });
}

Reply EsportLobbies::Kick(Call& call) {
    return InLobby(call, Role::Marshal, [&](const Session&, Lobby& lobby) -> Reply {
        // The marshal is not in the member list, so a marshal's own id is refused here and a kick
        // cannot close the lobby.
        if (!lobby.Find(call.Int("Id"))) return Refuse(Code::NotFound, "Nobody of that id is in the lobby");
        Leave(call.Int("Id"), Notice::ELobbyKick);
        return EmptyReply();
    });
}

Reply EsportLobbies::UpdateLobby(Call& call) {
    return InLobby(call, Role::Marshal, [&](const Session& marshal, Lobby& lobby) -> Reply {
        // An empty text means no change, so a name or score can be replaced but not cleared. The
        // notice carries the texts as they came, while the reply shows what now holds.
        if (!call.Text("Name").empty()) lobby.name = call.Text("Name");
        if (!call.Text("Score").empty()) lobby.score = call.Text("Score");
        Tell(lobby, Notice::ELobbyUpdate,
             Json::Object{{"AccountId", marshal.id},
                          {"Name", call.Text("Name")},
                          {"Score", call.Text("Score")},
                          {"PlayerData", lobby.marshal.playerData}});
        return SimpleInfo(lobby);
    });
}

Reply EsportLobbies::StartMatch(Call& call) {
    return InLobby(call, Role::Marshal, [&](const Session&, Lobby& lobby) -> Reply {
        if (!lobby.room.empty()) return Refuse(Code::LobbyStarted, "The lobby's match is running");
        // Observers neither count as players nor hold up the start. One ready player in one team
        // is enough to go on; observers alone are not.
        const auto isPlayer = [](const Member& member) { return member.type != "Observer"; };
        if (std::ranges::none_of(lobby.members, isPlayer)) return Refuse(Code::NotReady, "No team has players");
        const bool isEveryoneReady = std::ranges::all_of(
            lobby.members, [&](const Member& member) { return !isPlayer(member) || member.isReady; });
        if (!isEveryoneReady) return Refuse(Code::NotReady, "Every player must be ready");
        Start(lobby);
        // `Start` reports failure only through the empty room. The players are still ready then,
        // so the marshal can simply try again.
        if (lobby.room.empty()) return Refuse(Code::LimitReached, "Every server is busy; try again soon");
        return EmptyReply();
    });
}

// The marshal's way out of a match that waits for players who will not come, or that must stop.
Reply EsportLobbies::EndMatchNow(Call& call) {
    return InLobby(call, Role::Marshal, [&](const Session&, Lobby& lobby) -> Reply {
        if (lobby.room.empty()) return Refuse(Code::NotFound, "The lobby has no match to end");
        // A copy, because `EndMatch` clears `lobby.room` while it still needs the name, and
        // `CloseRoom` needs it after that.
        const std::string room = lobby.room;
        EndMatch(lobby.id, room, std::nullopt);
        // Closed after `EndMatch`, so that if closing leads to `OnMatchOver`, the lobby no longer
        // names this room and nothing is told twice.
        _rooms.CloseRoom(room);
        // The players' screens leave the match with no word of why; the lobby says it to everyone.
        Tell(lobby, Notice::ELobbyNotice,
             Json::Object{{"LobbyId", lobby.id},
                          {"Message", "The marshal ended the match: everybody is back in the lobby."}});
        return EmptyReply();
    });
}

Reply EsportLobbies::JoinAsObserver(Call& call) {
    if (auto malformed = MalformedEntry(call)) return *malformed;
    Lobby* lobby = ByCode(call.Text("Code"));
    if (lobby)
        if (auto pause = PassPause(*lobby, call.now)) return *pause;
    // During a pause the call has already returned above, so tries made then are not counted and
    // do not prolong it. An unknown code and a wrong pass get the same answer.
    if (!lobby || !http::IsSameSecret(lobby->passes[0], call.Text("Pass")))
        return WrongPass(lobby, call.now, "That code and pass open no lobby");
    if (std::ranges::count(lobby->members, "Observer", &Member::type) >= std::int64_t(kMaxObservers))
        return Refuse(Code::LobbyFull, "The lobby has all the observers that it takes");
    // Each join takes a new id, so somebody who comes back is a new observer with a new ticket.
    const Session session{.id = _nextObserverId++, .role = Role::Observer, .displayName = call.Text("DisplayName")};
    const std::string ticket = secrets::NewToken();
    _sessions[secrets::Digest(ticket)] = session;
    const Member& member =
        Enter(*lobby, {.id = session.id, .type = "Observer", .displayName = session.displayName, .lastPing = call.now},
              call.now);
    // An observer who comes while the match runs watches it at once.
    if (!lobby->roomPassword.empty()) {
        // `OnMatchReady` has already sent its notices, so this one makes up for it, with a token
        // made on the spot.
        _notifications.Queue(member.id, Notice::ELobbyStart,
                             Json::Object{{"LobbyId", lobby->id},
                                          {"RoomId", std::stoi(lobby->room)},
                                          {"Password", lobby->roomPassword},
                                          {"Token", secrets::NewToken()}});
    }
    return Json::Object{{"Id", member.id},
                        {"Type", member.type},
                        {"DisplayName", member.displayName},
                        {"SessionTicket", ticket},
                        {"LobbyId", lobby->id}};
}

Reply EsportLobbies::RenameObserver(Call& call) {
    return InLobby(call, Role::Observer, [&](const Session& session, Lobby& lobby) -> Reply {
        // `InLobby` found this id through `_lobbyOf`, which changes together with the member list,
        // so `Find` has somebody to return.
        Member& member = *lobby.Find(session.id);
        member.displayName = call.Text("DisplayName");
        // `session` is only a copy, and the sessions are keyed by digest, so the held one is found
        // by walking through them.
        for (auto& [digest, held] : _sessions)
            if (held.id == session.id) held.displayName = member.displayName;
        TellAccountData(lobby, member, call.now);
        return Json::Object{{"Id", member.id}, {"Type", member.type}, {"DisplayName", member.displayName}};
    });
}

Reply EsportLobbies::JoinAsPlayer(Call& call) {
    if (auto malformed = MalformedEntry(call)) return *malformed;
    Lobby* lobby = ByCode(call.Text("Code"));
    // A player who has entered before knows the pass: only a guess at the other team's waits.
    if (lobby && !HasEnteredBefore(*lobby, call))
        if (auto pause = PassPause(*lobby, call.now)) return *pause;
    // -1 stands for an unknown code and for any pass that is neither team's, the observers'
    // included. A pass equal to `passes[2]` gives team 1, "TeamB".
    const int team = !lobby                                                    ? -1
                     : http::IsSameSecret(lobby->passes[1], call.Text("Pass")) ? 0
                     : http::IsSameSecret(lobby->passes[2], call.Text("Pass")) ? 1
                                                                               : -1;
    if (team < 0) return WrongPass(lobby, call.now, "That code and pass open no team");
    if (std::ranges::count(lobby->members, kTeamTypes[team], &Member::type) >= std::int64_t(kMaxPerTeam))
        return Refuse(Code::LobbyFull, "That team is full");
    // A tournament's players may play every character, owned or not.
    auto data = _rooms.LobbyDataOf(call.accountId, call.body["PlayerData"], true);
    if (auto* refused = std::get_if<http::Refusal>(&data)) return *refused;
    // Left only after every check, so a refused player stays where they were. It may be this same
    // lobby, entered anew for the other team; `lobby` stays valid, as only a marshal's leaving
    // closes one.
    Leave(call.accountId, Notice::ELobbyLeave);
    const Member& member = Enter(*lobby,
                                 {.id = call.accountId,
                                  .type = kTeamTypes[team],
                                  .displayName = _accounts.DisplayNameOf(call.accountId),
                                  .playerData = std::get<Json>(std::move(data)),
                                  .lastPing = call.now},
                                 call.now);
    // Replaced at each entry, so after a change of team only the new team's pass skips the pause.
    lobby->admitted[member.id] = team;
    return MemberJson(*lobby, member, call.now);
}

Reply EsportLobbies::Ready(Call& call) { return SetReady(call, true); }
Reply EsportLobbies::NotReady(Call& call) { return SetReady(call, false); }

Reply EsportLobbies::SetReady(Call& call, bool isReady) {
    return InLobby(call, Role::Player, [&](const Session& session, Lobby& lobby) -> Reply {
        // The player is in the member list whenever `_lobbyOf` leads here, so the result is used
        // without a check. Ready is also taken while a match runs, and `EndMatch` takes it back.
        lobby.Find(session.id)->isReady = isReady;
        Tell(lobby, isReady ? Notice::ELobbyReady : Notice::ELobbyNotReady, Json::Object{{"AccountId", session.id}});
        return EmptyReply();
    });
}

Reply EsportLobbies::UpdatePlayerData(Call& call) {
    return InLobby(call, Role::Player, [&](const Session& session, Lobby& lobby) -> Reply {
        auto data = _rooms.LobbyDataOf(session.id, call.body["PlayerData"], true);
        // Checked before the member is touched, so a refusal leaves the old data in place. A
        // player who was ready stays so after a change.
        if (auto* refused = std::get_if<http::Refusal>(&data)) return *refused;
        Member& member = *lobby.Find(session.id);
        member.playerData = std::get<Json>(std::move(data));
        TellAccountData(lobby, member, call.now);
        return EmptyReply();
    });
}

}  // namespace kestrelfall::backend
