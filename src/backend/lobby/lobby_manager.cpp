/*
 * Holds the party lobby's state in one process-wide record that changes as the backend answers.
 * Requests go out through Post, while notices and replies come back to edit the record and raise
 * events for the rest of the game. Initialize subscribes the notice handlers and asks for a lobby
 * that may already exist, and Dispose quits and unsubscribes. OpenLobby and CloseLobby reset the
 * record, and AddPlayer and RemovePlayer edit the member list. Calls such as kick or ready leave
 * that list untouched until the matching notice arrives.
 */
#include "backend/lobby/lobby_manager.h"

#include <fmt/core.h>

#include <algorithm>

#include "backend/lobby/listen.h"
#include "backend/platform/error_report_manager.h"
#include "backend/sdk/friends.h"
#include "backend/sdk/player_profile.h"
#include "backend/sdk/vorq_debug.h"
#include "backend/sdk/vorq_manager.h"
#include "backend/sdk/vorq_server_notification.h"
#include "backendschema/endpoints.h"
#include "engine/core/clock.h"
#include "engine/core/global.h"

namespace kestrelfall {

ENGINE_TYPE(CreateLobbyRequest, VorqRequest) {
    type.Field("GameMode", &CreateLobbyRequest::GameMode);
    type.Field("Region", &CreateLobbyRequest::Region);
    type.Field("PlayerData", &CreateLobbyRequest::PlayerData);
}
ENGINE_TYPE(JoinLobbyRequest, VorqRequest) {
    type.Field("LobbyId", &JoinLobbyRequest::LobbyId);
    type.Field("LobbyTicket", &JoinLobbyRequest::LobbyTicket);
    type.Field("PlayerData", &JoinLobbyRequest::PlayerData);
}
ENGINE_TYPE(InvitePlayerRequest, VorqRequest) { type.Field("PlayerId", &InvitePlayerRequest::PlayerId); }
ENGINE_TYPE(KickPlayerRequest, VorqRequest) { type.Field("PlayerId", &KickPlayerRequest::PlayerId); }
ENGINE_TYPE(RejectLobbyInviteRequest, VorqRequest) {
    type.Field("PlayerId", &RejectLobbyInviteRequest::PlayerId);
    type.Field("Reason", &RejectLobbyInviteRequest::Reason);
}
// IsHost and Ready are registered as the integers of the payload; code that wants a yes or no goes
// through isHost() and isReady().
ENGINE_TYPE(LobbyPlayerResponse, VorqResponse) {
    type.Field("LobbyId", &LobbyPlayerResponse::LobbyId);
    type.Field("AccountId", &LobbyPlayerResponse::AccountId);
    type.Field("IsHost", &LobbyPlayerResponse::IsHost);
    type.Field("PlayerData", &LobbyPlayerResponse::PlayerData);
    type.Field("Ready", &LobbyPlayerResponse::Ready);
}
ENGINE_TYPE(JoinLobbyResponse, VorqResponse) { type.Field("LobbyPlayers", &JoinLobbyResponse::LobbyPlayers); }

namespace {

using Players = std::vector<std::shared_ptr<LobbyPlayer>>;

// Both lists are nullopt until Initialize runs, which lets the look-ups tell "not set up" from
// "nobody here". Dispose empties them but leaves them engaged. The id is -1 while no lobby is
// open.
struct State {
    bool isLobbyCreated = false;
    bool isInitialize = false;
    bool isHost = false;
    int lobbyId = -1;
    std::optional<Players> lobbyPlayers;  ///< In the order that they joined.
    std::optional<std::vector<LobbyManager::LobbyPlayerStatus>> sendInvitePlayers;

    LobbyManager::LobbyEvent open, close, playersUpdated;
    LobbyManager::LobbyIdEvent start;
    LobbyManager::LobbyPlayerEvent join, dataUpdate;
    LobbyManager::LobbyPlayerIdEvent leave, kick;
    LobbyManager::LobbyInviteEvent invite;
    LobbyManager::LobbyPlayerBoolEvent acceptInvite, ready;
    LobbyManager::MatchmakingSuccessEvent matchmakingSuccess;
};
engine::Global<State> state;

constexpr std::string_view kTag = LobbyManager::logTag;

void Log(std::string_view line) { VorqDebug::Log(line, false, kTag); }

std::shared_ptr<VorqRequest> NoFields() { return std::make_shared<VorqRequest>(); }

// The response type defaults to the plain VorqResponse, for calls whose payload nobody reads.
// JoinLobby names JoinLobbyResponse instead, because its reply carries the player list.
template <class Response = VorqResponse>
void Post(const api::Endpoint& endpoint, std::shared_ptr<VorqRequest> request, VorqResponseCallback<Response> reply,
          VorqErrorCallback error) {
    VorqManager::MakeAPICall<Response>(endpoint, VorqHeader(HttpMethod::POST, std::move(request)), std::move(reply),
                                       std::move(error));
}

/// Removes a pending invitation to the account; true when there was one.
bool SettleInvitation(int playerId) {
    // The result is what tells an accepted invitation from a plain arrival in OnLobbyPlayerData,
    // and a live invitation from a stale one in OnLobbyRejectInvite.
    if (!state->sendInvitePlayers) return false;
    return std::erase_if(*state->sendInvitePlayers, [&](const LobbyManager::LobbyPlayerStatus& status) {
               return status.PlayerId == playerId;
           }) > 0;
}

// One table serves both directions, so a notice added here is also dropped by Dispose. A handler
// subscribed elsewhere would outlive it.
void ListenToNotices(bool isOn) {
    using N = VorqServerNotification;
    using L = LobbyManager;
    Listen(N::OnLobbyPlayerDataNotifier(), &L::OnLobbyPlayerData, isOn);
    Listen(N::OnLobbyLeaveNotifier(), &L::OnLobbyLeave, isOn);
    Listen(N::OnLobbyEnterNotifier(), &L::OnLobbyEnter, isOn);
    Listen(N::OnLobbyHostNotifier(), &L::OnLobbyHost, isOn);
    Listen(N::OnLobbyKickNotifier(), &L::OnLobbyKick, isOn);
    Listen(N::OnLobbyReadyNotifier(), &L::OnLobbyReady, isOn);
    Listen(N::OnLobbyNotReadyNotifier(), &L::OnLobbyNotReady, isOn);
    Listen(N::OnLobbyStartNotifier(), &L::OnLobbyStart, isOn);
    Listen(N::OnLobbyInviteNotifier(), &L::OnLobbyInvite, isOn);
    Listen(N::OnLobbyRejectInviteNotifier(), &L::OnLobbyRejectInvite, isOn);
    Listen(N::OnMatchmakingSuccessNotifier(), &L::OnMatchmakingSuccess, isOn);
}

}  // namespace

// The name is set before the event, which carries no argument, so a listener that reads
// DisplayName gets the new one.
void LobbyPlayer::UpdatePlayerDisplayName(std::string name) {
    DisplayName = std::move(name);
    OnPlayerInfoUpdated.Raise();
}

// The events belong to the process-wide record and not to a lobby: opening, closing and Dispose
// leave the subscriptions in place, so each listener has to remove itself.
LobbyManager::LobbyEvent& LobbyManager::OnLobbyOpenEvent() { return state->open; }
LobbyManager::LobbyEvent& LobbyManager::OnLobbyCloseEvent() { return state->close; }
LobbyManager::LobbyIdEvent& LobbyManager::OnLobbyStartEvent() { return state->start; }
LobbyManager::LobbyPlayerEvent& LobbyManager::OnLobbyJoinEvent() { return state->join; }
LobbyManager::LobbyPlayerIdEvent& LobbyManager::OnLobbyLeaveEvent() { return state->leave; }
LobbyManager::LobbyInviteEvent& LobbyManager::OnLobbyReceivedInviteEvent() { return state->invite; }
LobbyManager::LobbyPlayerBoolEvent& LobbyManager::OnLobbyAcceptInviteEvent() { return state->acceptInvite; }
LobbyManager::LobbyPlayerEvent& LobbyManager::OnPlayerDataUpdateEvent() { return state->dataUpdate; }
LobbyManager::LobbyPlayerBoolEvent& LobbyManager::OnPlayerReadyEvent() { return state->ready; }
LobbyManager::LobbyPlayerIdEvent& LobbyManager::OnPlayerKickEvent() { return state->kick; }
LobbyManager::MatchmakingSuccessEvent& LobbyManager::OnMatchmakingSuccessEvent() { return state->matchmakingSuccess; }
LobbyManager::LobbyEvent& LobbyManager::LobbyPlayersUpdatedEvent() { return state->playersUpdated; }

bool LobbyManager::IsLobbyOpen() { return state->isLobbyCreated; }
bool LobbyManager::IsHost() { return state->isHost; }
int LobbyManager::LobbyId() { return state->lobbyId; }
bool LobbyManager::isInitialize() { return state->isInitialize; }

// A second call without a Dispose between only warns, so the lists of a running lobby are not
// replaced.
void LobbyManager::Initialize() {
    if (state->isInitialize) {
        VorqDebug::LogWarning("Lobby Mangager was initialize", false, kTag);
        return;
    }
    state->isInitialize = true;
    // The lists must exist before any notice or reply is handled, since AddPlayer stores nobody
    // while there is no list.
    state->lobbyPlayers.emplace();
    state->sendInvitePlayers.emplace();
    ListenToNotices(true);
    // Asks whether the player is already in a lobby, for example after a restart of the game. The
    // answer goes to OnInitialState; a failure has no callback here.
    VorqHeader header(HttpMethod::GET, NoFields());
    VorqManager::MakeAPICall<JoinLobbyResponse>(api::kCurrentLobbyState, std::move(header), &OnInitialState, {});
}

void LobbyManager::Dispose() {
    // The quit goes out while the session still holds the ticket that names the player.
    Post(api::kQuitLobby, NoFields(), {}, {});
    // Close listeners run while isInitialize() still answers true, because the flag drops only
    // afterwards.
    CloseLobby();
    state->isInitialize = false;
    ListenToNotices(false);
}

// Starts from empty lists, so callers open first and add players afterwards; the other order would
// wipe them. The fields are set before the events, so listeners already read the new id and host
// flag.
void LobbyManager::OpenLobby(bool host, int lobbyId) {
    state->isLobbyCreated = true;
    state->isHost = host;
    state->lobbyId = lobbyId;
    if (state->lobbyPlayers) state->lobbyPlayers->clear();
    if (state->sendInvitePlayers) state->sendInvitePlayers->clear();
    Log("OnLobbyOpen");
    state->open.Raise();
    state->playersUpdated.Raise();
}

// Works on local state alone and sends nothing. It raises its events even when no lobby was open,
// so listeners must bear a repeated close.
void LobbyManager::CloseLobby() {
    state->isLobbyCreated = false;
    state->isHost = false;
    state->lobbyId = -1;
    if (state->lobbyPlayers) state->lobbyPlayers->clear();
    if (state->sendInvitePlayers) state->sendInvitePlayers->clear();
    Log("OnLobbyClose");
    state->close.Raise();
    state->playersUpdated.Raise();
}

// Builds the player and stores it unless the account is already listed or there is no list yet. In
// those two cases the caller gets a separate object that is not in the list, and no event is
// raised.
std::shared_ptr<LobbyPlayer> LobbyManager::AddPlayer(int playerId, bool isHost, bool isReady,
                                                     const LobbyPlayerData& data) {
    auto player = std::make_shared<LobbyPlayer>();
    player->AccountId = playerId;
    player->IsHost = isHost;
    player->IsReady = isReady;
    player->PlayerData = data;
    if (!state->lobbyPlayers || PlayerExist(playerId)) return player;
    state->lobbyPlayers->push_back(player);
    // Listeners hear of the player before the name look-up starts, so DisplayName is still empty
    // here. The name comes later through OnLobbyPlayerInfoReceived, which raises the player's own
    // OnPlayerInfoUpdated instead of this event.
    state->playersUpdated.Raise();
    Friend::FindPlayer(playerId, &OnLobbyPlayerInfoReceived);
    return player;
}

void LobbyManager::OnLobbyPlayerInfoReceived(const PlayerAccountResponse& reply) {
    // Whoever has left since is not named.
    if (const auto known = GetJoinedPlayer(reply.AccountId)) known->UpdatePlayerDisplayName(reply.DisplayName);
}

// Raises the update even when nobody matched; the notice handlers therefore check membership
// before they call it.
void LobbyManager::RemovePlayer(int playerId) {
    if (!state->lobbyPlayers) return;
    std::erase_if(*state->lobbyPlayers, [&](const auto& player) { return player->AccountId == playerId; });
    state->playersUpdated.Raise();
}

// The reply does not open the lobby: that happens in OnLobbyHost, when the host notice brings the
// lobby id. Code that needs an open lobby should wait for OnLobbyOpenEvent and not for the reply
// callback.
void LobbyManager::CreateLobby(const PlayerData* playerData, LobbyGameMode gameMode, LobbyRegion region,
                               VorqResponseCallback<VorqResponse> reply, VorqErrorCallback error) {
    Log("CreateLobby");
    VorqDebug::Log("Create Lobby", true, kTag);
    ErrorReportManager::ReportLobbyMode(engine::EnumName(gameMode), engine::EnumName(region));
    auto request = std::make_shared<CreateLobbyRequest>();
    request->GameMode = engine::EnumName(gameMode);
    request->Region = engine::EnumName(region);
    // Null is allowed and leaves the request with default player data.
    if (playerData) request->PlayerData = *playerData;
    Post(api::kCreateLobby, std::move(request), std::move(reply), VorqError::StandardErrorCallback(std::move(error)));
}

void LobbyManager::JoinLobby(int lobbyId, const std::string& lobbyTicket, const PlayerData& playerData,
                             VorqErrorCallback error) {
    // This refusal ends in the log alone; the error callback is not called.
    if (state->isLobbyCreated) {
        VorqDebug::LogWarning("Lobby was created, please quit current lobby first", false, kTag);
        return;
    }
    VorqDebug::Log("Join Lobby", true, kTag);
    auto request = std::make_shared<JoinLobbyRequest>();
    request->LobbyId = lobbyId;
    request->LobbyTicket = lobbyTicket;
    request->PlayerData = playerData;
    Post<JoinLobbyResponse>(api::kJoinLobby, std::move(request), &OnJoinReply,
                            VorqError::StandardErrorCallback(std::move(error)));
}

// Someone else hosts a lobby that is joined, hence the false for host. An empty list leaves the
// lobby closed and raises nothing.
void LobbyManager::OnJoinReply(const JoinLobbyResponse& reply) {
    VorqDebug::Log(fmt::format("Join Lobby: {}", reply.LobbyPlayers.size()));  // The SDK's tag, unlike the rest.
    if (reply.LobbyPlayers.empty()) return;
    OpenLobby(false, reply.LobbyPlayers.front().LobbyId);
    // The members are added one at a time, so the update event sees the list grow. With three new
    // players it is raised four times: once by OpenLobby at size 0, then at sizes 1, 2 and 3.
    for (const LobbyPlayerResponse& entry : reply.LobbyPlayers) {
        const auto player = AddPlayer(entry.AccountId, entry.isHost(), entry.isReady(), entry.PlayerData);
        Log("OnLobbyJoin");
        state->join.Raise(player);
    }
}

// Restores a lobby that the backend still knows. Unlike in OnJoinReply the player may be its host,
// so the host flag and the lobby id are read from the player's own entry.
void LobbyManager::OnInitialState(const JoinLobbyResponse& reply) {
    if (reply.LobbyPlayers.empty()) return;
    const int own = PlayerProfile::AccountId();
    const auto ownEntry = std::ranges::find(reply.LobbyPlayers, own, &LobbyPlayerResponse::AccountId);
    // Has to come before the loop, because OpenLobby clears the list that the loop fills.
    if (ownEntry != reply.LobbyPlayers.end()) OpenLobby(ownEntry->isHost(), ownEntry->LobbyId);
    for (const LobbyPlayerResponse& entry : reply.LobbyPlayers) {
        const auto player = AddPlayer(entry.AccountId, entry.isHost(), entry.isReady(), entry.PlayerData);
        state->join.Raise(player);
    }
}

// Only sends the request. The record is closed by the leave notice for the own account, or at once
// by ForceQuitLobby.
void LobbyManager::QuitLobby(VorqErrorCallback error) { Post(api::kQuitLobby, NoFields(), {}, std::move(error)); }

// Closes without waiting for the backend. If a leave notice for the own account follows,
// OnLobbyLeave finds no such player in the emptied list and ignores it.
void LobbyManager::ForceQuitLobby() {
    QuitLobby();
    CloseLobby();
}

void LobbyManager::StartLobby(VorqErrorCallback error) {
    if (!state->isLobbyCreated) {
        VorqDebug::LogWarning("Unable start lobby, please create lobby first", false, kTag);
        return;
    }
    Post(api::kStartLobby, NoFields(), {}, VorqError::StandardErrorCallback(std::move(error)));
}

// The local IsReady is not touched here; it changes in SetReadyFlag when the notice comes back.
void LobbyManager::SetPlayerReady(bool isReady, VorqErrorCallback error) {
    Post(isReady ? api::kLobbyReady : api::kLobbyNotReady, NoFields(), {},
         VorqError::StandardErrorCallback(std::move(error)));
}

void LobbyManager::UpdatePlayerData(const PlayerData& playerData) {
    auto request = std::make_shared<UpdateConfigRequest>();
    request->PlayerData = playerData;
    Post(api::kUpdateLobbyConfig, std::move(request), {}, VorqError::StandardErrorCallback());
}

// Reports a refusal through the same error path as a failed request, though none was sent. The
// message is logged first because the next line moves it away.
void LobbyManager::RefuseInvitation(std::string message, const VorqErrorCallback& error) {
    VorqDebug::LogWarning(message, false, kTag);
    VorqError::StandardErrorCallback(error)(VorqError(std::move(message)));
}

// Three checks come before the request: an open lobby, an account that has not joined, and no
// invitation still pending for it. Each refusal reaches the caller's error callback.
void LobbyManager::InvitePlayer(int playerId, VorqResponseCallback<VorqResponse> reply, VorqErrorCallback error) {
    if (!state->isLobbyCreated) return RefuseInvitation("Unable invite, please create lobby first", error);
    if (PlayerExist(playerId))
        return RefuseInvitation(fmt::format("Unable invite, Player {} was joined", playerId), error);
    const auto& pending = *state->sendInvitePlayers;
    if (std::ranges::find(pending, playerId, &LobbyPlayerStatus::PlayerId) != pending.end())
        return RefuseInvitation(fmt::format("Player {} was invited", playerId), error);
    // The invitation is recorded when it is sent and not when it is answered, so a second call in
    // the meantime is refused as a duplicate.
    state->sendInvitePlayers->push_back({playerId, engine::Clock::time()});
    auto request = std::make_shared<InvitePlayerRequest>();
    request->PlayerId = playerId;
    Post(api::kInviteToLobby, std::move(request), std::move(reply), VorqError::StandardErrorCallback(std::move(error)));
}

void LobbyManager::KickPlayer(int playerId) {
    // The order of the tests matters: the host test dereferences the looked-up player, which is
    // valid only because PlayerExist has been checked just before. A null refusal means that the
    // kick may be sent; the player leaves the list in OnLobbyKick.
    const char* refusal = !state->isLobbyCreated                   ? "Unable kick, please create lobby first"
                          : playerId == PlayerProfile::AccountId() ? "Unable to kick self"
                          : !PlayerExist(playerId)                 ? "Unable kick unjoined player"
                          : GetJoinedPlayer(playerId)->IsHost      ? "Unable to kick host"
                                                                   : nullptr;
    if (refusal) return VorqDebug::LogWarning(refusal, false, kTag);
    auto request = std::make_shared<KickPlayerRequest>();
    request->PlayerId = playerId;
    Post(api::kKickFromLobby, std::move(request), {}, VorqError::StandardErrorCallback());
}

void LobbyManager::RejectLobbyInvite(int playerId, const std::string& reason) {
    auto request = std::make_shared<RejectLobbyInviteRequest>();
    request->PlayerId = playerId;
    request->Reason = reason;
    Post(api::kRejectLobbyInvite, std::move(request), {}, VorqError::StandardErrorCallback());
}

// A true isInvite joins with the ticket. A false one sends a rejection with an empty reason, and
// then the ticket, player data and error callback go unused.
void LobbyManager::AcceptInvite(int invitorId, bool isInvite, int lobbyId, const std::string& lobbyTicket,
                                const PlayerData& playerData, VorqErrorCallback error) {
    if (isInvite) return JoinLobby(lobbyId, lobbyTicket, playerData, std::move(error));
    RejectLobbyInvite(invitorId, "");
}

void LobbyManager::AbandonMatch(VorqResponseCallback<VorqResponse> reply, VorqErrorCallback error) {
    // The stored match info is cleared on the reply and not on sending, so a failed request leaves
    // it in place. The caller's callback is joined to this one.
    VorqResponseCallback<VorqResponse> cleared = [](const VorqResponse&) { PlayerProfile::ClearActiveMatchInfo(); };
    Post(api::kAbandonLobby, NoFields(), cleared + std::move(reply),
         VorqError::StandardErrorCallback(std::move(error)));
}

bool LobbyManager::PlayerExist(int playerId) { return GetJoinedPlayer(playerId) != nullptr; }

std::shared_ptr<LobbyPlayer> LobbyManager::GetJoinedPlayer(int playerId) {
    if (!state->lobbyPlayers) return nullptr;
    const auto found = std::ranges::find(*state->lobbyPlayers, playerId, &LobbyPlayer::AccountId);
    return found == state->lobbyPlayers->end() ? nullptr : *found;
}

// Points at the live list and not at a copy: later notices, a close or a new lobby change what the
// caller sees through it.
const std::vector<std::shared_ptr<LobbyPlayer>>* LobbyManager::GetJoinedPlayers() {
    return state->lobbyPlayers ? &*state->lobbyPlayers : nullptr;
}

// A pending invitation is looked at before membership. Expiry is worked out here on request, with
// no timer behind it, so this query can change the pending list.
LobbyStatus LobbyManager::GetPlayerStatus(int playerId) {
    if (state->sendInvitePlayers) {
        auto& pending = *state->sendInvitePlayers;
        const auto found = std::ranges::find(pending, playerId, &LobbyPlayerStatus::PlayerId);
        if (found != pending.end()) {
            // The limit is inclusive. An invitation sent at 100 s still counts as waiting at 160
            // s; at 161 s it is erased and the answer is NotJoin.
            if (engine::Clock::time() - found->WaitingStartTime <= InviteIdleTime) return LobbyStatus::WaitingInvite;
            pending.erase(found);
            return LobbyStatus::NotJoin;
        }
    }
    return PlayerExist(playerId) ? LobbyStatus::Joined : LobbyStatus::NotJoin;
}

// Serves two cases: new data for a known player, and the arrival of an unknown one, who is added
// to the list.
void LobbyManager::OnLobbyPlayerData(const LobbyPlayerDataNotification& notification) {
    // With no lobby open the own id is -1, so a notice that names a real lobby is dropped here as
    // well.
    if (notification.LobbyId != state->lobbyId) {
        VorqDebug::LogWarning("Lobby Id not match", true, kTag);
        return;
    }
    if (const auto known = GetJoinedPlayer(notification.PlayerId)) {
        known->PlayerData = notification.PlayerData;
        Log("OnPlayerDataUpdate");
        state->dataUpdate.Raise(known);
        return;
    }
    // Only the own account can be marked as host on this path. If account 11 hosts, its own notice
    // gives true and that of account 12 gives false. Newcomers start as not ready.
    const bool isHost = notification.PlayerId == PlayerProfile::AccountId() && state->isHost;
    const auto player = AddPlayer(notification.PlayerId, isHost, false, notification.PlayerData);
    // By now the player is in the list, so listeners can look the account up. An invited player
    // raises the accept event first and the join event after it; anyone else raises only the join.
    if (SettleInvitation(notification.PlayerId)) {
        Log("OnPlayerAcceptInvite");
        state->acceptInvite.Raise(notification.PlayerId, true);
    }
    Log("OnLobbyJoin");
    state->join.Raise(player);
}

// When the host goes, the whole lobby closes, and likewise when the own account goes. Those two
// cases raise the close event and no leave event. With host 11 and guest 12 as the client, a
// notice for guest 13 only removes 13, while one for 11 empties the list.
void LobbyManager::OnLobbyLeave(const LobbyLeaveNotification& notification) {
    const auto player = GetJoinedPlayer(notification.PlayerId);
    if (!player) return;
    if (player->IsHost) {
        Log("OnHostLeave");
        return CloseLobby();
    }
    if (player->AccountId == PlayerProfile::AccountId()) {
        Log("OnSelfLeave");
        return CloseLobby();
    }
    RemovePlayer(player->AccountId);
    Log("OnLobbyLeave");
    // The local shared pointer keeps the player alive after its removal from the list, so the
    // account id can still be read.
    state->leave.Raise(player->AccountId);
}

// Does nothing on purpose of membership: arrivals are handled by OnLobbyPlayerData, which brings
// the player's data along.
void LobbyManager::OnLobbyEnter(const LobbyEnterNotification&) {}

// Completes CreateLobby on the client. The lists start empty, and even the host's own entry is
// added later, by a player data notice.
void LobbyManager::OnLobbyHost(const LobbyHostNotification& notification) { OpenLobby(true, notification.LobbyId); }

void LobbyManager::OnLobbyKick(const LobbyKickNotification& notification) {
    if (!PlayerExist(notification.PlayerId)) return;
    RemovePlayer(notification.PlayerId);
    Log("OnPlayerKick");
    // Kick listeners run while the lobby still counts as open, even if the own account was kicked;
    // the close follows after them.
    state->kick.Raise(notification.PlayerId);
    if (notification.PlayerId == PlayerProfile::AccountId()) CloseLobby();
}

// Shared by both ready notices. A notice about an account that is not in the list is ignored
// without a log line or an event.
void LobbyManager::SetReadyFlag(int playerId, bool isReady, std::string_view log) {
    const auto player = GetJoinedPlayer(playerId);
    if (!player) return;
    player->IsReady = isReady;
    Log(log);
    state->ready.Raise(player->AccountId, isReady);
}

void LobbyManager::OnLobbyReady(const LobbyReadyNotification& notification) {
    SetReadyFlag(notification.PlayerId, true, "OnPlayerReady");
}

void LobbyManager::OnLobbyNotReady(const LobbyNotReadyNotification& notification) {
    SetReadyFlag(notification.PlayerId, false, "OnPlayerNotReady");
}

void LobbyManager::OnLobbyStart(const LobbyStartNotification& notification) {
    Log("OnLobbyStart");
    state->start.Raise(notification.LobbyId);
}

// The event carries two integers and two strings, so swapped arguments would still compile. The
// order is lobby id, ticket, inviter's account, inviter's name. The ticket stays out of the log
// line.
void LobbyManager::OnLobbyInvite(const LobbyInviteNotification& notification) {
    Log("OnLobbyReceivedInvite");
    state->invite.Raise(notification.LobbyId, notification.LobbyTicket, notification.Invitor, notification.InvitorName);
}

// A rejection counts only while the invitation is pending. After it has expired or the lobby has
// been reset, the notice is dropped.
void LobbyManager::OnLobbyRejectInvite(const LobbyRejectInviteNotification& notification) {
    if (!SettleInvitation(notification.PlayerId)) return;
    Log("OnPlayerRejectInvite");
    state->acceptInvite.Raise(notification.PlayerId, false);
}

// Only the room id is logged. The password and token go to the listeners through the event alone.
void LobbyManager::OnMatchmakingSuccess(const MatchmakingSuccessNotification& notification) {
    Log(fmt::format("OnMatchmakingSuccess, RoomId: {}", notification.RoomId));
    ErrorReportManager::ReportLobbyInfo(state->isHost, state->lobbyId, notification.RoomId);
    state->matchmakingSuccess.Raise(notification.RoomId, notification.Password, notification.Token);
}

}  // namespace kestrelfall
