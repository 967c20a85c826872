#pragma once

#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <variant>
#include <vector>

#include "backendschema/notifications.h"
#include "engine/core/json.h"
#include "hosting/backend/client_api/client_api.h"
#include "hosting/backend/http/envelope.h"
#include "hosting/backend/lobby/match_rules.h"
#include "hosting/backend/lobby/rooms.h"
#include "hosting/backend/store/room_store.h"
#include "hosting/hosted_room.h"

namespace kestrelfall::backend {

class Accounts;
class Notifications;
class Progression;
class Resources;
class Rooms;

struct MatchmakingOptions {
    /// Where matches are played; without any, started lobbies wait in the queue.
    std::shared_ptr<Rooms> rooms;
    /// Matches that run at once; the queue waits for a free one.
    int maxRooms = 8;
    /// How long the oldest party in the queue waits for others before it plays with bots.
    std::chrono::milliseconds fillWait{3000};
    /// How long a room's server may take to open its session.
    std::chrono::milliseconds readyTimeout{30'000};
    std::string mode = "TeamCaptureZone_3v3";
    std::string map = "Map_Forest_CaptureZone_1";
};

/// Party lobbies, and the matchmaker that puts started lobbies on servers. A lobby is opened by its host, filled by
/// invitation, readied and started; every change reaches the members as notifications, in the order that the client
/// relies on. Lobbies and the queue live in memory: a restart loses them, and nothing that was granted.
class PartyLobbies {
public:
    static constexpr std::size_t kMaxMembers = 3;
    static constexpr std::size_t kSeatsPerTeam = 3;
    static constexpr std::size_t kMaxPendingInvitations = 20;

    PartyLobbies(ClientApi& api, Accounts& accounts, Notifications& notifications, Resources& resources,
                 Progression& progression, MatchRules rules, MatchmakingOptions options);
    ~PartyLobbies();
    void AddRoutes();

    /// A step of the matchmaker: what the rooms report, rooms that never opened, and new matches from the queue.
    /// Call it several times a second, on the thread that handles requests.
    void Tick();
    /// Writes "RoomId", "RoomPassword" and "RoomToken" of the account's match into a profile, while it runs.
    void DescribeActiveMatch(std::int64_t accountId, engine::Json& profile) const;
    /// True while the player is in a lobby that has not gone into its match: its news comes soon and matters at
    /// once there, and no match is under way for it to break into.
    bool IsExpectingNews(std::int64_t accountId) const;

    /// A room outside the queue, as an esport lobby opens one, with a fresh name and password; its matches pay
    /// nothing. `onReady` hears when its server takes players, `onEnded` when its results come or it is gone (either or
    /// both), with the rooms' news of it, or null when it never became ready. Its name, or none when no room can be
    /// had.
    using OnRoomReady = std::function<void(const std::string& name, const std::string& password)>;
    using OnRoomEnded = std::function<void(const Rooms::News* news)>;
    std::optional<std::string> OpenRoom(HostedRoom room, OnRoomReady onReady, OnRoomEnded onEnded);
    /// Ends a room that `OpenRoom` opened, with its server; its `onEnded` is not called.
    void CloseRoom(const std::string& name);
    /// The players' seats of an open room, with their tokens.
    const HostedRoom* Hosted(const std::string& name) const;

    /// The player's lobby data, as the client reads a `LobbyPlayerData`, after checking that the player owns the
    /// character (unless every character is open, as in a tournament) and the skin that it names.
    std::variant<engine::Json, http::Refusal> LobbyDataOf(std::int64_t accountId, const engine::Json& playerData,
                                                          bool isEveryCharacterOpen = false);

private:
    using Clock = std::chrono::steady_clock;
    enum class Stage { Gathering, Queued, Opening, Playing };
    struct Member {
        std::int64_t id = 0;
        bool isReady = false;
        engine::Json data;  ///< As the client reads a `LobbyPlayerData`.
    };
    struct Lobby {
        int id = 0;
        std::string ticket;
        std::int64_t host = 0;
        std::vector<Member> members;
        std::map<std::int64_t, std::int64_t> invitations;  ///< Invited account, and who invited it.
        Stage stage = Stage::Gathering;
        Clock::time_point queued;

        Member* Find(std::int64_t accountId);
    };
    struct Seat {
        std::int64_t accountId = 0;
        std::string token;
        int lobbyId = 0;
    };
    struct Room {
        std::string password;
        std::vector<Seat> teams[2];
        Clock::time_point opened;
        bool isReady = false;
        HostedRoom hosted;
        OnRoomReady onReady;  ///< For a room outside the queue.
        OnRoomEnded onEnded;
    };
    struct ActiveMatch {
        std::string room;
        std::string password;
        std::string token;
    };

    Reply CurrentState(Call& call);
    Reply Create(Call& call);
    Reply Join(Call& call);
    Reply Quit(Call& call);
    Reply Invite(Call& call);
    Reply RejectInvite(Call& call);
    Reply Kick(Call& call);
    Reply Ready(Call& call);
    Reply NotReady(Call& call);
    Reply SetReady(Call& call, bool isReady);
    Reply Start(Call& call);
    Reply UpdateConfig(Call& call);
    Reply Abandon(Call& call);

    Lobby* LobbyOf(std::int64_t accountId);
    /// `then` with the caller's lobby, or the refusal that they are in none.
    template <class Then>
    Reply InLobby(const Call& call, Then&& then);
    /// As `InLobby`, for what only the lobby's host may do.
    template <class Then>
    Reply AsHost(const Call& call, Then&& then);
    /// True while the player's lobby is on its way into a match.
    bool IsBusy(std::int64_t accountId);
    /// The lobby's members, and anyone else named.
    void Tell(const Lobby& lobby, VorqNotificationType type, const engine::Json& data);
    engine::Json PlayerDataNotice(const Lobby& lobby, const Member& member);
    engine::Json PlayerListOf(const Lobby& lobby) const;
    /// Takes the player out of the lobby; the host takes everybody with it.
    void Leave(std::int64_t accountId);
    /// Takes a member other than the host out of the lobby, which stops waiting for a match without them.
    void Remove(Lobby& lobby, std::int64_t accountId);
    /// Back to gathering, with nobody ready, as after a match or a failed start.
    void Regather(Lobby& lobby);
    void Dequeue(int lobbyId);
    /// A lobby that waits in the queue leaves it and gathers again.
    void Unqueue(Lobby& lobby);

    void OpenMatches();
    void OpenRoom(const std::vector<int>& lobbyIds, const std::vector<int>& teamOf);
    /// Names the room, and hands it to the rooms.
    Room& Open(HostedRoom hosted);
    void OnReady(const std::string& name, Room& room);
    void GrantRewards(const std::string& name, const Room& room, const engine::Json& results);
    void EndRoom(const std::string& name, bool hasFailed);

    ClientApi& _api;
    RoomStore _store;
    Accounts& _accounts;
    Notifications& _notifications;
    Resources& _resources;
    Progression& _progression;
    const MatchRules _rules;
    const MatchmakingOptions _options;
    std::map<int, Lobby> _lobbies;
    std::unordered_map<std::int64_t, int> _lobbyOf;
    std::deque<int> _queue;
    std::map<std::string, Room> _rooms;
    std::unordered_map<std::int64_t, ActiveMatch> _active;
    int _nextLobbyId = 1;
};

}  // namespace kestrelfall::backend
