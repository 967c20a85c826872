/*
 * Keeps the client's side of an e-sport lobby: requests go out under the ticket of the current
 * role, and the notices that come back are applied to one lobby in memory, whose changes are
 * raised as events. Entering a lobby calls Initialize, which subscribes to the notices and asks
 * for the full state; the reply rebuilds the participants, and later notices alter them one at a
 * time. Two globals are shared throughout: roles picks paths and tickets, model holds the lobby
 * and its events. A start that overtakes the first state is kept and replayed after it.
 */
#include "backend/lobby/esport_lobby.h"

#include <fmt/core.h>

#include <algorithm>

#include "backend/lobby/listen.h"
#include "backend/sdk/player_profile.h"
#include "backend/sdk/vorq_debug.h"
#include "backend/sdk/vorq_manager.h"
#include "backend/sdk/vorq_server_notification.h"
#include "backendschema/endpoints.h"
#include "engine/core/global.h"
#include "engine/core/text.h"
#include "match/session/game_session_manager.h"

namespace kestrelfall {

// The quoted name is spelled apart from the member, so renaming a member leaves the registered
// name as it was.
ENGINE_TYPE(GMLoginRequest, VorqRequest) {
    type.Field("Username", &GMLoginRequest::Username);
    type.Field("Password", &GMLoginRequest::Password);
}
ENGINE_TYPE(CreateEsportLobbyRequest, VorqRequest) { type.Field("Name", &CreateEsportLobbyRequest::Name); }
ENGINE_TYPE(ObserverJoinEsportLobbyRequest, VorqRequest) {
    type.Field("Code", &ObserverJoinEsportLobbyRequest::Code);
    type.Field("Pass", &ObserverJoinEsportLobbyRequest::Pass);
    type.Field("DisplayName", &ObserverJoinEsportLobbyRequest::DisplayName);
}
ENGINE_TYPE(PlayerJoinEsportLobbyRequest, VorqRequest) {
    type.Field("Code", &PlayerJoinEsportLobbyRequest::Code);
    type.Field("Pass", &PlayerJoinEsportLobbyRequest::Pass);
    type.Field("PlayerData", &PlayerJoinEsportLobbyRequest::PlayerData);
}
ENGINE_TYPE(GMUpdateLobbyRequest, VorqRequest) {
    type.Field("Name", &GMUpdateLobbyRequest::Name);
    type.Field("Score", &GMUpdateLobbyRequest::Score);
}
ENGINE_TYPE(EsportKickPlayerRequest, VorqRequest) { type.Field("Id", &EsportKickPlayerRequest::Id); }
ENGINE_TYPE(EsportBroadcastUpdateRequest, VorqRequest) {
    type.Field("DisplayName", &EsportBroadcastUpdateRequest::DisplayName);
}
ENGINE_TYPE(EsportUpdatePlayerDataRequest, VorqRequest) {
    type.Field("PlayerData", &EsportUpdatePlayerDataRequest::PlayerData);
}
ENGINE_TYPE(EsportBroadcastMemberInfoResponse, VorqResponse) {
    ENGINE_FIELDS(Id, Type, DisplayName, SessionTicket, LobbyId);
}
ENGINE_TYPE(EsportLobbySimpleInfoResponse, VorqResponse) {
    ENGINE_FIELDS(Id, Code, Name, Status, ObserverPass, TeamAPass, TeamBPass, Score);
}
ENGINE_TYPE(EsportLobbyPlayerResponse, VorqResponse) {
    ENGINE_FIELDS(Id, Type, DisplayName, LobbyId, PlayerTeam, PlayerData, IsOnline, Ready, LastPing);
}
ENGINE_TYPE(EsportLobbyPlayersInfoResponse, VorqResponse) {
    type.Field("LobbyPlayers", &EsportLobbyPlayersInfoResponse::LobbyPlayers);
}
ENGINE_TYPE(EsportLobbyFullInfoResponse, VorqResponse) {
    ENGINE_FIELDS(Id, Score, Code, Name, Status, ObserverPass, TeamAPass, TeamBPass, GameMarshall, Observers, TeamA,
                  TeamB);
}

namespace {

// Who this client is to the backend. With neither login flag set it is an ordinary player under
// its profile's account. Where both are set the marshal wins, since each choice below tests that
// flag first; path, ticket and account id have to keep to the same order.
struct Roles {
    bool usingDebugLogin = false;
    std::string debugLoginId;
    bool isLoggedInAsGM = false;
    bool isSelectedRoleAsObserver = false;
    bool isLoggedInAsObserver = false;
    EsportBroadcastMemberInfoResponse gmSession;
    EsportBroadcastMemberInfoResponse observerSession;
};
engine::Global<Roles> roles;

// The lobby as the client knows it. Participants are absent until the first Initialize, and an
// empty list after CloseLobby, so callers have to tell null from empty.
struct Model {
    bool isInitialize = false;
    // Remembers that the notices are listened to, so that entering a second lobby does not attach
    // the handlers again.
    bool isSubscribed = false;
    /// Each participant stays where it is while others come and go, and so do the handlers on its events.
    std::optional<std::vector<std::shared_ptr<ELobbyPlayer>>> participants;
    ELobbyName lobbyName;
    ELobbyScores scores;
    // Set by OnStart from the start notice. CloseLobby leaves it alone, so it outlives the lobby
    // that it came from.
    MatchmakingResult currentResult;
    // The state as last loaded, and empty outside a lobby. Notices are matched against its Id.
    // OnUpdate changes lobbyName and scores but not this copy, so its Name and Score can lag
    // behind them.
    std::optional<EsportLobbyFullInfoResponse> lobbyFullInfo;
    std::string esportCharacterId;
    std::string notice;
    /// While the state of a lobby just entered is on its way: a start that comes first waits for it, since whoever
    /// follows the start asks the lobby what it is.
    bool isLoadingState = false;
    std::optional<ELobbyStartNotification> heldStart;

    EsportLobbyManager::ELobbyEvent enter, close;
    EsportLobbyManager::ERoomEvent start;
    EsportLobbyManager::ELobbyNoticeEvent noticed;
    // playerData is for an account that was not listed before, playerDataUpdate for new data of a
    // listed one. connection is raised when IsOnline changes, and once for each participant while
    // SetupLobby fills the list.
    EsportLobbyManager::ELobbyPlayerEvent playerData, playerDataUpdate, connection;
    EsportLobbyManager::ELobbyPlayerIdEvent leave, kick;
    EsportLobbyManager::ELobbyPlayerBoolEvent ready;
    EsportLobbyManager::ELobbyUpdateEvent updated;
    EsportLobbyManager::ELobbyInfoEvent lobbyUpdated;
    engine::Event<const EsportLobbyFullInfoResponse&> stateLoaded;
    engine::Event<> setupCompleted;
};
engine::Global<Model> model;

constexpr std::string_view kSdkTag = "VorqSDK";

// Drops each double quote wherever it stands, not just a surrounding pair.
std::string WithoutQuotes(std::string_view text) {
    std::string kept(text);
    std::erase(kept, '"');
    return kept;
}

// Empty text counts as blank, since all_of holds for an empty range. The letter is taken as
// unsigned char because std::isspace is undefined for negative values, which a plain char may have
// outside ASCII.
bool IsBlank(std::string_view text) {
    return std::ranges::all_of(text, [](unsigned char letter) { return std::isspace(letter); });
}

// The common way out for requests made under the current role. The header is built here and now,
// so a role that changes while the request is under way does not alter its ticket. An empty log
// text writes no line.
template <class Reply = VorqResponse>
void Call(const api::Endpoint& endpoint, HttpMethod method, std::shared_ptr<VorqRequest> request, std::string_view log,
          VorqResponseCallback<Reply> reply, VorqErrorCallback error, int expectedErrorCode = 0) {
    if (!log.empty()) VorqDebug::Log(log, false, kSdkTag);
    VorqHeader header = EsportAPI::GetHeader(method, std::move(request));
    header.ExpectedErrorCode = expectedErrorCode;
    VorqManager::MakeAPICall<Reply>(endpoint, std::move(header), std::move(reply),
                                    VorqError::StandardErrorCallback(std::move(error)));
}

// Makes a fresh participant out of a backend entry, with readiness reduced to 0 or 1.
std::shared_ptr<ELobbyPlayer> ParticipantOf(const EsportLobbyPlayerResponse& entry) {
    return std::make_shared<ELobbyPlayer>(ELobbyPlayer{.Id = entry.Id,
                                                       .Type = entry.Type,
                                                       .DisplayName = entry.DisplayName,
                                                       .Ready = entry.isReady() ? 1 : 0,
                                                       .PlayerData = entry.PlayerData,
                                                       .IsOnline = entry.IsOnline,
                                                       .LastPing = entry.LastPing});
}

// Asks about the profile's account rather than the id of a marshal's or observer's session. False
// when that account is not among the participants.
bool IsOwnOfType(std::string_view type) {
    const ELobbyPlayer* own = EsportLobbyManager::GetJoinedPlayer(PlayerProfile::AccountId());
    return own && own->Type == type;
}

/// A participant who left or was kicked; the own account's departure closes the lobby.
void Depart(int accountId, std::string_view selfLog, std::string_view otherLog,
            EsportLobbyManager::ELobbyPlayerIdEvent& event) {
    // An unknown account is ignored, so a second notice about the same departure raises nothing.
    if (!EsportLobbyManager::PlayerExist(accountId)) return;
    // For the own account neither leave nor kick is raised: listeners learn of it through the
    // close event.
    if (accountId == EsportAPI::GetAccountIdInEsport()) {
        VorqDebug::Log(selfLog, false, EsportLobbyManager::logTag);
        return EsportLobbyManager::CloseLobby();
    }
    // Removed ahead of the event, so that handlers which read the list no longer find the account.
    EsportLobbyManager::RemovePlayer(accountId);
    VorqDebug::Log(otherLog, false, EsportLobbyManager::logTag);
    event.Raise(accountId);
}

// Applies a ready notice to a listed participant and passes over unknown accounts. The event is
// raised even if the state was already the same.
void SetReady(int accountId, bool isReady, std::string_view log) {
    ELobbyPlayer* participant = EsportLobbyManager::GetJoinedPlayer(accountId);
    if (!participant) return;
    participant->SetReady(isReady);
    VorqDebug::Log(log, false, EsportLobbyManager::logTag);
    EsportLobbyManager::OnPlayerReadyEvent().Raise(participant->Id, participant->IsReady());
}

// One list serves both to attach and to detach, so a notice added here is also dropped by Dispose.
void ListenToNotices(bool isOn) {
    using N = VorqServerNotification;
    using M = EsportLobbyManager;
    Listen(N::OnELobbyUpdateNotifier(), &M::OnUpdate, isOn);
    Listen(N::OnELobbyLeaveNotifier(), &M::OnLeave, isOn);
    Listen(N::OnELobbyEnterNotifier(), &M::OnEnter, isOn);
    Listen(N::OnELobbyCloseNotifier(), &M::OnClose, isOn);
    Listen(N::OnELobbyKickNotifier(), &M::OnKick, isOn);
    Listen(N::OnELobbyReadyNotifier(), &M::OnReady, isOn);
    Listen(N::OnELobbyNotReadyNotifier(), &M::OnNotReady, isOn);
    Listen(N::OnELobbyStartNotifier(), &M::OnStart, isOn);
    Listen(N::OnELobbyPlayerDataNotifier(), &M::OnAccountData, isOn);
    Listen(N::OnELobbyNoticeNotifier(), &M::OnNotice, isOn);
}

/// The poll of the marshal and of the observers goes to their own paths, under their own tickets.
std::optional<VorqServerNotification::Role> RoleOfPoll() {
    const EsportBroadcastMemberInfoResponse* session = roles->isLoggedInAsGM         ? &roles->gmSession
                                                       : roles->isLoggedInAsObserver ? &roles->observerSession
                                                                                     : nullptr;
    // Without a marshal's or observer's session there is no role to report, and the poll is not
    // redirected.
    if (!session) return std::nullopt;
    return VorqServerNotification::Role{.endpoint = &EsportAPI::GetApiUrlByRole(api::kEsportPing),
                                        .authorization = {{"Authorization", "Bearer " + session->SessionTicket}}};
}

}  // namespace

void ELobbyPlayer::Log() const {
    VorqDebug::Log(fmt::format("Id {}\nType {}\nDisplayName {}\nReady {}\n", Id, Type, DisplayName, Ready), false,
                   EsportLobbyManager::logTag);
}

// Reads both team names from one text: "Red|Blue" gives Red and Blue. Blank text, or text with one
// or three pieces such as "Red" or "A|B|C", leaves both names at their defaults.
ELobbyName::ELobbyName(std::string_view text) {
    if (IsBlank(text)) return;
    // Needs a name of its own: the pieces are views into this string and must not outlive it.
    const std::string kept = WithoutQuotes(text);
    const std::vector<std::string_view> pieces = engine::text::Split(kept, '|');
    if (pieces.size() != 2) return;
    Name_TeamA = pieces[0];
    Name_TeamB = pieces[1];
}

// Reads "2, 1" as 2 and 1, with the space trimmed off. A piece that is no number counts as 0, so
// "x,1" gives 0 and 1. Without exactly two pieces both scores keep their defaults.
ELobbyScores::ELobbyScores(std::string_view text) {
    if (IsBlank(text)) return;
    const std::string kept = WithoutQuotes(text);
    const std::vector<std::string_view> pieces = engine::text::Split(kept, ',');
    if (pieces.size() != 2) return;
    Score_TeamA = engine::text::ParseInt(engine::text::Trim(pieces[0])).value_or(0);
    Score_TeamB = engine::text::ParseInt(engine::text::Trim(pieces[1])).value_or(0);
}

// The request layer

bool& EsportAPI::usingDebugLogin() { return roles->usingDebugLogin; }
std::string& EsportAPI::debugLoginId() { return roles->debugLoginId; }
bool& EsportAPI::isLoggedInAsGM() { return roles->isLoggedInAsGM; }
bool& EsportAPI::isSelectedRoleAsObserver() { return roles->isSelectedRoleAsObserver; }
bool& EsportAPI::isLoggedInAsObserver() { return roles->isLoggedInAsObserver; }
EsportBroadcastMemberInfoResponse& EsportAPI::gmSession() { return roles->gmSession; }
EsportBroadcastMemberInfoResponse& EsportAPI::observerSession() { return roles->observerSession; }

// The id by which the backend's notices name this client. A marshal and an observer have one from
// their session, apart from the profile's account; Depart relies on this to recognise its own
// departure.
int EsportAPI::GetAccountIdInEsport() {
    if (roles->isLoggedInAsGM) return roles->gmSession.Id;
    if (roles->isLoggedInAsObserver) return roles->observerSession.Id;
    return PlayerProfile::AccountId();
}

// Tests the roles in the same order as GetHeader, so that a path and the ticket sent to it belong
// to the same role.
const api::Endpoint& EsportAPI::GetApiUrlByRole(const api::ByEsportRole& paths) {
    return roles->isLoggedInAsGM ? paths.marshal : roles->isLoggedInAsObserver ? paths.observer : paths.player;
}

VorqHeader EsportAPI::GetHeader(HttpMethod method, std::shared_ptr<VorqRequest> request) {
    const EsportBroadcastMemberInfoResponse* session = roles->isLoggedInAsGM         ? &roles->gmSession
                                                       : roles->isLoggedInAsObserver ? &roles->observerSession
                                                                                     : nullptr;
    // A player's request gets no Authorization entry from here.
    if (!session) return VorqHeader(method, std::move(request));
    return VorqHeader(method, std::move(request), VorqHeaders{{"Authorization", "Bearer " + session->SessionTicket}});
}

// Builds its header directly instead of going through Call, so a ticket from an earlier role is
// not sent along. Roles change in the success callback alone; a refused login leaves the former
// role in place.
void EsportAPI::LoginAsGM(std::string username, std::string password,
                          VorqResponseCallback<EsportBroadcastMemberInfoResponse> reply, VorqErrorCallback error) {
    auto request = std::make_shared<GMLoginRequest>();
    request->Username = std::move(username);
    request->Password = std::move(password);
    // Stands ahead of the caller's reply in the sum below, so that the reply can count on the role
    // being set.
    const VorqResponseCallback<EsportBroadcastMemberInfoResponse> signIn =
        [](const EsportBroadcastMemberInfoResponse& session) {
            roles->isLoggedInAsGM = true;
            roles->gmSession = session;
            // Stores the function, not its result, so each call reads the role and ticket of that
            // moment.
            VorqServerNotification::RoleOfPoll() = RoleOfPoll;
        };
    VorqManager::MakeAPICall<EsportBroadcastMemberInfoResponse>(
        api::kMarshalLogin, VorqHeader(HttpMethod::POST, std::move(request)), signIn + std::move(reply),
        VorqError::StandardErrorCallback(std::move(error)));
}

void EsportAPI::CreateLobby(std::string lobbyName, VorqResponseCallback<EsportLobbySimpleInfoResponse> reply,
                            VorqErrorCallback error) {
    auto request = std::make_shared<CreateEsportLobbyRequest>();
    request->Name = std::move(lobbyName);
    Call<EsportLobbySimpleInfoResponse>(api::kMarshalCreateLobby, HttpMethod::POST, std::move(request),
                                        "Creating e-Lobby", std::move(reply), std::move(error));
}

// Enters under a code and a pass and takes on the observer's role from the reply. Since it goes
// through Call, a client that already has a role sends that role's ticket with the request.
void EsportAPI::ObserverEnterLobby(std::string lobbyCode, std::string rolePass, std::string observerName,
                                   VorqResponseCallback<EsportBroadcastMemberInfoResponse> reply,
                                   VorqErrorCallback error) {
    auto request = std::make_shared<ObserverJoinEsportLobbyRequest>();
    request->Code = std::move(lobbyCode);
    request->Pass = std::move(rolePass);
    request->DisplayName = std::move(observerName);
    const VorqResponseCallback<EsportBroadcastMemberInfoResponse> enter =
        [](const EsportBroadcastMemberInfoResponse& session) {
            // Each entry is a new observer, whose notifications start again from the first.
            const bool isNewIdentity = roles->observerSession.Id != session.Id;
            roles->isLoggedInAsObserver = true;
            // Replaces the id that isNewIdentity was compared with, so the comparison has to come
            // first.
            roles->observerSession = session;
            VorqServerNotification::RoleOfPoll() = RoleOfPoll;
            // Comes after the session and the poll's role are set, so the restart meets the new
            // identity. Entering again under the same id does not restart the notifications.
            if (isNewIdentity) VorqServerNotification::RestartForNewIdentity();
            PlayerSessionManager::CreatePlayerSession(std::to_string(session.Id));
            // Last, because it requests the lobby's state at once, and that request takes its path
            // and ticket from the roles set above.
            EsportLobbyManager::Initialize();
        };
    Call<EsportBroadcastMemberInfoResponse>(api::kObserverJoinLobby, HttpMethod::POST, std::move(request),
                                            "Entering e-Lobby", enter + std::move(reply), std::move(error));
}

void EsportAPI::PlayerEnterLobby(std::string lobbyCode, std::string rolePass, const PlayerData& playerData,
                                 VorqResponseCallback<EsportLobbyPlayerResponse> reply, VorqErrorCallback error) {
    auto request = std::make_shared<PlayerJoinEsportLobbyRequest>();
    request->Code = std::move(lobbyCode);
    request->Pass = std::move(rolePass);
    request->PlayerData = playerData;
    // The entry in the reply is not used: Initialize loads the whole lobby, this player included.
    // No role is set either, since a player acts under the profile's account.
    const VorqResponseCallback<EsportLobbyPlayerResponse> enter = [](const EsportLobbyPlayerResponse&) {
        EsportLobbyManager::Initialize();
    };
    Call<EsportLobbyPlayerResponse>(api::kPlayerJoinEsportLobby, HttpMethod::POST, std::move(request),
                                    "Player entering e-Lobby", enter + std::move(reply), std::move(error));
}

void EsportAPI::GetLobbyInfo(VorqResponseCallback<EsportLobbyFullInfoResponse> reply, VorqErrorCallback error) {
    // Every player who is in no lobby gets that answer when signing in.
    Call<EsportLobbyFullInfoResponse>(GetApiUrlByRole(api::kEsportLobby), HttpMethod::GET,
                                      std::make_shared<VorqRequest>(), "Get E-Lobby Info", std::move(reply),
                                      std::move(error), VorqError::NotInLobbyCode);
}

// Tells the backend alone. The lobby in memory stays until CloseLobby runs, which happens through
// a notice or a direct call.
void EsportAPI::QuitLobby(VorqResponseCallback<VorqResponse> reply, VorqErrorCallback error) {
    const VorqResponseCallback<VorqResponse> quit = [](const VorqResponse&) {
        // The marshal stays logged in and merely has no lobby any more. The role is tested when
        // the reply arrives, not when the request leaves.
        if (roles->isLoggedInAsGM) roles->gmSession.LobbyId.reset();
    };
    Call(GetApiUrlByRole(api::kQuitEsportLobby), HttpMethod::POST, std::make_shared<VorqRequest>(), "Quiting e-Lobby",
         quit + std::move(reply), std::move(error));
}

// Does not touch the participants. The kicked player goes from the list when the kick notice
// reaches OnKick.
void EsportAPI::KickPlayer(int playerId, VorqResponseCallback<VorqResponse> reply, VorqErrorCallback error) {
    auto request = std::make_shared<EsportKickPlayerRequest>();
    request->Id = playerId;
    Call(api::kMarshalKick, HttpMethod::POST, std::move(request), fmt::format("Kicking e-lobby player : {}", playerId),
         std::move(reply), std::move(error));
}

// Leaves the own Ready flag as it is; the ready notice sets it through OnReady, the same way as
// for the other participants.
void EsportAPI::Ready(VorqResponseCallback<VorqResponse> reply, VorqErrorCallback error) {
    Call(api::kPlayerEsportReady, HttpMethod::POST, std::make_shared<VorqRequest>(), "Ready", std::move(reply),
         std::move(error));
}

void EsportAPI::CancelReady(VorqResponseCallback<VorqResponse> reply, VorqErrorCallback error) {
    Call(api::kPlayerEsportNotReady, HttpMethod::POST, std::make_shared<VorqRequest>(), "Not Ready", std::move(reply),
         std::move(error));
}

void EsportAPI::GMUpdateLobby(std::string lobbyName, std::string score,
                              VorqResponseCallback<EsportLobbySimpleInfoResponse> reply, VorqErrorCallback error) {
    auto request = std::make_shared<GMUpdateLobbyRequest>();
    request->Name = std::move(lobbyName);
    request->Score = std::move(score);
    Call<EsportLobbySimpleInfoResponse>(api::kMarshalUpdateLobby, HttpMethod::POST, std::move(request),
                                        "GM Update Lobby", std::move(reply), std::move(error));
}

void EsportAPI::ObserverUpdateName(std::string displayName,
                                   VorqResponseCallback<EsportBroadcastMemberInfoResponse> reply,
                                   VorqErrorCallback error) {
    auto request = std::make_shared<EsportBroadcastUpdateRequest>();
    // Copied rather than moved, because the log text below still reads displayName.
    request->DisplayName = displayName;
    const VorqResponseCallback<EsportBroadcastMemberInfoResponse> rename =
        [](const EsportBroadcastMemberInfoResponse& updated) {
            // Takes over nothing but the name, so the id and the ticket in use stay as they were.
            // The flag is tested again because the role may have changed while the request was
            // under way.
            if (roles->isLoggedInAsObserver) roles->observerSession.DisplayName = updated.DisplayName;
        };
    Call<EsportBroadcastMemberInfoResponse>(api::kObserverUpdate, HttpMethod::POST, std::move(request),
                                            "Observer Update Name : " + displayName, rename + std::move(reply),
                                            std::move(error));
}

// Without the marshal's role it returns silently, and neither callback runs, so a caller must not
// wait for one. The client's own start follows from the start notice in OnStart, not from this
// reply.
void EsportAPI::GMStartLobby(VorqResponseCallback<VorqResponse> reply, VorqErrorCallback error) {
    if (!roles->isLoggedInAsGM) return;
    Call(api::kMarshalStartLobby, HttpMethod::POST, std::make_shared<VorqRequest>(), "GMStartLobby", std::move(reply),
         std::move(error));
}

void EsportAPI::GMEndMatch(VorqResponseCallback<VorqResponse> reply, VorqErrorCallback error) {
    if (!roles->isLoggedInAsGM) return;
    Call(api::kMarshalEndMatch, HttpMethod::POST, std::make_shared<VorqRequest>(), "GMEndMatch", std::move(reply),
         std::move(error));
}

void EsportAPI::UpdatePlayerData(const PlayerData& playerData, VorqResponseCallback<VorqResponse> reply,
                                 VorqErrorCallback error) {
    auto request = std::make_shared<EsportUpdatePlayerDataRequest>();
    request->PlayerData = playerData;
    Call(api::kPlayerUpdateEsportLobby, HttpMethod::POST, std::move(request), "UpdatePlayerData", std::move(reply),
         std::move(error));
}

// The joined lobby

EsportLobbyManager::ELobbyEvent& EsportLobbyManager::OnLobbyEnterEvent() { return model->enter; }
EsportLobbyManager::ELobbyEvent& EsportLobbyManager::OnLobbyCloseEvent() { return model->close; }
EsportLobbyManager::ERoomEvent& EsportLobbyManager::OnLobbyStartEvent() { return model->start; }
EsportLobbyManager::ELobbyNoticeEvent& EsportLobbyManager::OnLobbyNoticeEvent() { return model->noticed; }
EsportLobbyManager::ELobbyPlayerEvent& EsportLobbyManager::OnLobbyPlayerDataEvent() { return model->playerData; }
EsportLobbyManager::ELobbyPlayerEvent& EsportLobbyManager::OnLobbyPlayerDataUpdateEvent() {
    return model->playerDataUpdate;
}
EsportLobbyManager::ELobbyPlayerEvent& EsportLobbyManager::OnLobbyPlayerConnectionStatusChangedEvent() {
    return model->connection;
}
EsportLobbyManager::ELobbyPlayerIdEvent& EsportLobbyManager::OnLobbyLeaveEvent() { return model->leave; }
EsportLobbyManager::ELobbyPlayerBoolEvent& EsportLobbyManager::OnPlayerReadyEvent() { return model->ready; }
EsportLobbyManager::ELobbyPlayerIdEvent& EsportLobbyManager::OnPlayerKickEvent() { return model->kick; }
EsportLobbyManager::ELobbyUpdateEvent& EsportLobbyManager::OnELobbyUpdatedEvent() { return model->updated; }
EsportLobbyManager::ELobbyInfoEvent& EsportLobbyManager::LobbyUpdatedEvent() { return model->lobbyUpdated; }
engine::Event<const EsportLobbyFullInfoResponse&>& EsportLobbyManager::GetLobbyStateSuccessEvent() {
    return model->stateLoaded;
}
engine::Event<>& EsportLobbyManager::LobbySetupCompletedEvent() { return model->setupCompleted; }

bool EsportLobbyManager::isInitialize() { return model->isInitialize; }
const ELobbyName& EsportLobbyManager::lobbyName() { return model->lobbyName; }
const ELobbyScores& EsportLobbyManager::scores() { return model->scores; }
const MatchmakingResult& EsportLobbyManager::currentResult() { return model->currentResult; }
// Null until a state is loaded and after the lobby closes. Don't keep the pointer: CloseLobby
// destroys what it points to, and another load overwrites it.
const EsportLobbyFullInfoResponse* EsportLobbyManager::lobbyFullInfo() {
    return model->lobbyFullInfo ? &*model->lobbyFullInfo : nullptr;
}
std::string& EsportLobbyManager::esportCharacterId() { return model->esportCharacterId; }
const std::string& EsportLobbyManager::notice() { return model->notice; }

// Begins a lobby from nothing and may be called again without Dispose in between: the subscription
// is then kept, while the participants, names, scores and notice start afresh.
void EsportLobbyManager::Initialize() {
    if (!model->isInitialize && !model->isSubscribed) {
        model->isSubscribed = true;
        ListenToNotices(true);
        // Notifications may already be running for other listeners; then they are left as they
        // are.
        if (!VorqServerNotification::isLiveNotification()) VorqServerNotification::StartNotification();
    }
    // Has to be set before the load below, which otherwise returns without asking.
    model->isInitialize = true;
    // An empty list rather than none, so that OnAccountData can already add newcomers. SetupLobby
    // replaces the list when the state arrives.
    model->participants.emplace();
    model->scores = {};
    model->lobbyName = {};
    model->notice.clear();
    model->heldStart.reset();  // Another lobby's, or another identity's.
    LoadCurrentLobbyState();
}

void EsportLobbyManager::LoadCurrentLobbyState() {
    if (!model->isInitialize) return;
    // Set before the request, since both of its callbacks clear it. Set afterwards, it could stay
    // on if a callback had already run.
    model->isLoadingState = true;
    EsportAPI::GetLobbyInfo(&OnLoadLobbyStateSuccess, &OnGetLobbyStateFailed);
}

void EsportLobbyManager::OnLoadLobbyStateSuccess(const EsportLobbyFullInfoResponse& info) {
    VorqDebug::Log("E-Lobby state loaded", false, logTag);
    model->isLoadingState = false;
    // Stored before SetupLobby raises its events, so that handlers asking for lobbyFullInfo get
    // the new state.
    model->lobbyFullInfo = info;
    SetupLobby(info);
    model->stateLoaded.Raise(info);
    model->setupCompleted.Raise();
    // The lobby's screen is up now, and the start finds the lobby it belongs to.
    if (std::optional<ELobbyStartNotification> held = std::exchange(model->heldStart, std::nullopt)) OnStart(*held);
}

// Clears the loading flag and leaves the participants and the last info alone. setupCompleted is
// raised after a failure too, so whoever waits for the end of loading is released; stateLoaded
// tells success apart.
void EsportLobbyManager::OnGetLobbyStateFailed(const VorqError&) {
    model->isLoadingState = false;
    // Outside its lobby nobody could follow it.
    model->heldStart.reset();
    model->setupCompleted.Raise();
}

// Replaces the lobby's contents with a loaded state. Participants are new objects even for
// accounts listed before, so raw pointers from GetJoinedPlayer must not be kept across it.
void EsportLobbyManager::SetupLobby(const EsportLobbyFullInfoResponse& info) {
    model->lobbyName = ELobbyName(info.Name);
    model->scores = ELobbyScores(info.Score);
    // Raised while the former participants are still listed; a handler that needs the new ones has
    // to wait for a later event.
    model->lobbyUpdated.Raise(model->lobbyName, model->scores);
    model->participants.emplace();
    // The order settles duplicates: an account under both Observers and TeamA stays an observer.
    // GameMarshall is not in the list, so this step makes the marshal no participant.
    for (const auto* list : {&info.Observers, &info.TeamA, &info.TeamB}) {
        for (const EsportLobbyPlayerResponse& entry : *list) {
            if (PlayerExist(entry.Id)) continue;  // The first entry of an account wins.
            const std::shared_ptr<ELobbyPlayer> participant = ParticipantOf(entry);
            // Listed before the event, so a handler can already find the participant by its id.
            model->participants->push_back(participant);
            model->connection.Raise(*participant);
        }
    }
}

// Brings nothing but the online state up to date: it neither adds nor removes anyone, and
// participants that info does not mention keep their state.
void EsportLobbyManager::UpdatePlayersConnectionStatus(const EsportLobbyFullInfoResponse& info) {
    for (const auto* list : {&info.Observers, &info.TeamA, &info.TeamB}) {
        for (const EsportLobbyPlayerResponse& entry : *list) {
            ELobbyPlayer* participant = GetJoinedPlayer(entry.Id);
            // Raises on a change alone. If 7 is online here and offline in info, one event
            // follows; the same info a second time raises none.
            if (!participant || participant->IsOnline == entry.IsOnline) continue;
            participant->IsOnline = entry.IsOnline;
            model->connection.Raise(*participant);
        }
    }
}

void EsportLobbyManager::QuitLobby() { EsportAPI::QuitLobby(); }

// Empties the lobby in memory without telling the backend. Names, scores and the last match result
// stay, and so does the subscription, so a later Initialize need not attach the handlers again.
void EsportLobbyManager::CloseLobby() {
    model->lobbyFullInfo.reset();
    model->notice.clear();
    model->heldStart.reset();
    // Cleared, not reset, so GetJoinedPlayers goes on returning a list, now empty.
    if (model->participants) model->participants->clear();
    VorqDebug::Log("OnLobbyClose", false, logTag);
    // Last, so that handlers see the lobby already emptied.
    model->close.Raise();
}

// Closes at once instead of waiting for the backend to answer or send a notice.
void EsportLobbyManager::ForceQuitLobby() {
    QuitLobby();
    CloseLobby();
}

void EsportLobbyManager::Dispose() {
    QuitLobby();
    CloseLobby();
    // Both flags have to fall together with the handlers: Initialize attaches them again only when
    // both are false.
    model->isInitialize = false;
    model->isSubscribed = false;
    ListenToNotices(false);
}

void EsportLobbyManager::UpdatePlayerData(const PlayerData& playerData) { EsportAPI::UpdatePlayerData(playerData); }

// Takes the points to add, but sends the totals: 2 and 1 with (0, 1) becomes 2 and 2. The local
// scores change before the backend answers, and no event is raised here.
void EsportLobbyManager::AddScore(int getScoreA, int getScoreB) {
    model->scores.Score_TeamA += getScoreA;
    model->scores.Score_TeamB += getScoreB;
    EsportAPI::GMUpdateLobby("", model->scores.ToString());
}

// Null before the first Initialize. The list is the live one, so a caller that may cause a
// participant to leave while it iterates should go over a copy, as OnStart does.
const std::vector<std::shared_ptr<ELobbyPlayer>>* EsportLobbyManager::GetJoinedPlayers() {
    return model->participants ? &*model->participants : nullptr;
}

// Null for an unknown account. The list owns the participant, so the pointer is good until that
// participant is removed or the list is cleared or rebuilt.
ELobbyPlayer* EsportLobbyManager::GetJoinedPlayer(int playerId) {
    if (!model->participants) return nullptr;
    const auto found = std::ranges::find(*model->participants, playerId,
                                         [](const std::shared_ptr<ELobbyPlayer>& player) { return player->Id; });
    return found == model->participants->end() ? nullptr : found->get();
}

bool EsportLobbyManager::PlayerExist(int playerId) { return GetJoinedPlayer(playerId) != nullptr; }

// Raises no event; Depart does that after calling it.
void EsportLobbyManager::RemovePlayer(int playerId) {
    if (model->participants)
        std::erase_if(*model->participants, [&](const auto& player) { return player->Id == playerId; });
}

bool EsportLobbyManager::IsJoinedAsTeamA() { return IsOwnOfType(EsportAPI::PlayerTypeKey_TeamA); }
bool EsportLobbyManager::IsJoinedAsTeamB() { return IsOwnOfType(EsportAPI::PlayerTypeKey_TeamB); }

// An empty part means unchanged: Score "3,2" with an empty Name sets the scores and keeps the
// names. The event carries both parts in full, whichever of them changed.
void EsportLobbyManager::OnUpdate(const ELobbyUpdateNotification& notification) {
    if (!notification.Score.empty()) model->scores = ELobbyScores(notification.Score);
    if (!notification.Name.empty()) model->lobbyName = ELobbyName(notification.Name);
    model->updated.Raise(model->lobbyName.ToString(), model->scores.ToString());
}

void EsportLobbyManager::OnLeave(const ELobbyLeaveNotification& notification) {
    Depart(notification.AccountId, "OnSelfLeave", "OnLobbyLeave", model->leave);
}

void EsportLobbyManager::OnEnter(const ELobbyEnterNotification& notification) {
    ELobbyPlayer* participant = GetJoinedPlayer(notification.AccountId);
    // Read before the flag is set below, as it decides whether the connection event is due.
    const bool wasOffline = participant && !participant->IsOnline;
    if (participant) participant->IsOnline = true;
    // Raised for accounts not listed yet as well. Those join the list when their data arrives in
    // OnAccountData.
    model->enter.Raise();
    if (wasOffline) model->connection.Raise(*participant);
}

void EsportLobbyManager::OnClose(const ELobbyCloseNotification& notification) {
    // Drops a notice that names no lobby, names another one, or comes before the state is loaded,
    // so a late notice from a former lobby can't close the present one.
    if (!model->lobbyFullInfo || !notification.LobbyId || *notification.LobbyId != model->lobbyFullInfo->Id) return;
    CloseLobby();
}

void EsportLobbyManager::OnNotice(const ELobbyNoticeNotification& notification) {
    if (!model->lobbyFullInfo || notification.LobbyId != model->lobbyFullInfo->Id) return;
    // Kept so that a screen opened later can still show it. It lasts until the next start, the
    // closing of the lobby or a new Initialize.
    model->notice = notification.Message;
    model->noticed.Raise(notification.Message);
}

void EsportLobbyManager::OnKick(const ELobbyKickNotification& notification) {
    Depart(notification.AccountId, "OnSelfKick", "OnLobbyKick", model->kick);
}

void EsportLobbyManager::OnReady(const ELobbyReadyNotification& notification) {
    SetReady(notification.AccountId, true, "OnPlayerReady");
}

void EsportLobbyManager::OnNotReady(const ELobbyNotReadyNotification& notification) {
    SetReady(notification.AccountId, false, "OnPlayerNotReady");
}

void EsportLobbyManager::OnStart(const ELobbyStartNotification& notification) {
    // Holds the start just while no state is known. During a reload with lobbyFullInfo still set
    // it goes through at once. A second start in the meantime replaces the one held.
    if (model->isLoadingState && !model->lobbyFullInfo) {
        VorqDebug::Log("OnLobbyStart, held until the lobby's state is in", false, logTag);
        model->heldStart = notification;
        return;
    }
    VorqDebug::Log("OnLobbyStart", false, logTag);
    model->notice.clear();  // News of the last match.
    if (model->participants) {
        // Goes over a copy, because a ready handler may change the list, which would invalidate
        // the iteration. The copied shared pointers also keep each participant alive until its
        // turn is over.
        for (const std::shared_ptr<ELobbyPlayer>& participant : std::vector(*model->participants)) {
            participant->Ready = 0;
            model->ready.Raise(participant->Id, false);
        }
    }
    // Set before the event, so that handlers can read currentResult. The room id is kept there as
    // text, 42 as "42", while the event passes it on unconverted.
    model->currentResult = {std::to_string(notification.RoomId), notification.Password, notification.Token};
    model->start.Raise(notification.RoomId, notification.Password, notification.Token);
}

// Updates a listed account or adds a new one. The notice itself counts as a sign of life: the
// account is online afterwards, even when a listed one comes without data.
void EsportLobbyManager::OnAccountData(const ELobbyAccountDataNotification& notification) {
    if (ELobbyPlayer* participant = GetJoinedPlayer(notification.AccountId)) {
        if (notification.AccountData) {
            // Takes over PlayerData alone; team, display name and readiness stay as listed.
            participant->PlayerData = notification.AccountData->PlayerData;
            model->playerDataUpdate.Raise(*participant);
        }
        const bool wasOffline = !participant->IsOnline;
        participant->IsOnline = true;
        if (wasOffline) model->connection.Raise(*participant);
        return;
    }
    // A newcomer without its data is no participant that anyone could show.
    if (!notification.AccountData || !model->participants) return;
    const auto added = std::make_shared<ELobbyPlayer>(*notification.AccountData);
    // The notice's account id overrides the one inside the data, so later notices for that account
    // find this entry.
    added->Id = notification.AccountId;
    added->IsOnline = true;
    model->participants->push_back(added);
    model->playerData.Raise(*added);
}

}  // namespace kestrelfall
