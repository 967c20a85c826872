/*
 * Keeps parties in memory from creation to match end, and seats queued parties in rooms. Requests
 * change a lobby and queue notifications for its members; a start only puts the lobby in the
 * queue, and `Tick` does the rest: it takes the rooms' news, gives up on late rooms and opens new
 * ones. A lobby's stage moves from gathering through queued and opening to playing, and returns to
 * gathering when its room ends. The account-to-lobby index, the queue and the active matches must
 * change together with the lobbies and rooms they name. Nothing here locks, so requests and `Tick`
 * must share a thread.
 */
#include "hosting/backend/lobby/party_lobbies.h"

#include <fmt/core.h>

#include <algorithm>

#include "backendschema/endpoints.h"
#include "engine/core/log.h"
#include "hosting/backend/accounts/accounts.h"
#include "hosting/backend/client_api/client_api.h"
#include "hosting/backend/client_api/notifications.h"
#include "hosting/backend/client_api/secrets.h"
#include "hosting/backend/economy/progression.h"
#include "hosting/backend/economy/resources.h"
#include "hosting/backend/http/message.h"
#include "hosting/backend/lobby/rooms.h"
#include "hosting/backend/store/database.h"

namespace kestrelfall::backend {
namespace {

using engine::Json;

// Both limits apply to each half of the player data. Config texts are kept and passed on to the
// other members unread, so this bounds what one player can make a lobby carry.
constexpr std::size_t kMaxAssetBytes = 64;
constexpr std::size_t kMaxConfigEntries = 8;

/// A map of texts, as the client sends its `PlayerData` halves; null reads as empty.
std::optional<Json::Object> TextMap(const Json* given) {
    // An absent half gives an empty map, while `nullopt` means a malformed one, so callers can
    // refuse the second without refusing the first. Sizes are in bytes and inclusive: a text of 64
    // passes, one of 65 fails the whole map.
    if (!given || given->isNull()) return Json::Object();
    if (!given->isObject() || given->members().size() > kMaxConfigEntries) return std::nullopt;
    for (const auto& [key, value] : given->members())
        if (key.size() > kMaxAssetBytes || !value.isString() || value.AsString().size() > kMaxAssetBytes)
            return std::nullopt;
    return given->members();
}

}  // namespace

// The pointer leads into the `members` vector, so adding or removing a member invalidates it.
PartyLobbies::Member* PartyLobbies::Lobby::Find(std::int64_t accountId) {
    const auto found = std::ranges::find(members, accountId, &Member::id);
    return found == members.end() ? nullptr : &*found;
}

PartyLobbies::PartyLobbies(ClientApi& api, Accounts& accounts, Notifications& notifications, Resources& resources,
                           Progression& progression, MatchRules rules, MatchmakingOptions options)
    : _api(api),
      _store(api.database()),
      _accounts(accounts),
      _notifications(notifications),
      _resources(resources),
      _progression(progression),
      _rules(std::move(rules)),
      _options(std::move(options)) {}

// The rooms object is shared and may outlive this one, so its servers have to be closed by name
// here. No `onEnded` is called on this path.
PartyLobbies::~PartyLobbies() {
    if (!_options.rooms) return;
    for (const auto& [name, room] : _rooms) _options.rooms->Close(name);
}

// `at` relies on every index entry naming a living lobby: entries are added once the lobby exists,
// and a leaving host's lobby drops the entries of all its members before it goes. The pointer
// stays good until that lobby is erased, since map nodes do not move.
PartyLobbies::Lobby* PartyLobbies::LobbyOf(std::int64_t accountId) {
    const auto found = _lobbyOf.find(accountId);
    return found == _lobbyOf.end() ? nullptr : &_lobbies.at(found->second);
}

// Reaches exactly those who are members at the time of the call, so callers choose who hears by
// calling it before or after they change the list. One transaction covers the whole party.
void PartyLobbies::Tell(const Lobby& lobby, Notice type, const Json& data) {
    Database::Transaction transaction(_api.database());
    for (const Member& member : lobby.members) _notifications.Queue(member.id, type, data);
    transaction.Commit();
}

// Checks both halves and builds the form that is stored and sent. An asset text X under
// "characterId" with no config becomes {"Asset": {"characterId": {"ResourceId": X, "Quantity":
// 1}}, "Config": {}}. It changes nothing, so callers run it before they touch a lobby.
std::variant<Json, http::Refusal> PartyLobbies::LobbyDataOf(std::int64_t accountId, const Json& playerData,
                                                            bool isEveryCharacterOpen) {
    const auto refuse = [](std::string message) { return Refuse(Code::InvalidRequest, std::move(message)); };
    if (!playerData.isNull() && !playerData.isObject()) return refuse("\"PlayerData\" must be an object");
    for (const auto& [key, value] : playerData.isObject() ? playerData.members() : Json::Object())
        if (key != "Asset" && key != "Config") return refuse("\"PlayerData\" holds only \"Asset\" and \"Config\"");
    const auto assets = TextMap(playerData.isObject() ? playerData.Find("Asset") : nullptr);
    const auto config = TextMap(playerData.isObject() ? playerData.Find("Config") : nullptr);
    if (!assets || !config) return refuse("\"Asset\" and \"Config\" are maps of a few short texts");

    // Items that everybody starts with may have no entry among the player's resources, so the flag
    // counts as ownership by itself.
    const auto owns = [&](const MatchRules::Item& item) {
        return item.isObtainedInitially || _resources.Quantity(accountId, item.id) > 0;
    };
    std::string characterId;
    Json::Object lobbyAssets;
    for (const auto& [key, value] : *assets) {
        if (key == "characterId") {
            const auto character = _rules.characters.find(value.AsString());
            if (character == _rules.characters.end() && isEveryCharacterOpen)
                return refuse("There is no such character");
            // With every character open, ownership is not asked for, but the character must still
            // exist in the rules. Skins get no such exemption below.
            if (character == _rules.characters.end() || (!isEveryCharacterOpen && !owns(character->second)))
                return refuse("You do not have this character");
            characterId = value.AsString();
        } else if (key != "skinId") {
            return refuse(fmt::format("\"{}\" is no asset of a lobby", key));
        }
        lobbyAssets.push_back({key, Json(Json::Object{{"ResourceId", value}, {"Quantity", 1}})});
    }
    // A second pass, because "skinId" may come before "characterId" in the client's object, and
    // the skin can be judged only once the character is known. An empty skin text means no skin
    // and passes; a skin sent without a character is compared with an empty character id.
    for (const auto& [key, value] : *assets) {
        if (key != "skinId" || value.AsString().empty()) continue;
        const auto skin = _rules.skins.find(value.AsString());
        if (skin == _rules.skins.end() || skin->second.characterId != characterId || !owns(skin->second))
            return refuse("You do not have this skin for this character");
    }
    return Json(Json::Object{{"Asset", Json(std::move(lobbyAssets))}, {"Config", Json(*config)}});
}

// The member is passed separately because `Join` announces a player who is not in the lobby's list
// yet.
Json PartyLobbies::PlayerDataNotice(const Lobby& lobby, const Member& member) {
    return Json::Object{{"LobbyId", lobby.id},
                        {"PlayerId", member.id},
                        {"PlayerName", _accounts.DisplayNameOf(member.id)},
                        {"PlayerData", member.data}};
}

// The host comes first: `Create` adds it first, joiners go to the end, and the host cannot be
// removed without the lobby closing.
Json PartyLobbies::PlayerListOf(const Lobby& lobby) const {
    Json::Array list;
    for (const Member& member : lobby.members) {
        list.emplace_back(Json::Object{{"LobbyId", lobby.id},
                                       {"AccountId", member.id},
                                       {"IsHost", member.id == lobby.host ? 1 : 0},
                                       {"PlayerData", member.data},
                                       {"Ready", member.isReady ? 1 : 0}});
    }
    return Json::Object{{"LobbyPlayers", Json(std::move(list))}};
}

void PartyLobbies::Dequeue(int lobbyId) { std::erase(_queue, lobbyId); }

// Only members who were ready cause a notice, and each notice goes to the whole lobby. A party of
// three coming back from a match with all flags set queues three notices for each member.
void PartyLobbies::Regather(Lobby& lobby) {
    lobby.stage = Stage::Gathering;
    for (Member& member : lobby.members) {
        if (!std::exchange(member.isReady, false)) continue;
        Tell(lobby, Notice::LobbyNotReady, Json::Object{{"PlayerId", member.id}});
    }
}

// Does nothing for a player without a lobby, so `Create`, `Join` and `Quit` call it without asking
// first.
void PartyLobbies::Leave(std::int64_t accountId) {
    Lobby* lobby = LobbyOf(accountId);
    if (!lobby) return;
    // Everybody hears of it, the leaver too, whose client closes its lobby on its own leave.
    Tell(*lobby, Notice::LobbyLeave, Json::Object{{"PlayerId", accountId}});
    // The order matters: the index entries are found through the member list, so they go while the
    // lobby still exists. After the erase `lobby` dangles, hence the return. A room already opened
    // for this party is not closed here; `OnReady` skips its seats, since their index entries are
    // gone.
    if (lobby->host == accountId) {
        for (const Member& member : lobby->members) _lobbyOf.erase(member.id);
        Dequeue(lobby->id);
        _lobbies.erase(lobby->id);
        return;
    }
    Remove(*lobby, accountId);
}

void PartyLobbies::Remove(Lobby& lobby, std::int64_t accountId) {
    std::erase_if(lobby.members, [&](const Member& member) { return member.id == accountId; });
    _lobbyOf.erase(accountId);
    Unqueue(lobby);
}

void PartyLobbies::Unqueue(Lobby& lobby) {
    // Only a queued lobby is pulled back. Once a room is opening or playing, a departure leaves
    // the stage alone and the match goes on for the others; `EndRoom` resets the lobby later.
    if (lobby.stage != Stage::Queued) return;
    Dequeue(lobby.id);
    Regather(lobby);
}

template <class Then>
Reply PartyLobbies::InLobby(const Call& call, Then&& then) {
    Lobby* lobby = LobbyOf(call.accountId);
    if (!lobby) return Refuse(Code::NotInLobby, "You are in no lobby");
    return then(*lobby);
}

template <class Then>
Reply PartyLobbies::AsHost(const Call& call, Then&& then) {
    // Membership is checked first, so a caller in no lobby hears `NotInLobby` and a plain member
    // hears `NotLobbyHost`.
    return InLobby(call, [&](Lobby& lobby) -> Reply {
        if (lobby.host != call.accountId) return Refuse(Code::NotLobbyHost, "Only the lobby's host may do that");
        return then(lobby);
    });
}

// Covers queued, opening and playing. `Create` and `Join` use it to keep a player from slipping
// out of a started lobby by the side; an explicit `Quit` is still allowed.
bool PartyLobbies::IsBusy(std::int64_t accountId) {
    const Lobby* lobby = LobbyOf(accountId);
    return lobby && lobby->stage != Stage::Gathering;
}

void PartyLobbies::AddRoutes() {
    static constexpr Route<PartyLobbies> kRoutes[] = {
        {api::kCurrentLobbyState, &PartyLobbies::CurrentState},
        {api::kCreateLobby, &PartyLobbies::Create},
        {api::kJoinLobby, &PartyLobbies::Join},
        {api::kQuitLobby, &PartyLobbies::Quit},
        {api::kInviteToLobby, &PartyLobbies::Invite},
        {api::kRejectLobbyInvite, &PartyLobbies::RejectInvite},
        {api::kKickFromLobby, &PartyLobbies::Kick},
        {api::kLobbyReady, &PartyLobbies::Ready},
        {api::kLobbyNotReady, &PartyLobbies::NotReady},
        {api::kStartLobby, &PartyLobbies::Start},
        {api::kUpdateLobbyConfig, &PartyLobbies::UpdateConfig},
        {api::kAbandonLobby, &PartyLobbies::Abandon},
    };
    backend::AddRoutes(_api, *this, kRoutes);
}

// Having no lobby is a normal answer here, an empty list, where the routes built on `InLobby`
// refuse.
Reply PartyLobbies::CurrentState(Call& call) {
    const Lobby* lobby = LobbyOf(call.accountId);
    return lobby ? PlayerListOf(*lobby) : Json(Json::Object{{"LobbyPlayers", Json(Json::Array())}});
}

Reply PartyLobbies::Create(Call& call) {
    // Mode and region are only checked, not stored; the mode and map that a queued match runs come
    // from the options.
    if (call.Text("GameMode") != "Captured") return Refuse(Code::InvalidRequest, "There is no such mode");
    if (call.Text("Region") != "Singapore") return Refuse(Code::InvalidRequest, "There is no such region");
    if (IsBusy(call.accountId))
        return Refuse(Code::LobbyStarted, "Your lobby has started; leave it before you open another");
    // Validated before `Leave`, so that a refused request leaves the player in the lobby they had.
    auto data = LobbyDataOf(call.accountId, call.body["PlayerData"]);
    if (auto* refused = std::get_if<http::Refusal>(&data)) return *refused;
    Leave(call.accountId);
    const int id = _nextLobbyId++;
    Lobby& lobby = _lobbies[id];
    lobby.id = id;
    lobby.ticket = secrets::NewToken();
    lobby.host = call.accountId;
    lobby.members.push_back({.id = call.accountId, .data = std::get<Json>(std::move(data))});
    _lobbyOf[call.accountId] = id;
    // The host notice opens the lobby on the client and empties its table; its own entry follows.
    Tell(lobby, Notice::LobbyHost, Json::Object{{"LobbyId", id}, {"PlayerId", call.accountId}});
    Tell(lobby, Notice::LobbyPlayerData, PlayerDataNotice(lobby, lobby.members.front()));
    return EmptyReply();
}

Reply PartyLobbies::Join(Call& call) {
    // A missing id reads as -1, which matches no lobby, since ids count up from 1.
    const auto found = _lobbies.find(int(call.Int("LobbyId", -1)));
    if (found == _lobbies.end()) return Refuse(Code::LobbyClosed, "This lobby is closed");
    Lobby& lobby = found->second;
    // The ticket admits only whom it was sent to.
    if (!lobby.invitations.contains(call.accountId) || !http::IsSameSecret(lobby.ticket, call.Text("LobbyTicket")))
        return Refuse(Code::NotInvited, "You are not invited to this lobby");
    if (lobby.Find(call.accountId)) return PlayerListOf(lobby);
    if (lobby.members.size() >= kMaxMembers) return Refuse(Code::LobbyFull, "This lobby is full");
    if (lobby.stage != Stage::Gathering) return Refuse(Code::LobbyStarted, "This lobby has started its match");
    if (IsBusy(call.accountId))
        return Refuse(Code::LobbyStarted, "Your lobby has started; leave it before you join another");
    auto data = LobbyDataOf(call.accountId, call.body["PlayerData"]);
    if (auto* refused = std::get_if<http::Refusal>(&data)) return *refused;
    // Leaving may close the caller's old lobby and erase it from the map. `lobby` stays valid,
    // because the caller is not a member of it and erasing one map node leaves references to the
    // others intact.
    Leave(call.accountId);
    // The invitation is spent by joining: a player who leaves later needs a new one, even with the
    // old ticket.
    lobby.invitations.erase(call.accountId);
    Member joined{.id = call.accountId, .data = std::get<Json>(std::move(data))};
    // Told before the member is added, so only the others get the notice; the newcomer learns the
    // whole list, themselves included, from the reply.
    Tell(lobby, Notice::LobbyPlayerData, PlayerDataNotice(lobby, joined));
    lobby.members.push_back(std::move(joined));
    _lobbyOf[call.accountId] = lobby.id;
    return PlayerListOf(lobby);
}

Reply PartyLobbies::Quit(Call& call) {
    Leave(call.accountId);  // The match, if one runs, goes on: its rejoin lies with the profile.
    return EmptyReply();
}

Reply PartyLobbies::Invite(Call& call) {
    // Any member may invite, not just the host. Pending invitations reserve no seat: only members
    // count against the size, and `Join` checks for room again.
    return InLobby(call, [&](Lobby& lobby) -> Reply {
        const std::int64_t other = call.Int("PlayerId");
        if (other == call.accountId) return Refuse(Code::InvalidRequest, "You cannot invite yourself");
        if (!_accounts.Exists(other)) return Refuse(Code::UnknownAccount, "There is no player with this id");
        if (lobby.Find(other)) return Refuse(Code::InvalidRequest, "This player is in your lobby already");
        if (lobby.members.size() >= kMaxMembers) return Refuse(Code::LobbyFull, "Your lobby is full");
        // Inviting someone who is already on the list adds no entry, so it works even at the
        // limit: with 20 waiting, a twenty-first player is refused but any of the 20 can be
        // invited again.
        if (lobby.invitations.size() >= kMaxPendingInvitations && !lobby.invitations.contains(other))
            return Refuse(Code::LimitReached, "Too many invitations are waiting");
        // The latest invitor replaces the earlier one, and `RejectInvite` accepts only the id
        // recorded here.
        lobby.invitations[other] = call.accountId;
        Database::Transaction transaction(_api.database());
        _notifications.Queue(other, Notice::LobbyInvite,
                             Json::Object{{"LobbyId", lobby.id},
                                          {"LobbyTicket", lobby.ticket},
                                          {"Invitor", call.accountId},
                                          {"InvitorName", _accounts.DisplayNameOf(call.accountId)}});
        transaction.Commit();
        return EmptyReply();
    });
}

Reply PartyLobbies::RejectInvite(Call& call) {
    const std::int64_t invitor = call.Int("PlayerId");
    Lobby* lobby = LobbyOf(invitor);
    // The lobby is found through the invitor, so an invitation cannot be rejected once they have
    // left it. `decltype` does not evaluate its operand, so the null branch yields an empty
    // iterator without touching the lobby; the test below must check `lobby` first for the same
    // reason.
    const auto invitation = lobby ? lobby->invitations.find(call.accountId) : decltype(lobby->invitations.end()){};
    if (!lobby || invitation == lobby->invitations.end() || invitation->second != invitor)
        return Refuse(Code::NoSuchRequest, "This player has not invited you");
    lobby->invitations.erase(invitation);
    Database::Transaction transaction(_api.database());
    _notifications.Queue(invitor, Notice::RejectInvite,
                         Json::Object{{"PlayerId", call.accountId}, {"Reason", call.Text("Reason")}});
    transaction.Commit();
    return EmptyReply();
}

Reply PartyLobbies::Kick(Call& call) {
    return AsHost(call, [&](Lobby& lobby) -> Reply {
        const std::int64_t other = call.Int("PlayerId");
        if (other == call.accountId) return Refuse(Code::InvalidRequest, "You cannot kick yourself");
        if (!lobby.Find(other)) return Refuse(Code::NotFound, "This player is not in your lobby");
        // Told before the removal, or the kicked player would not hear of it.
        Tell(lobby, Notice::LobbyKick, Json::Object{{"PlayerId", other}});
        Remove(lobby, other);
        return EmptyReply();
    });
}

Reply PartyLobbies::Ready(Call& call) { return SetReady(call, true); }
Reply PartyLobbies::NotReady(Call& call) { return SetReady(call, false); }

Reply PartyLobbies::SetReady(Call& call, bool isReady) {
    return InLobby(call, [&](Lobby& lobby) -> Reply {
        if (lobby.stage != Stage::Gathering) return Refuse(Code::LobbyStarted, "Your lobby has started its match");
        // No null check is needed, because `InLobby` found the lobby through the caller's own
        // membership.
        lobby.Find(call.accountId)->isReady = isReady;
        Tell(lobby, isReady ? Notice::LobbyReady : Notice::LobbyNotReady, Json::Object{{"PlayerId", call.accountId}});
        return EmptyReply();
    });
}

Reply PartyLobbies::Start(Call& call) {
    return AsHost(call, [&](Lobby& lobby) -> Reply {
        if (lobby.stage != Stage::Gathering) return Refuse(Code::LobbyStarted, "Your lobby has started already");
        // The host's own flag counts too, so a host alone in a lobby must be ready before
        // starting.
        if (!std::ranges::all_of(lobby.members, &Member::isReady))
            return Refuse(Code::NotReady, "Everybody in the lobby must be ready");
        lobby.stage = Stage::Queued;
        // The time stamp is what `OpenMatches` measures the waiting time from. No room is opened
        // here; that happens in a later `Tick`, and without rooms the lobby stays queued until
        // somebody leaves or abandons.
        lobby.queued = Clock::now();
        _queue.push_back(lobby.id);
        Tell(lobby, Notice::LobbyStart, Json::Object{{"LobbyId", lobby.id}});
        return EmptyReply();
    });
}

Reply PartyLobbies::UpdateConfig(Call& call) {
    return InLobby(call, [&](Lobby& lobby) -> Reply {
        auto data = LobbyDataOf(call.accountId, call.body["PlayerData"]);
        if (auto* refused = std::get_if<http::Refusal>(&data)) return *refused;
        Member& member = *lobby.Find(call.accountId);
        // Replaces the data as a whole: a request that leaves out "Config" clears the config sent
        // earlier. Ready flags stay as they are.
        member.data = std::get<Json>(std::move(data));
        Tell(lobby, Notice::LobbyPlayerData, PlayerDataNotice(lobby, member));
        return EmptyReply();
    });
}

Reply PartyLobbies::Abandon(Call& call) {
    // The seat stays in the room, so a match already played still pays.
    _active.erase(call.accountId);
    if (Lobby* lobby = LobbyOf(call.accountId)) Unqueue(*lobby);
    return EmptyReply();
}

// The entry appears when the room becomes ready and goes when results are granted, the room ends
// or the player abandons. Without one, the profile is left untouched.
void PartyLobbies::DescribeActiveMatch(std::int64_t accountId, Json& profile) const {
    const auto found = _active.find(accountId);
    if (found == _active.end()) return;
    profile.Set("RoomId", found->second.room);
    profile.Set("RoomPassword", found->second.password);
    profile.Set("RoomToken", found->second.token);
}

// The stage alone would not do: a player who quit the party in mid-match keeps the `_active` entry
// and may already sit in a new, gathering lobby.
bool PartyLobbies::IsExpectingNews(std::int64_t accountId) const {
    const auto lobby = _lobbyOf.find(accountId);
    return lobby != _lobbyOf.end() && _lobbies.at(lobby->second).stage != Stage::Playing &&
           !_active.contains(accountId);
}

void PartyLobbies::Tick() {
    if (!_options.rooms) return;
    for (Rooms::News& news : _options.rooms->TakeNews()) {
        const auto room = _rooms.find(news.room);
        // News can still arrive for a room that was closed or has ended here, and is dropped.
        if (room == _rooms.end()) continue;
        using enum Rooms::News::Kind;
        switch (news.kind) {
            case Ready:
                // A set `onReady` is what marks a room from outside the queue. For those,
                // exchanging the flag lets a repeated report call back only once.
                if (!room->second.onReady) {
                    OnReady(news.room, room->second);
                } else if (!std::exchange(room->second.isReady, true)) {
                    room->second.onReady(news.room, room->second.password);
                }
                break;
            case Results:
                // Queue rooms are paid, others only pass the news on. The callback is copied out
                // of the room first, so that it survives if it calls `CloseRoom`, which destroys
                // the room.
                if (!room->second.onReady) {
                    GrantRewards(news.room, room->second, news.results);
                } else if (const auto onEnded = room->second.onEnded) {
                    onEnded(&news);  // Its match is over, though its server may linger.
                }
                break;
            case Ended:
                engine::log::Info("Match {} is over: {}", news.room, news.why);
                if (const auto onEnded = room->second.onEnded) onEnded(&news);
                EndRoom(news.room, !room->second.isReady);
                break;
        }
    }
    const auto now = Clock::now();
    // Names are collected first because `EndRoom` erases from `_rooms`, which would break the loop
    // over it.
    std::vector<std::string> late;
    for (const auto& [name, room] : _rooms)
        if (!room.isReady && now - room.opened > _options.readyTimeout) late.push_back(name);
    for (const std::string& name : late) {
        engine::log::Warning("Match {} never became ready; its players may start again", name);
        _options.rooms->Close(name);
        if (const auto onEnded = _rooms.at(name).onEnded) onEnded(nullptr);
        EndRoom(name, true);
    }
    // Runs last, so that rooms ended in this step already count as free.
    OpenMatches();
}

void PartyLobbies::OpenMatches() {
    // The limit counts every room, those from outside the queue too. Each pass that opens a room
    // takes at least the front party, which always fits, as a party has at most 3 members and a
    // team 3 seats; so the loop ends.
    while (!_queue.empty() && std::ssize(_rooms) < _options.maxRooms) {
        // Parties in the order that they started; each stays on one team, and a party that fits nowhere waits.
        std::vector<int> lobbyIds;
        std::vector<int> teamOf;
        std::size_t free[2] = {kSeatsPerTeam, kSeatsPerTeam};
        for (const int id : _queue) {
            const std::size_t size = _lobbies.at(id).members.size();
            // Tries the emptier team first, the first on a tie, then the other. Parties of 2, 3
            // and 1 leave free seats of 1 and 3, then 1 and 0, then 0 and 0: full. Parties of 2, 2
            // and 2 leave 1 and 1 after the second, and the third is passed over, though a single
            // player behind it could still get in.
            const int team = free[0] >= free[1] ? 0 : 1;
            const int chosen = free[team] >= size ? team : free[1 - team] >= size ? 1 - team : -1;
            if (chosen < 0) continue;
            free[chosen] -= size;
            lobbyIds.push_back(id);
            teamOf.push_back(chosen);
            if (free[0] + free[1] == 0) break;
        }
        const bool isFull = free[0] + free[1] == 0;
        // The front party started first, so its wait is the longest. Until it reaches `fillWait`,
        // a room that is not full is not opened and the seating is worked out anew on the next
        // step.
        const bool hasWaited = Clock::now() - _lobbies.at(_queue.front()).queued >= _options.fillWait;
        if (!isFull && !hasWaited) return;
        OpenRoom(lobbyIds, teamOf);
    }
}

PartyLobbies::Room& PartyLobbies::Open(HostedRoom hosted) {
    // The name is the store's numeric id as text. `OnReady` and `GrantRewards` turn it back into a
    // number, so it must stay purely numeric.
    hosted.name = std::to_string(_store.Add(
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count()));
    hosted.password = secrets::NewToken();
    hosted.mode = _options.mode;
    hosted.map = _options.map;
    Room& room = _rooms[hosted.name];
    room.password = hosted.password;
    room.opened = Clock::now();
    // The room keeps its own copy for `Hosted`, taken before the original is moved away to the
    // rooms below.
    room.hosted = hosted;
    engine::log::Info("Match {} opens for {} players", hosted.name, hosted.teamA.size() + hosted.teamB.size());
    _options.rooms->Open(std::move(hosted));
    return room;
}

void PartyLobbies::OpenRoom(const std::vector<int>& lobbyIds, const std::vector<int>& teamOf) {
    HostedRoom hosted;
    std::vector<Seat> teams[2];
    for (std::size_t index = 0; index < lobbyIds.size(); ++index) {
        Lobby& lobby = _lobbies.at(lobbyIds[index]);
        // From here on a leaving member no longer pulls the lobby back. `Dequeue` is free to
        // change the queue, as the caller gathered the ids beforehand.
        lobby.stage = Stage::Opening;
        Dequeue(lobby.id);
        for (const Member& member : lobby.members) {
            // One token goes to two places: the server's seat list, and the seat kept here, from
            // which `OnReady` sends it to the player. The seat is moved last because its token is
            // copied first.
            Seat seat{.accountId = member.id, .token = secrets::NewToken(), .lobbyId = lobby.id};
            auto& team = teamOf[index] == 0 ? hosted.teamA : hosted.teamB;
            team.push_back({.accountId = int(member.id), .token = seat.token});
            teams[teamOf[index]].push_back(std::move(seat));
        }
    }
    Room& room = Open(std::move(hosted));
    for (int team = 0; team < 2; ++team) room.teams[team] = std::move(teams[team]);
}

// Gives up at once when there are no rooms or the limit is reached, rather than waiting as the
// queue does. `onReady` must not be empty, or `Tick` would take the room for one from the queue.
// The callbacks are set after opening, in time because news is handled only in `Tick`.
std::optional<std::string> PartyLobbies::OpenRoom(HostedRoom room, OnRoomReady onReady, OnRoomEnded onEnded) {
    if (!_options.rooms || std::ssize(_rooms) >= _options.maxRooms) return std::nullopt;
    Room& opened = Open(std::move(room));
    opened.onReady = std::move(onReady);
    opened.onEnded = std::move(onEnded);
    return opened.hosted.name;
}

void PartyLobbies::CloseRoom(const std::string& name) {
    if (!_rooms.contains(name)) return;
    _options.rooms->Close(name);
    EndRoom(name, false);
}

// The pointer holds only while the room exists, so it should not be kept across a `Tick` or
// `CloseRoom`.
const HostedRoom* PartyLobbies::Hosted(const std::string& name) const {
    const auto found = _rooms.find(name);
    return found == _rooms.end() ? nullptr : &found->second.hosted;
}

void PartyLobbies::OnReady(const std::string& name, Room& room) {
    // Set first, as it takes the room out of the ready timeout.
    room.isReady = true;
    const int roomId = std::stoi(name);
    bool isAnybodyPlaying = false;
    Database::Transaction transaction(_api.database());
    for (const auto& team : room.teams) {
        for (const Seat& seat : team) {
            // Who left the party while its room opened does not play.
            const auto lobby = _lobbyOf.find(seat.accountId);
            // Comparing lobby ids also catches a player who has since joined another lobby. A
            // match means that the lobby still exists, so `at` below finds it.
            if (lobby == _lobbyOf.end() || lobby->second != seat.lobbyId) continue;
            _lobbies.at(seat.lobbyId).stage = Stage::Playing;
            _active[seat.accountId] = {.room = name, .password = room.password, .token = seat.token};
            _notifications.Queue(seat.accountId, Notice::MatchmakingSuccess,
                                 Json::Object{{"RoomId", roomId}, {"Password", room.password}, {"Token", seat.token}});
            isAnybodyPlaying = true;
        }
    }
    transaction.Commit();
    if (isAnybodyPlaying) return;
    // Everybody seated has left, so the server is not needed. `EndRoom` destroys `room`, which
    // must not be used afterwards.
    _options.rooms->Close(name);
    EndRoom(name, true);
}

void PartyLobbies::GrantRewards(const std::string& name, const Room& room, const Json& results) {
    Database::Transaction transaction(_api.database());
    // The mark and the payments share one transaction, so that they are committed together.
    if (!_store.MarkGranted(std::stoll(name))) return;  // Sent again: granted already.
    const char* kTeams[] = {"TeamA", "TeamB"};
    for (int team = 0; team < 2; ++team) {
        const Json& result = results[kTeams[team]];
        const std::int64_t status = result["Status"].isNumber() ? result["Status"].AsInt() : 0;
        // Skips a team without a usable result. The range is that of `MatchOutcome`, and `Load`
        // fills a reward for each of the three, so `at` finds one.
        if (status < 1 || status > 3) continue;
        const auto outcome = MatchOutcome(status);
        const MatchRules::Reward reward = _rules.rewards.at(outcome);
        for (const Json& player : result["TeamInfo"].items()) {
            const Json& given = player["AccountId"];
            // The id may come as text or as a number: "42" and 42 both become "42". Anything else
            // becomes an empty text, which equals no seat's id.
            const std::string id = given.isString()   ? given.AsString()
                                   : given.isNumber() ? std::to_string(given.AsInt())
                                                      : "";
            // The server lists its humans; only those seated on that team are paid, once each.
            const auto seated = std::ranges::find_if(
                room.teams[team], [&](const Seat& seat) { return std::to_string(seat.accountId) == id; });
            if (seated == room.teams[team].end()) continue;
            const std::int64_t account = seated->accountId;
            _progression.Adjust(account, Progression::kExp, ResourceType::Progression, reward.experience);
            _resources.Adjust(account, "Zelts", ResourceType::Currency, reward.zelts);
            _resources.Adjust(account, MatchRules::ResourceOf(outcome), ResourceType::Statistic, 1);
        }
    }
    transaction.Commit();
    // A match with results is over for its players: the profile no longer offers it.
    for (const auto& team : room.teams)
        for (const Seat& seat : team)
            if (const auto active = _active.find(seat.accountId);
                active != _active.end() && active->second.room == name)
                _active.erase(active);
}

// Safe to call for a room that is already gone. `hasFailed` changes only what is logged; lobbies
// regather either way.
void PartyLobbies::EndRoom(const std::string& name, bool hasFailed) {
    const auto room = _rooms.find(name);
    if (room == _rooms.end()) return;
    for (const auto& team : room->second.teams) {
        for (const Seat& seat : team) {
            // The room is compared because a player may have left this match and entered another
            // since; that newer entry must stay.
            if (const auto active = _active.find(seat.accountId);
                active != _active.end() && active->second.room == name)
                _active.erase(active);
            const auto lobby = _lobbies.find(seat.lobbyId);
            // Seats of one party share a lobby, so the first resets it and the rest skip it here,
            // which keeps the notices from being sent again.
            if (lobby == _lobbies.end() || lobby->second.stage == Stage::Gathering) continue;
            if (hasFailed) engine::log::Info("Lobby {} may start again", seat.lobbyId);
            Regather(lobby->second);
        }
    }
    // Erased last, since the loops above read the seats stored in it.
    _rooms.erase(room);
}

}  // namespace kestrelfall::backend
