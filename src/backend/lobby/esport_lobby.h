#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "backend/lobby/lobby_manager.h"
#include "backend/sdk/player_account_data.h"
#include "backend/sdk/vorq_notifications.h"
#include "backend/sdk/vorq_web_request.h"
#include "engine/core/event.h"
#include "netmatch/matchmaking_backend.h"

namespace kestrelfall::api {
struct ByEsportRole;
}

// The esport lobby as the clients see it: `EsportAPI` for the calls of the three roles, `EsportLobbyManager` for the
// joined lobby.
namespace kestrelfall {

struct GMLoginRequest : VorqRequest {
    std::string Username;
    std::string Password;  ///< Travels only here: never logged, never kept.
};
struct CreateEsportLobbyRequest : VorqRequest {
    std::string Name;
};
struct ObserverJoinEsportLobbyRequest : VorqRequest {
    std::string Code;
    std::string Pass;
    std::string DisplayName;
};
struct PlayerJoinEsportLobbyRequest : VorqRequest {
    std::string Code;
    std::string Pass;
    PlayerData PlayerData;
};
struct GMUpdateLobbyRequest : VorqRequest {
    std::string Name;
    std::string Score;
};
struct EsportKickPlayerRequest : VorqRequest {
    int Id = -1;
};
struct EsportBroadcastUpdateRequest : VorqRequest {
    std::string DisplayName;
};
struct EsportUpdatePlayerDataRequest : VorqRequest {
    PlayerData PlayerData;
};

/// A marshal's or observer's session: its ticket authorises that role's calls.
struct EsportBroadcastMemberInfoResponse : VorqResponse {
    int Id = -1;
    std::string Type;
    std::string DisplayName;
    std::string SessionTicket;
    std::optional<int> LobbyId = -1;
};

struct EsportLobbySimpleInfoResponse : VorqResponse {
    int Id = -1;
    std::string Code, Name, Status, ObserverPass, TeamAPass, TeamBPass, Score;
};

struct EsportLobbyPlayerResponse : VorqResponse {
    int Id = -1;
    std::string Type;
    std::string DisplayName;
    int LobbyId = -1;
    std::string PlayerTeam;
    LobbyPlayerData PlayerData;
    bool IsOnline = false;
    int Ready = 0;
    std::string LastPing;

    bool isReady() const { return Ready != 0; }
};

struct EsportLobbyFullInfoResponse : VorqResponse {
    int Id = -1;
    std::string Score, Code, Name, Status, ObserverPass, TeamAPass, TeamBPass;
    EsportLobbyPlayerResponse GameMarshall;
    std::vector<EsportLobbyPlayerResponse> Observers, TeamA, TeamB;
};

struct EsportLobbyPlayersInfoResponse : VorqResponse {
    std::vector<LobbyPlayerResponse> LobbyPlayers;
};

/// The two team names, as "A|B".
struct ELobbyName {
    std::string matchName = "Tournament";
    std::string Name_TeamA = "A";
    std::string Name_TeamB = "B";

    ELobbyName() = default;
    explicit ELobbyName(std::string_view text);
    std::string ToString() const { return Name_TeamA + "|" + Name_TeamB; }
};

/// The two team scores, as "a,b".
struct ELobbyScores {
    int Score_TeamA = 0;
    int Score_TeamB = 0;

    ELobbyScores() = default;
    explicit ELobbyScores(std::string_view text);
    std::string ToString() const { return std::to_string(Score_TeamA) + "," + std::to_string(Score_TeamB); }
};

/// The calls of the esport lobby, each on the path of the caller's role: marshal, else observer, else player.
struct EsportAPI {
    static constexpr std::string_view ObserverNameCacheKey = "ObserverNameCache";
    static constexpr std::string_view PlayerTypeKey_TeamA = "TeamA";
    static constexpr std::string_view PlayerTypeKey_TeamB = "TeamB";

    static bool& usingDebugLogin();
    static std::string& debugLoginId();
    static bool& isLoggedInAsGM();
    static bool& isSelectedRoleAsObserver();
    static bool& isLoggedInAsObserver();
    static EsportBroadcastMemberInfoResponse& gmSession();
    static EsportBroadcastMemberInfoResponse& observerSession();

    static int GetAccountIdInEsport();
    /// The endpoint of the role that is signed in: the marshal's, an observer's, else a player's.
    static const api::Endpoint& GetApiUrlByRole(const api::ByEsportRole& paths);
    static VorqHeader GetHeader(HttpMethod method, std::shared_ptr<VorqRequest> request);

    static void LoginAsGM(std::string username, std::string password,
                          VorqResponseCallback<EsportBroadcastMemberInfoResponse> reply = {},
                          VorqErrorCallback error = {});
    static void CreateLobby(std::string lobbyName, VorqResponseCallback<EsportLobbySimpleInfoResponse> reply = {},
                            VorqErrorCallback error = {});
    static void ObserverEnterLobby(std::string lobbyCode, std::string rolePass, std::string observerName,
                                   VorqResponseCallback<EsportBroadcastMemberInfoResponse> reply = {},
                                   VorqErrorCallback error = {});
    static void PlayerEnterLobby(std::string lobbyCode, std::string rolePass, const PlayerData& playerData,
                                 VorqResponseCallback<EsportLobbyPlayerResponse> reply = {},
                                 VorqErrorCallback error = {});
    static void GetLobbyInfo(VorqResponseCallback<EsportLobbyFullInfoResponse> reply = {},
                             VorqErrorCallback error = {});
    static void QuitLobby(VorqResponseCallback<VorqResponse> reply = {}, VorqErrorCallback error = {});
    static void KickPlayer(int playerId, VorqResponseCallback<VorqResponse> reply = {}, VorqErrorCallback error = {});
    static void Ready(VorqResponseCallback<VorqResponse> reply = {}, VorqErrorCallback error = {});
    static void CancelReady(VorqResponseCallback<VorqResponse> reply = {}, VorqErrorCallback error = {});
    static void GMUpdateLobby(std::string lobbyName, std::string score,
                              VorqResponseCallback<EsportLobbySimpleInfoResponse> reply = {},
                              VorqErrorCallback error = {});
    static void ObserverUpdateName(std::string displayName,
                                   VorqResponseCallback<EsportBroadcastMemberInfoResponse> reply = {},
                                   VorqErrorCallback error = {});
    static void GMStartLobby(VorqResponseCallback<VorqResponse> reply = {}, VorqErrorCallback error = {});
    /// Ends the lobby's match, waiting or running, and everybody is back in the lobby; only as marshal.
    static void GMEndMatch(VorqResponseCallback<VorqResponse> reply = {}, VorqErrorCallback error = {});
    static void UpdatePlayerData(const PlayerData& playerData, VorqResponseCallback<VorqResponse> reply = {},
                                 VorqErrorCallback error = {});
};

/// The joined esport lobby: participants, team names, scores, the last start, and the events of the esport screens.
struct EsportLobbyManager {
    static constexpr std::string_view logTag = "Esport Lobby Manager";

    using ELobbyEvent = engine::Event<>;
    using ERoomEvent = engine::Event<int, const std::string&, const std::string&>;
    using ELobbyPlayerEvent = engine::Event<const ELobbyPlayer&>;
    using ELobbyPlayerIdEvent = engine::Event<int>;
    using ELobbyPlayerBoolEvent = engine::Event<int, bool>;
    using ELobbyUpdateEvent = engine::Event<const std::string&, const std::string&>;
    using ELobbyInfoEvent = engine::Event<const ELobbyName&, const ELobbyScores&>;
    using ELobbyNoticeEvent = engine::Event<const std::string&>;

    static ELobbyEvent& OnLobbyEnterEvent();
    static ELobbyEvent& OnLobbyCloseEvent();
    static ERoomEvent& OnLobbyStartEvent();
    static ELobbyPlayerEvent& OnLobbyPlayerDataEvent();
    static ELobbyPlayerEvent& OnLobbyPlayerDataUpdateEvent();
    static ELobbyPlayerEvent& OnLobbyPlayerConnectionStatusChangedEvent();
    static ELobbyPlayerIdEvent& OnLobbyLeaveEvent();
    static ELobbyPlayerBoolEvent& OnPlayerReadyEvent();
    static ELobbyPlayerIdEvent& OnPlayerKickEvent();
    static ELobbyUpdateEvent& OnELobbyUpdatedEvent();
    static ELobbyInfoEvent& LobbyUpdatedEvent();
    /// A line of the lobby's news for this member: who never came to a match that gave up, that the passes are
    /// being guessed (both for the marshal), or that the marshal ended the match (for everybody).
    static ELobbyNoticeEvent& OnLobbyNoticeEvent();
    static engine::Event<const EsportLobbyFullInfoResponse&>& GetLobbyStateSuccessEvent();
    static engine::Event<>& LobbySetupCompletedEvent();

    static bool isInitialize();
    static const ELobbyName& lobbyName();
    static const ELobbyScores& scores();
    static const MatchmakingResult& currentResult();
    static const EsportLobbyFullInfoResponse* lobbyFullInfo();
    static std::string& esportCharacterId();
    /// The lobby's last notice, until its next match starts or the lobby is left: the screen that comes back from a
    /// match shows what was said while it was away.
    static const std::string& notice();

    static void Initialize();
    static void LoadCurrentLobbyState();
    static void QuitLobby();
    static void CloseLobby();
    static void ForceQuitLobby();
    static void Dispose();
    static void UpdatePlayerData(const PlayerData& playerData);
    static void AddScore(int getScoreA, int getScoreB);
    static void UpdatePlayersConnectionStatus(const EsportLobbyFullInfoResponse& info);

    /// Null before the first `Initialize`.
    static const std::vector<std::shared_ptr<ELobbyPlayer>>* GetJoinedPlayers();
    static ELobbyPlayer* GetJoinedPlayer(int playerId);
    static bool PlayerExist(int playerId);
    static void RemovePlayer(int playerId);
    static bool IsJoinedAsTeamA();
    static bool IsJoinedAsTeamB();
    static bool IsJoinedAsEsportPlayer() { return IsJoinedAsTeamA() || IsJoinedAsTeamB(); }
    static bool IsInEsportLobby() { return lobbyFullInfo() != nullptr; }

    static void SetupLobby(const EsportLobbyFullInfoResponse& info);
    static void OnLoadLobbyStateSuccess(const EsportLobbyFullInfoResponse& info);
    static void OnGetLobbyStateFailed(const VorqError& error);

    // The notices of the backend, by type.
    static void OnUpdate(const ELobbyUpdateNotification& notification);
    static void OnLeave(const ELobbyLeaveNotification& notification);
    static void OnEnter(const ELobbyEnterNotification& notification);
    static void OnClose(const ELobbyCloseNotification& notification);
    static void OnKick(const ELobbyKickNotification& notification);
    static void OnReady(const ELobbyReadyNotification& notification);
    static void OnNotReady(const ELobbyNotReadyNotification& notification);
    static void OnStart(const ELobbyStartNotification& notification);
    static void OnNotice(const ELobbyNoticeNotification& notification);
    static void OnAccountData(const ELobbyAccountDataNotification& notification);
};

}  // namespace kestrelfall
