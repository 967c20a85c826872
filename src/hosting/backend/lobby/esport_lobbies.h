#pragma once

#include <chrono>
#include <cstdint>
#include <deque>
#include <map>
#include <optional>
#include <string>
#include <unordered_map>
#include <variant>
#include <vector>

#include "backendschema/notifications.h"
#include "engine/core/json.h"
#include "hosting/backend/client_api/client_api.h"
#include "hosting/backend/http/envelope.h"
#include "hosting/backend/lobby/rooms.h"

namespace kestrelfall::backend {

class Accounts;
class ClientApi;
struct Call;
class Notifications;
class PartyLobbies;

/// A game marshal's account, as the operator configures it.
struct Marshal {
    std::string name;
    std::string passwordHash;  ///< Argon2id, in the standard encoded form.
};

/// Esport lobbies: a marshal opens one and gets its code and three passes of four digits; players join from their
/// phones with the code and their team's pass, observers from the broadcast client with the observers' pass. The
/// marshal names the teams, keeps the score, kicks and starts; the start puts everyone on one esport server.
/// Marshals and observers are not players: their ids and tickets are their own, and last as long as the host runs.
class EsportLobbies {
public:
    static constexpr std::size_t kMaxObservers = 16;
    static constexpr std::size_t kMaxPerTeam = 3;
    /// Who has not polled for this long is shown offline.
    static constexpr std::int64_t kOnlineSeconds = 10;
    /// Wrong marshal passwords in a row from one address before its tries are slowed.
    static constexpr int kFreeSignInTries = 5;
    /// After those, each try waits this long after the last wrong one.
    static constexpr std::int64_t kSignInPauseSeconds = 30;
    /// Wrong passes for one lobby, from anywhere, within the window before every try for it is slowed. A right pass
    /// does not clear them, since the observers' own pass would otherwise let a guesser start the count again.
    static constexpr int kFreePassTries = 5;
    static constexpr std::int64_t kPassWindowSeconds = 60 * 60;
    /// After those, a try for that lobby waits this long after the last wrong one: walking the ten thousand passes
    /// would take some forty hours. A player who has entered the lobby with the right pass comes back without it.
    static constexpr std::int64_t kPassPauseSeconds = 15;
    /// The marshal hears of the guessing when it starts, and again at each so many more.
    static constexpr int kWrongPassesTold = 25;

    /// `matchWait` bounds how long a started match waits for its players; 0 waits for good.
    EsportLobbies(ClientApi& api, Accounts& accounts, Notifications& notifications, PartyLobbies& rooms,
                  std::vector<Marshal> marshals, std::chrono::seconds matchWait);
    void AddRoutes();
    /// Hears each player's poll, for presence.
    void OnPlayerPing(std::int64_t accountId, std::int64_t now);
    /// Writes "EsportsRoomId", "RoomPassword" and "RoomToken" of the player's esport match into a profile, while it
    /// runs, so that a player who drops out can join it again.
    void DescribeActiveMatch(std::int64_t accountId, engine::Json& profile) const;

private:
    enum class Role { Marshal, Observer, Player };
    struct Member {
        std::int64_t id = 0;
        std::string type;  ///< "GameMarshall", "Observer", "TeamA" or "TeamB".
        std::string displayName;
        bool isReady = false;
        engine::Json playerData =
            engine::Json::Object{{"Asset", engine::Json::Object()}, {"Config", engine::Json::Object()}};
        std::int64_t lastPing = 0;
    };
    struct Lobby {
        int id = 0;
        std::string code;
        std::string name = "A|B";
        std::string score = "0,0";
        std::string passes[3];  ///< Observers, team A, team B.
        Member marshal;
        std::vector<Member> members;              ///< Observers and players.
        std::string room;                         ///< The name of its match's room, while the match waits or runs.
        std::string roomPassword;                 ///< Once its server takes players.
        int wrongPasses = 0;                      ///< Since the lobby opened, for the marshal's notices.
        std::deque<std::int64_t> wrongPassTimes;  ///< Those within the last window.
        std::map<std::int64_t, int> admitted;     ///< Player accounts that entered with the right pass: their team.

        Member* Find(std::int64_t id);
    };
    struct Session {
        std::int64_t id = 0;
        Role role = Role::Observer;
        std::string displayName;
    };

    using Tokens = std::unordered_map<std::int64_t, std::string>;  ///< By member.

    Reply SignInMarshal(Call& call);
    Reply CreateLobby(Call& call);
    template <Role role>
    Reply ShowLobby(Call& call);
    template <Role role>
    Reply QuitLobby(Call& call);
    template <Role role>
    http::Response Poll(Call& call);
    Reply Kick(Call& call);
    Reply UpdateLobby(Call& call);
    Reply StartMatch(Call& call);
    Reply EndMatchNow(Call& call);
    Reply JoinAsObserver(Call& call);
    Reply RenameObserver(Call& call);
    Reply JoinAsPlayer(Call& call);
    Reply Ready(Call& call);
    Reply NotReady(Call& call);
    Reply SetReady(Call& call, bool isReady);
    Reply UpdatePlayerData(Call& call);

    /// The caller by its ticket: a marshal's or observer's own, or a player's.
    std::variant<Session, http::Refusal> Identify(Call& call, Role role);
    /// `then` with the caller's session in that role, or the refusal of a ticket that opens none.
    template <class Then>
    Reply AsRole(Call& call, Role role, Then&& then);
    /// As `AsRole`, with the lobby that the caller is in, or the refusal that they are in none.
    template <class Then>
    Reply InLobby(Call& call, Role role, Then&& then);
    Lobby* LobbyOf(std::int64_t id);
    Lobby* ByCode(const std::string& code);
    engine::Json MemberJson(const Lobby& lobby, const Member& member, std::int64_t now) const;
    engine::Json FullInfo(const Lobby& lobby, bool withPasses, std::int64_t now) const;
    engine::Json SimpleInfo(const Lobby& lobby) const;
    void Tell(const Lobby& lobby, VorqNotificationType type, const engine::Json& data);
    /// Tells the lobby who the member is now.
    void TellAccountData(const Lobby& lobby, const Member& member, std::int64_t now);
    /// Takes the member into the lobby, once the others have heard of it.
    const Member& Enter(Lobby& lobby, Member member, std::int64_t now);
    void Leave(std::int64_t id, VorqNotificationType type);
    void Close(Lobby& lobby);
    void Start(Lobby& lobby);
    /// The room's server takes players: everyone hears of it with their own token.
    void OnMatchReady(int lobbyId, const Tokens& tokens, const std::string& name, const std::string& password);
    /// The room's match is over, or its server never started.
    void OnMatchOver(int lobbyId, const std::string& room, const Rooms::News* news);
    /// The match of that room is over, or never came to be: the lobby takes the next one. `present` are those who
    /// came to a match that gave up waiting.
    void EndMatch(int lobbyId, const std::string& room, const std::optional<std::vector<int>>& present);
    /// A line for the marshal's screen.
    void TellMarshal(const Lobby& lobby, const std::string& message);
    /// The refusal of a try while the lobby's passes are being guessed, or none.
    std::optional<http::Refusal> PassPause(const Lobby& lobby, std::int64_t now) const;
    void OnWrongPass(Lobby& lobby, std::int64_t now);
    /// The refusal of a pass that opens nothing, counted against the lobby of the code, if there is one.
    http::Refusal WrongPass(Lobby* lobby, std::int64_t now, std::string message);
    /// True when the player has entered the lobby before with the pass that the call gives.
    bool HasEnteredBefore(const Lobby& lobby, const Call& call) const;
    /// Marks a poll; the first after a silence tells the lobby that the member is back.
    void Seen(std::int64_t id, std::int64_t now);

    ClientApi& _api;
    Accounts& _accounts;
    Notifications& _notifications;
    PartyLobbies& _rooms;
    const std::vector<Marshal> _marshals;
    const std::chrono::seconds _matchWait;
    struct ActiveMatch {
        int lobbyId = 0;
        std::string room;
        std::string password;
        std::string token;
    };
    struct WrongSignIns {
        int inARow = 0;
        std::int64_t last = 0;
    };
    std::unordered_map<std::string, Session> _sessions;           ///< By the ticket's digest.
    std::unordered_map<std::string, WrongSignIns> _wrongSignIns;  ///< By the sender's address.
    std::unordered_map<std::int64_t, ActiveMatch> _playing;       ///< By player, while their esport match runs.
    std::map<int, Lobby> _lobbies;
    std::unordered_map<std::int64_t, int> _lobbyOf;
    std::int64_t _nextObserverId = 2'100'000'001;
    int _nextLobbyId = 1;
};

}  // namespace kestrelfall::backend
