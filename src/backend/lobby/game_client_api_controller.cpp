/*
 * Turns the many-step talks with the backend (sign-in, matchmaking, inviting, checking and
 * abandoning a match) into one success and one failure handler each, kept in member slots until
 * the answer comes. Matchmaking runs as a chain over the lobby's events: open, join, ready, start,
 * room; each step takes its own listener off before it arms the next. A second request of the same
 * kind replaces the waiting handlers without calling them, and cancelling empties the slots
 * without stopping what was sent. The match code reaches all this through the nested `Link`, which
 * the facade owns and installs as the match backend.
 */
#include "backend/lobby/game_client_api_controller.h"

#include <fmt/core.h>

#include "backend/lobby/esport_lobby.h"
#include "backend/sdk/authentication.h"
#include "backend/sdk/player_profile.h"
#include "backend/sdk/vorq_debug.h"
#include "backend/sdk/vorq_manager.h"
#include "backend/sdk/vorq_server_notification.h"
#include "content/playerdata/game_data.h"
#include "content/playerdata/game_data_extensions.h"
#include "content/playerdata/game_data_manager.h"
#include "content/resources/player_resources_game_data_map.h"
#include "engine/core/global.h"
#include "engine/core/ref.h"
#include "engine/storage/device.h"
#include "engine/storage/settings.h"
#include "match/session/game_session_manager.h"

namespace kestrelfall {

// `OnFirstFrame` reads the field, so setting it after that frame signs nobody in.
ENGINE_TYPE(GameClientAPIController, engine::Component) {
    type.Field("loginOnStart", &GameClientAPIController::loginOnStart);
}

namespace {

using Self = GameClientAPIController;

/// For the backend, which may answer after the facade has gone.
template <class... Args>
auto WhileAlive(Self* facade, void (Self::*method)(Args...)) {
    // `Args` comes from the method's own signature, so a `const VorqError&` stays a reference and
    // is not copied on the way. The method's result is dropped, hence only `void` methods match.
    return [facade = engine::Ref<Self>(facade), method](Args... args) {
        if (facade) (facade.get()->*method)(args...);
    };
}

/// Calls the handler once, after its slots were emptied: a handler may start the next request.
template <class Handler, class Other, class... Args>
void Finish(Handler& handler, Other& other, Args&&... args) {
    // The local copy keeps the function alive while it runs, even if the handler fills this very
    // slot again. Nothing here touches the slots after the call.
    Handler called = std::exchange(handler, {});
    other = {};
    if (called) called(std::forward<Args>(args)...);
}

void Log(std::string_view line) { VorqDebug::Log(line, false, "GameClientAPIController"); }

/// The error callback of a request of one kind: its log line, then its failure handler, with both slots emptied.
template <class Success>
VorqErrorCallback FailingInto(Self* facade, std::string_view logLine, Success Self::* success,
                              Self::Handler Self::* failure) {
    // `logLine` is captured as a view, so its text must outlive the request; pass string literals.
    // The slots come as member pointers because the success handlers differ in type: one takes a
    // match, the other nothing.
    return [facade = engine::Ref<Self>(facade), logLine, success, failure](const VorqError& error) {
        if (!facade) return;
        Log(std::string(logLine) + error.errorMessage);
        Finish(facade.get()->*failure, facade.get()->*success);
    };
}

}  // namespace

/// What the match launcher, the observer's camera and the reward listener know of the backend.
class GameClientAPIController::Link final : public MatchmakingBackend {
public:
    // Both subscriptions are registered under `this`, the key by which the destructor finds them
    // again.
    explicit Link(Self& facade) : _facade(facade) {
        VorqServerNotification::NotificationReceivedEvent().Add(this, [this] { NotificationReceivedEvent.Raise(); });
        VorqServerNotification::OnResourceUpdateNotifier().Add(this, [this](const ResourceUpdateNotification& update) {
            // Only the id and the earned amount travel on. The resource type is looked up again in
            // `ConvertToReward`.
            const ResourceAdjustment earned = PlayerResourcesRewardConverter::Earned(update.ResourceId, update.Original,
                                                                                     update.Adjustment, update.Final);
            ResourceUpdatedEvent.Raise(earned.ResourceId, earned.Adjustment);
        });
    }
    // The callbacks hold a bare `this`; left registered, the next notification would call into a
    // destroyed link.
    ~Link() override {
        VorqServerNotification::NotificationReceivedEvent().RemoveAll(this);
        VorqServerNotification::OnResourceUpdateNotifier().RemoveAll(this);
    }

    // With an empty handler the registration replaces nobody and only arms the listener for the
    // next match. The result then arrives through this link's `MatchmakingSuccessEvent`.
    void ListenToPartyLobby() override { _facade.RegisterMatchmakingSuccessHandler(nullptr, {}); }
    void CheckMatchInfo(OnMatch onSuccess, std::function<void()> onFailure) override {
        _facade.CheckMatchInfo(std::move(onSuccess), std::move(onFailure));
    }
    void ClearMatchInfoHandlers() override { _facade.CancelCheckMatchInfo(); }
    void StartMatchmaking(const MatchmakingRequest& request, OnMatch onSuccess,
                          std::function<void(const std::string&)> onFailure) override {
        _facade.StartMatchmaking(request, std::move(onSuccess), std::move(onFailure));
    }
    void CancelMatchmaking() override { _facade.CancelMatchmaking(); }
    // No handlers are passed: the match code does not learn how it ended.
    void AbandonMatch() override { _facade.AbandonMatch(); }

    bool IsLoggedInAsObserver() const override { return EsportAPI::isLoggedInAsObserver(); }
    bool IsLoggedInAsGM() const override { return EsportAPI::isLoggedInAsGM(); }
    bool IsJoinedAsTeamA() const override { return EsportLobbyManager::IsJoinedAsTeamA(); }
    bool IsJoinedAsTeamB() const override { return EsportLobbyManager::IsJoinedAsTeamB(); }
    // Returned by value, so the caller keeps the result it asked for even when the lobby's next
    // start changes the current one.
    MatchmakingResult currentEsportResult() const override { return EsportLobbyManager::currentResult(); }
    bool IsInEsportLobby() const override { return EsportLobbyManager::IsInEsportLobby(); }

    bool IsKnownResource(const std::string& resourceId) const override {
        return PlayerResourcesGameDataLinker::GetDataMapEntryWithResourceId(resourceId) != nullptr;
    }
    // Null for an id without a map entry, the same test as `IsKnownResource`. The entry supplies
    // the resource type, which the caller does not have.
    std::shared_ptr<RewardEntry> ConvertToReward(const std::string& resourceId, int adjustment) const override {
        const auto* entry = PlayerResourcesGameDataLinker::GetDataMapEntryWithResourceId(resourceId);
        if (!entry) return nullptr;
        return PlayerResourcesRewardConverter::Convert(ResourceAdjustment{resourceId, entry->resourceType, adjustment});
    }

private:
    // The facade owns this link, so the reference stays valid for as long as the link exists.
    Self& _facade;
};

// The facade is still under construction here; the link's constructor may store the reference but
// must not call through it.
GameClientAPIController::GameClientAPIController() : _link(std::make_unique<Link>(*this)) {}
// Defaulted here, where `Link` is a complete type: the `unique_ptr` needs that to delete it.
GameClientAPIController::~GameClientAPIController() = default;

// The event belongs to the link, so listeners of the facade and of the match backend share one
// list.
engine::Event<const MatchmakingResult&>& GameClientAPIController::MatchmakingSuccessEvent() {
    return _link->MatchmakingSuccessEvent;
}

void GameClientAPIController::OnCreate() {
    // A duplicate leaves before `_isLive` is set. It therefore never replaces the installed
    // backend, and the two hooks below skip it.
    if (!KeepUnlessDuplicate()) return;
    _isLive = true;
    MatchBackend::Install(*_link);
}

void GameClientAPIController::OnFirstFrame() {
    if (!_isLive) return;
    if (loginOnStart) LoginWithDeviceID();
    // Armed outside the own chain too: a member of a party starts nothing itself, yet must hear of
    // the match its host started.
    ListenToMatchmakingSuccess();
    LobbyManager::OnPlayerDataUpdateEvent().AddUnique(this, &Self::OnLobbyPlayerDataUpdated);
    LobbyManager::LobbyPlayersUpdatedEvent().AddUnique(this, &Self::OnLobbyPlayersUpdated);
    PlayerCharactersData::PlayerCharacterUpdateEvent().AddUnique(this, &Self::OnPlayerCharacterUpdate);
}

void GameClientAPIController::OnDestroy() {
    // A duplicate never got as far as adding these listeners, so it has none to take back.
    if (!_isLive) return;
    DropChain();
    LobbyManager::OnMatchmakingSuccessEvent().RemoveAll(this);
    LobbyManager::OnPlayerDataUpdateEvent().RemoveAll(this);
    LobbyManager::LobbyPlayersUpdatedEvent().RemoveAll(this);
    PlayerCharactersData::PlayerCharacterUpdateEvent().RemoveAll(this);
}

// Sign-in

void GameClientAPIController::LoginWithDeviceID(Handler onLoginSuccess, Handler onLoginFailure) {
    _loginSuccessHandler = std::move(onLoginSuccess);
    _loginFailureHandler = std::move(onLoginFailure);
    Authentication::Login(WhileAlive(this, &Self::OnLoginSuccess), WhileAlive(this, &Self::OnLoginFailure));
}

// The sign-in itself goes on: if it succeeds, the record and the player session are still made,
// only nobody is called.
void GameClientAPIController::CancelLogin() {
    _loginSuccessHandler = {};
    _loginFailureHandler = {};
}

// The installed function receives a callback and hands it the response once the player has signed
// in. Empty until installed, so test it before calling.
std::function<void(std::function<void(const LoginResponse&)>)>& GameClientAPIController::ShowLoginDialog() {
    static std::function<void(std::function<void(const LoginResponse&)>)> dialog;  // Installed once, at start.
    return dialog;
}

// False as well while no manager is registered.
bool GameClientAPIController::isLogin() const {
    const VorqManager* manager = VorqManager::registered();
    return manager && manager->session();
}

// Only the key's presence counts; the stored 1 is never compared.
bool GameClientAPIController::IsFirstTimeLogin() { return !engine::settings::HasKey(KeyFirstTimeLogin); }
void GameClientAPIController::SaveLoginRecord() { engine::settings::SetInt(KeyFirstTimeLogin, 1); }

void GameClientAPIController::OnLoginSuccess(const LoginResponse& response) {
    // Written before the handler runs, so `IsFirstTimeLogin` already answers false inside it.
    SaveLoginRecord();
    Handler called = std::exchange(_loginSuccessHandler, {});
    _loginFailureHandler = {};
    if (called) called();
    // Made anew for each sign-in, so that another account never plays under the last one's id.
    PlayerSessionManager::CreatePlayerSession(std::to_string(response.AccountId));
}

void GameClientAPIController::OnLoginFailure(const VorqError& error) {
    // Only a refused account sign-in, status 400, leads to the dialog. A guest with 400, or an
    // account with 500, goes straight to the failure handler at the bottom.
    if (!Authentication::IsGuestLogin() && error.httpCode == 400) {
        // The sign-in dialog takes it from here; the handlers wait for its sign-in.
        VorqManager::ShowStandardMessageBox(
            "Login Failed", "Email acoount failed to login.\nReason: " + error.errorMessage, MessageBoxButtons::Ok,
            [facade = engine::Ref<Self>(this)](MessageBoxResult result) {
                // The player may leave the box open for long, so the facade is tested again here,
                // and once more when the dialog answers.
                if (!facade || result != MessageBoxResult::Ok || !ShowLoginDialog()) return;
                ShowLoginDialog()([facade](const LoginResponse& response) {
                    if (facade) facade->OnLoginSuccess(response);
                });
            });
        return;
    }
    Finish(_loginFailureHandler, _loginSuccessHandler);
}

// The matchmaking chain

PlayerData GameClientAPIController::GenerateLobbyPlayerData(const std::string& characterId,
                                                            const std::string& characterSkinId) {
    // `GetLobbyPlayerAssetId` and its esport twin read the assets back under these same two keys;
    // writer and readers must agree on them.
    PlayerData data;
    data.Asset[std::string(KeyPlayerCharacter)] = characterId;
    data.Asset[std::string(KeyPlayerCharacterSkin)] = characterSkinId;
    return data;
}

// Ends in exactly one of the two handlers unless cancelled or replaced. The failure handler may
// already run inside this call, as it does for a member of an open lobby.
void GameClientAPIController::StartMatchmaking(const MatchmakingRequest& request, MatchHandler onSuccess,
                                               FailureHandler onFailure) {
    Log("StartMatchmaking");
    _matchmakingSuccessHandler = std::move(onSuccess);
    _matchmakingFailureHandler = std::move(onFailure);
    // Kept in a member because `CreateLobby` gets its address, which thus stays valid after this
    // method returns. `StartInviteMatch` writes to the same member.
    _pendingPlayerData = GenerateLobbyPlayerData(request.characterId, request.characterSkinId);
    if (LobbyManager::IsLobbyOpen()) {
        // The lobby is there already, so the host enters the chain at its second step.
        if (LobbyManager::IsHost()) return OnCreateLobbySuccess();
        return OnMatchmakingFailure("");  // A member waits for its host's start.
    }
    // Listening begins before the request, so an open event raised during the call is not missed.
    LobbyManager::OnLobbyOpenEvent().AddUnique(this, &Self::OnCreateLobbySuccess);
    // The failure goes through a lambda, not `WhileAlive`, because `OnCreateLobbyFailure` takes a
    // pointer that may be null.
    LobbyManager::CreateLobby(&_pendingPlayerData, LobbyGameMode::Captured, LobbyRegion::Singapore, {},
                              [facade = engine::Ref<Self>(this)](const VorqError& error) {
                                  if (facade) facade->OnCreateLobbyFailure(&error);
                              });
}

void GameClientAPIController::OnCreateLobbySuccess() {
    Log("OnCreateLobbySuccess");
    // Finds nothing to remove when `StartMatchmaking` called directly for an open lobby.
    LobbyManager::OnLobbyOpenEvent().Remove(this, &Self::OnCreateLobbySuccess);
    const PlayerSession* session = PlayerSessionManager::currentSession();
    // The player id is the account id as text, written by `OnLoginSuccess`: "42" becomes 42 again.
    // Without a session -1 is looked up.
    const int own = session ? std::atoi(session->playerId.c_str()) : -1;
    // The lobby can open before the own player is listed. If listed, the chain goes on at once;
    // otherwise it waits for the join event.
    if (LobbyManager::PlayerExist(own)) return OnLobbyPlayerJoined(nullptr);
    LobbyManager::OnLobbyJoinEvent().AddUnique(this, &Self::OnLobbyPlayerJoined);
}

// The parameter stays unread, since the direct call passes null; the own player is looked up
// afresh.
void GameClientAPIController::OnLobbyPlayerJoined(const std::shared_ptr<LobbyPlayer>&) {
    Log("OnLobbyPlayerJoined");
    LobbyManager::OnLobbyJoinEvent().Remove(this, &Self::OnLobbyPlayerJoined);
    const PlayerSession* session = PlayerSessionManager::currentSession();
    const auto own = LobbyManager::GetJoinedPlayer(session ? std::atoi(session->playerId.c_str()) : -1);
    if (!own) return OnCreateLobbyFailure(nullptr);
    // Somebody already ready sends no ready request and goes straight on to the start.
    if (own->IsReady) return OnSetPlayerReadySuccess(own->AccountId, true);
    LobbyManager::OnPlayerReadyEvent().AddUnique(this, &Self::OnSetPlayerReadySuccess);
    LobbyManager::SetPlayerReady(true, WhileAlive(this, &Self::OnSetPlayerReadyFailure));
}

void GameClientAPIController::OnSetPlayerReadySuccess(int, bool) {
    Log("OnSetPlayerReadySuccess");
    // Taken off first, so that a later change of readiness does not start the lobby a second time.
    LobbyManager::OnPlayerReadyEvent().Remove(this, &Self::OnSetPlayerReadySuccess);
    LobbyManager::OnLobbyStartEvent().AddUnique(this, &Self::OnStartLobbySuccess);
    LobbyManager::StartLobby(WhileAlive(this, &Self::OnStartLobbyFailure));
}

// The start only means that the lobby is under way; the room comes with a separate event. Its
// listener is armed again here because the previous match took it off.
void GameClientAPIController::OnStartLobbySuccess(int) {
    Log("OnStartLobbySuccess");
    LobbyManager::OnLobbyStartEvent().Remove(this, &Self::OnStartLobbySuccess);
    ListenToMatchmakingSuccess();
}

void GameClientAPIController::OnMatchmakingSuccess(int roomId, const std::string& password, const std::string& token) {
    // One arming serves one match. Until `ListenToMatchmakingSuccess` runs again, further matches
    // are not reported.
    LobbyManager::OnMatchmakingSuccessEvent().Remove(this, &Self::OnMatchmakingSuccess);
    // The lobby gives the room as a number, the match code wants text: 7 becomes "7".
    const MatchmakingResult result{std::to_string(roomId), password, token};
    // Whoever asked for this match hears first, then the event's listeners. A member without a
    // request of its own has an empty slot, so only the event tells it.
    Finish(_matchmakingSuccessHandler, _matchmakingFailureHandler, result);
    MatchmakingSuccessEvent().Raise(result);
}

void GameClientAPIController::OnCreateLobbyFailure(const VorqError* error) {
    // Also reached with no error, when the lobby opened without the player in it.
    Log("OnCreateLobbyFailure: " + (error ? error->errorMessage : std::string("the player is not in the lobby")));
    // Left on, a lobby opened later for an invitation would resume this failed chain.
    LobbyManager::OnLobbyOpenEvent().Remove(this, &Self::OnCreateLobbySuccess);
    OnMatchmakingFailure("CreateLobby_Failure");
}

void GameClientAPIController::OnSetPlayerReadyFailure(const VorqError& error) {
    Log("OnSetPlayerReadyFailure: " + error.errorMessage);
    LobbyManager::OnPlayerReadyEvent().Remove(this, &Self::OnSetPlayerReadySuccess);
    OnMatchmakingFailure("SetPlayerReady_Failure");
}

void GameClientAPIController::OnStartLobbyFailure(const VorqError& error) {
    Log("OnStartLobbyFailure: " + error.errorMessage);
    LobbyManager::OnLobbyStartEvent().Remove(this, &Self::OnStartLobbySuccess);
    OnMatchmakingFailure("OnStartLobbyFailure");
}

// The name tells the caller which step failed; it is empty for a member that has to wait for its
// host. After a cancel the slot is empty and nothing is called.
void GameClientAPIController::OnMatchmakingFailure(const std::string& failureName) {
    Finish(_matchmakingFailureHandler, _matchmakingSuccessHandler, failureName);
}

// Which step is waiting is not recorded, so all five listeners are removed. The invitation's own
// open listener is not among them.
void GameClientAPIController::DropChain() {
    LobbyManager::OnLobbyOpenEvent().Remove(this, &Self::OnCreateLobbySuccess);
    LobbyManager::OnLobbyJoinEvent().Remove(this, &Self::OnLobbyPlayerJoined);
    LobbyManager::OnPlayerReadyEvent().Remove(this, &Self::OnSetPlayerReadySuccess);
    LobbyManager::OnLobbyStartEvent().Remove(this, &Self::OnStartLobbySuccess);
    LobbyManager::OnMatchmakingSuccessEvent().Remove(this, &Self::OnMatchmakingSuccess);
}

// Called from several places, often while already armed; `AddUnique` keeps one match from being
// reported twice.
void GameClientAPIController::ListenToMatchmakingSuccess() {
    LobbyManager::OnMatchmakingSuccessEvent().AddUnique(this, &Self::OnMatchmakingSuccess);
}

void GameClientAPIController::CancelMatchmaking() {
    // Handlers and listeners go before the lobby is left, so that nothing raised by leaving can
    // reach the cancelled caller.
    _matchmakingSuccessHandler = {};
    _matchmakingFailureHandler = {};
    DropChain();
    // Without a session there is no lobby on the backend to leave, as when a client joins a room by name.
    if (LobbyManager::isInitialize()) LobbyManager::ForceQuitLobby();
}

void GameClientAPIController::RegisterMatchmakingSuccessHandler(const engine::Tracked* owner, MatchHandler handler) {
    // Each owner has one handler, and a new one replaces its last. An empty handler leaves the old
    // one in place and only arms the listener.
    if (handler) {
        MatchmakingSuccessEvent().RemoveAll(owner);
        MatchmakingSuccessEvent().Add(owner, std::move(handler));
    }
    ListenToMatchmakingSuccess();
}

// The lobby listener stays armed, since other owners may still wait for the match.
void GameClientAPIController::DeregisterMatchmakingSuccessHandler(const engine::Tracked* owner) {
    MatchmakingSuccessEvent().RemoveAll(owner);
}

// A copy, empty when there is no list: the caller can walk it while the lobby changes, and the
// shared pointers keep the players alive.
std::vector<std::shared_ptr<LobbyPlayer>> GameClientAPIController::GetLobbyPlayers() {
    const auto* players = LobbyManager::GetJoinedPlayers();
    return players ? *players : std::vector<std::shared_ptr<LobbyPlayer>>();
}

// The invitation match

void GameClientAPIController::StartInviteMatch(int accountId, Handler onSuccess, Handler onFailure) {
    _invitePlayerAccountId = accountId;
    _inviteMatchSuccessHandler = std::move(onSuccess);
    _inviteMatchFailureHandler = std::move(onFailure);
    // The default character stands in while the game data is not there.
    std::string characterId = std::string(PlayerCharactersData::DefaultPlayerCharacterId);
    if (GameData* data = GameDataManager::gameData()) characterId = data->charactersData().selectedCharacterId();
    _pendingPlayerData =
        GenerateLobbyPlayerData(characterId, GameDataExtensions::GetEquippedCharacterSkinId(characterId, true));
    if (LobbyManager::IsLobbyOpen()) {
        // An open lobby was given its player data earlier, so the current character is sent before
        // the invitation.
        LobbyManager::UpdatePlayerData(_pendingPlayerData);
        return OnInviteMatchCreateLobbySuccess();
    }
    LobbyManager::OnLobbyOpenEvent().AddUnique(this, &Self::OnInviteMatchCreateLobbySuccess);
    LobbyManager::CreateLobby(&_pendingPlayerData, LobbyGameMode::Captured, LobbyRegion::Singapore, {},
                              [facade = engine::Ref<Self>(this)](const VorqError& error) {
                                  if (!facade) return;
                                  Log("OnInviteMatchCreateLobbyFailure: " + error.errorMessage);
                                  // Otherwise the next lobby to open, perhaps for matchmaking,
                                  // would send this old invitation.
                                  LobbyManager::OnLobbyOpenEvent().Remove(facade.get(),
                                                                          &Self::OnInviteMatchCreateLobbySuccess);
                                  facade->OnInviteMatchFailed(VorqError("Create lobby failure."));
                              });
}

void GameClientAPIController::OnInviteMatchCreateLobbySuccess() {
    Log("OnInviteMatchCreateLobbySuccess");
    LobbyManager::OnLobbyOpenEvent().Remove(this, &Self::OnInviteMatchCreateLobbySuccess);
    if (!_invitePlayerAccountId) return OnInviteMatchFailed(VorqError("No player to invite."));
    // Taken out as it is used: one start invites once, and a repeated call ends in "No player to
    // invite."
    const int accountId = *std::exchange(_invitePlayerAccountId, std::nullopt);
    LobbyManager::InvitePlayer(
        accountId,
        [facade = engine::Ref<Self>(this)](const VorqResponse&) {
            if (!facade) return;
            Log("OnInviteMatchSuccess");
            Finish(facade->_inviteMatchSuccessHandler, facade->_inviteMatchFailureHandler);
        },
        WhileAlive(this, &Self::OnInviteMatchFailed));
}

void GameClientAPIController::OnInviteMatchFailed(const VorqError& error) {
    Log("OnInviteMatchFailure: " + error.errorMessage);
    Finish(_inviteMatchFailureHandler, _inviteMatchSuccessHandler);
}

// An invitation already sent is not withdrawn; its reply finds empty slots and is only logged.
void GameClientAPIController::CancelInviteMatch() {
    LobbyManager::OnLobbyOpenEvent().Remove(this, &Self::OnInviteMatchCreateLobbySuccess);
    _inviteMatchSuccessHandler = {};
    _inviteMatchFailureHandler = {};
}

// The running match

void GameClientAPIController::CheckMatchInfo(MatchHandler onSuccess, Handler onFailure) {
    _checkMatchInfoSuccessHandler = std::move(onSuccess);
    _checkMatchInfoFailureHandler = std::move(onFailure);
    const engine::Ref<Self> facade(this);
    PlayerProfile::GetInfo(
        [facade](const LoginResponse& reply) {
            if (!facade) return;
            Log(fmt::format("OnCheckMatchInfoSuccess, EsportsRoomId: {}, RoomId: {}", reply.EsportsRoomId,
                            reply.RoomId));
            MatchmakingResult result = PlayerProfile::GetActiveMatchInfo();
            // An esport room wins over an ordinary one: with `EsportsRoomId` "12" the result names
            // room "12", while password and token stay as `GetActiveMatchInfo` gave them.
            if (!reply.EsportsRoomId.empty()) result.room_id = reply.EsportsRoomId;
            Finish(facade->_checkMatchInfoSuccessHandler, facade->_checkMatchInfoFailureHandler, result);
        },
        FailingInto(this, "OnCheckMatchInfoFailure: ", &Self::_checkMatchInfoSuccessHandler,
                    &Self::_checkMatchInfoFailureHandler));
}

// A reply still on its way finds empty slots and ends in the log.
void GameClientAPIController::CancelCheckMatchInfo() {
    _checkMatchInfoSuccessHandler = {};
    _checkMatchInfoFailureHandler = {};
}

void GameClientAPIController::AbandonMatch(Handler onSuccess, Handler onFailure) {
    _abandonMatchSuccessHandler = std::move(onSuccess);
    _abandonMatchFailureHandler = std::move(onFailure);
    // Without a session ticket nothing is sent, and the failure handler runs before this method
    // returns.
    if (VorqManager::sessionTicket().empty()) return Finish(_abandonMatchFailureHandler, _abandonMatchSuccessHandler);
    const engine::Ref<Self> facade(this);
    LobbyManager::AbandonMatch(
        [facade](const VorqResponse&) {
            if (!facade) return;
            Log("OnAbandonMatchSuccess");
            Finish(facade->_abandonMatchSuccessHandler, facade->_abandonMatchFailureHandler);
        },
        FailingInto(this, "OnAbandonMatchFailure: ", &Self::_abandonMatchSuccessHandler,
                    &Self::_abandonMatchFailureHandler));
}

void GameClientAPIController::CancelAbandonMatch() {
    _abandonMatchSuccessHandler = {};
    _abandonMatchFailureHandler = {};
}

// Lobby player data

std::string GameClientAPIController::GetLobbyPlayerAssetId(const LobbyPlayer* player, std::string_view assetKey) {
    // A null player and a missing asset both give an empty string, so callers need no test of
    // their own before asking.
    const LobbyAssetData* asset = player ? player->PlayerData.Asset.Find(assetKey) : nullptr;
    return asset ? asset->ResourceId : std::string();
}
std::string GameClientAPIController::GetLobbyPlayerCharacterId(const LobbyPlayer* player) {
    return GetLobbyPlayerAssetId(player, KeyPlayerCharacter);
}
std::string GameClientAPIController::GetLobbyPlayerCharacterSkinId(const LobbyPlayer* player) {
    return GetLobbyPlayerAssetId(player, KeyPlayerCharacterSkin);
}
// `ELobbyPlayer` is a type of its own, hence the twin of `GetLobbyPlayerAssetId` with the same
// rules.
std::string GameClientAPIController::GetELobbyPlayerAssetId(const ELobbyPlayer* player, std::string_view assetKey) {
    const LobbyAssetData* asset = player ? player->PlayerData.Asset.Find(assetKey) : nullptr;
    return asset ? asset->ResourceId : std::string();
}
std::string GameClientAPIController::GetELobbyPlayerCharacterId(const ELobbyPlayer* player) {
    return GetELobbyPlayerAssetId(player, KeyPlayerCharacter);
}
std::string GameClientAPIController::GetELobbyPlayerCharacterSkinId(const ELobbyPlayer* player) {
    return GetELobbyPlayerAssetId(player, KeyPlayerCharacterSkin);
}

bool GameClientAPIController::isRemoteResourcesLinked() {
    const VorqManager* manager = VorqManager::registered();
    return manager && manager->playerResources().has_value();
}

void GameClientAPIController::OnPlayerCharacterUpdate(const std::string& characterId,
                                                      const std::string& characterSkinId) {
    if (LobbyManager::IsLobbyOpen())
        LobbyManager::UpdatePlayerData(GenerateLobbyPlayerData(characterId, characterSkinId));
    // Outside the condition above: the esport lobby is checked by itself, whether or not a party
    // lobby is open.
    OnEsportPlayerCharacterUpdate(characterId, characterSkinId);
}

void GameClientAPIController::OnEsportPlayerCharacterUpdate(const std::string& characterId,
                                                            const std::string& characterSkinId) {
    if (EsportLobbyManager::IsInEsportLobby())
        EsportLobbyManager::UpdatePlayerData(GenerateLobbyPlayerData(characterId, characterSkinId));
}

// The player is not passed on; listeners read the lobby again, for example through
// `GetLobbyPlayers`.
void GameClientAPIController::OnLobbyPlayerDataUpdated(const std::shared_ptr<LobbyPlayer>&) {
    LobbyPlayerDataUpdatedEvent.Raise();
}

void GameClientAPIController::OnLobbyPlayersUpdated() { LobbyPlayersUpdatedEvent.Raise(); }

const std::string& GameClientAPIController::deviceId() {
    // Asked of the device on first use and kept; the returned reference lives as long as the
    // facade.
    if (!_deviceId) _deviceId = engine::device::uniqueId();
    return *_deviceId;
}

}  // namespace kestrelfall
