/*
 * Declares the payloads exchanged with the lobby backend, the record of a joined player, and the
 * static interface that the game uses to act on its lobby. Callers run Initialize first, subscribe
 * to the events they need, and then create or join a lobby. Most actions return nothing: a refusal
 * by the backend comes through the error callback, and the effect on the lobby shows up later as
 * an event. The notice handlers are public so that they can be subscribed to the notifiers from
 * outside the class.
 */
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "backend/sdk/player_account_data.h"
#include "backend/sdk/player_profile.h"
#include "backend/sdk/vorq_notifications.h"
#include "backend/sdk/vorq_web_request.h"
#include "engine/core/event.h"

namespace kestrelfall {

enum class LobbyGameMode { Captured };
ENGINE_ENUM(LobbyGameMode, Captured)
enum class LobbyRegion { Singapore };
ENGINE_ENUM(LobbyRegion, Singapore)

/// The answer of `LobbyManager::GetPlayerStatus`.
enum class LobbyStatus { NotJoin, WaitingInvite, Joined };

// Mode and region travel as text made from the enumerators' names, so renaming an enumerator
// changes what is sent.
struct CreateLobbyRequest : VorqRequest {
    std::string GameMode;
    std::string Region;
    PlayerData PlayerData;
};

/// Its ticket admits to the party: never logged.
struct JoinLobbyRequest : VorqRequest {
    int LobbyId = -1;
    std::string LobbyTicket;
    PlayerData PlayerData;
};

struct InvitePlayerRequest : VorqRequest {
    int PlayerId = -1;
};

struct KickPlayerRequest : VorqRequest {
    int PlayerId = -1;
};

// The account is the one that sent the invitation, not the one that turns it down.
struct RejectLobbyInviteRequest : VorqRequest {
    int PlayerId = -1;
    std::string Reason;
};

// One member as the backend lists it. Each entry repeats the lobby id, which is where the client
// learns the id of a lobby it joined.
struct LobbyPlayerResponse : VorqResponse {
    int LobbyId = -1;
    int AccountId = -1;
    int IsHost = 0;
    LobbyPlayerData PlayerData;
    int Ready = 0;

    // Any value other than zero counts as true.
    bool isHost() const { return IsHost != 0; }
    bool isReady() const { return Ready != 0; }
};

// Used by two calls, joining a lobby and asking for the current one. An empty list means that
// there is no lobby to open.
struct JoinLobbyResponse : VorqResponse {
    std::vector<LobbyPlayerResponse> LobbyPlayers;
};

/// One joined player of the party lobby.
class LobbyPlayer {
public:
    // Raised for a new display name only; changes to player data or readiness are announced by the
    // manager's events.
    engine::Event<> OnPlayerInfoUpdated;
    LobbyPlayerData PlayerData;
    int AccountId = -1;
    bool IsHost = false;
    bool IsReady = false;
    std::string DisplayName;  ///< Empty until the account look-up answers.

    void UpdatePlayerDisplayName(std::string name);
    // Changes the local flag alone: nothing is sent and no event is raised. To tell the backend,
    // use LobbyManager::SetPlayerReady.
    void SetReady(bool flag) { IsReady = flag; }
};

/// The client's picture of its party lobby on the backend. It never decides membership: it sends requests and
/// rebuilds the picture from the backend's notices and from the player lists of two replies. One lobby a process.
struct LobbyManager {
    // An invitation that has been sent and not yet answered. It goes away when the player joins or
    // rejects, when GetPlayerStatus finds it expired, or when a lobby opens or closes.
    struct LobbyPlayerStatus {
        int PlayerId = -1;
        float WaitingStartTime = 0.0f;  ///< Game time at which the invitation went out.
    };

    // In seconds of the engine clock, the same clock that stamps WaitingStartTime.
    static constexpr float InviteIdleTime = 60.0f;
    static constexpr std::string_view logTag = "Lobby Manager";

    using LobbyEvent = engine::Event<>;
    using LobbyIdEvent = engine::Event<int>;
    using LobbyPlayerEvent = engine::Event<const std::shared_ptr<LobbyPlayer>&>;
    using LobbyPlayerIdEvent = engine::Event<int>;
    using LobbyInviteEvent = engine::Event<int, const std::string&, int, const std::string&>;
    using LobbyPlayerBoolEvent = engine::Event<int, bool>;
    using MatchmakingSuccessEvent = engine::Event<int, const std::string&, const std::string&>;

    // These return references to shared events, so a subscription can be made before Initialize
    // and before any lobby exists.
    static LobbyEvent& OnLobbyOpenEvent();
    static LobbyEvent& OnLobbyCloseEvent();
    static LobbyIdEvent& OnLobbyStartEvent();
    static LobbyPlayerEvent& OnLobbyJoinEvent();
    static LobbyPlayerIdEvent& OnLobbyLeaveEvent();
    static LobbyInviteEvent& OnLobbyReceivedInviteEvent();
    static LobbyPlayerBoolEvent& OnLobbyAcceptInviteEvent();
    static LobbyPlayerEvent& OnPlayerDataUpdateEvent();
    static LobbyPlayerBoolEvent& OnPlayerReadyEvent();
    static LobbyPlayerIdEvent& OnPlayerKickEvent();
    static MatchmakingSuccessEvent& OnMatchmakingSuccessEvent();
    static LobbyEvent& LobbyPlayersUpdatedEvent();

    // True from the host notice or the join reply until the close, not from the moment the request
    // is sent.
    static bool IsLobbyOpen();
    static bool IsHost();
    static int LobbyId();
    static bool isInitialize();

    static void Initialize();
    // Also sends a quit, so the player leaves the lobby on the backend. Initialize may be called
    // again afterwards.
    static void Dispose();

    static void CreateLobby(const PlayerData* playerData, LobbyGameMode gameMode, LobbyRegion region,
                            VorqResponseCallback<VorqResponse> reply = {}, VorqErrorCallback error = {});
    static void JoinLobby(int lobbyId, const std::string& lobbyTicket, const PlayerData& playerData,
                          VorqErrorCallback error = {});
    // Leaves the local lobby open until the backend confirms; ForceQuitLobby closes it at once.
    static void QuitLobby(VorqErrorCallback error = {});
    static void ForceQuitLobby();
    static void StartLobby(VorqErrorCallback error = {});
    static void SetPlayerReady(bool isReady, VorqErrorCallback error = {});
    static void UpdatePlayerData(const PlayerData& playerData);
    static void InvitePlayer(int playerId, VorqResponseCallback<VorqResponse> reply = {}, VorqErrorCallback error = {});
    static void KickPlayer(int playerId);
    static void RejectLobbyInvite(int playerId, const std::string& reason);
    static void AcceptInvite(int invitorId, bool isInvite, int lobbyId, const std::string& lobbyTicket,
                             const PlayerData& playerData, VorqErrorCallback error = {});
    static void AbandonMatch(VorqResponseCallback<VorqResponse> reply = {}, VorqErrorCallback error = {});

    static bool PlayerExist(int playerId);
    static std::shared_ptr<LobbyPlayer> GetJoinedPlayer(int playerId);
    /// Null before `Initialize`.
    static const std::vector<std::shared_ptr<LobbyPlayer>>* GetJoinedPlayers();
    // Not a plain getter: it erases an invitation that has waited longer than InviteIdleTime.
    static LobbyStatus GetPlayerStatus(int playerId);

    // The notices of the backend, by type.
    static void OnLobbyPlayerData(const LobbyPlayerDataNotification& notification);
    static void OnLobbyLeave(const LobbyLeaveNotification& notification);
    static void OnLobbyEnter(const LobbyEnterNotification& notification);
    static void OnLobbyHost(const LobbyHostNotification& notification);
    static void OnLobbyKick(const LobbyKickNotification& notification);
    static void OnLobbyReady(const LobbyReadyNotification& notification);
    static void OnLobbyNotReady(const LobbyNotReadyNotification& notification);
    static void OnLobbyStart(const LobbyStartNotification& notification);
    static void OnLobbyInvite(const LobbyInviteNotification& notification);
    static void OnLobbyRejectInvite(const LobbyRejectInviteNotification& notification);
    static void OnMatchmakingSuccess(const MatchmakingSuccessNotification& notification);

private:
    // The two functions that change whether a lobby is open. Going through them keeps the flag,
    // id, lists and events in step.
    static void OpenLobby(bool host, int lobbyId);
    static void CloseLobby();
    static std::shared_ptr<LobbyPlayer> AddPlayer(int playerId, bool isHost, bool isReady, const LobbyPlayerData& data);
    static void RemovePlayer(int playerId);
    static void OnLobbyPlayerInfoReceived(const PlayerAccountResponse& reply);
    static void OnJoinReply(const JoinLobbyResponse& reply);
    static void OnInitialState(const JoinLobbyResponse& reply);
    static void SetReadyFlag(int playerId, bool isReady, std::string_view log);
    static void RefuseInvitation(std::string message, const VorqErrorCallback& error);
};

}  // namespace kestrelfall
