#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "backend/lobby/lobby_manager.h"
#include "backend/sdk/login_response.h"
#include "framework/views/singleton.h"
#include "netmatch/matchmaking_backend.h"

namespace kestrelfall {

/// The game's one entry into the backend for everything around a match: sign-in, a match from the party lobby in
/// one call, a match with an invited friend, the check for a running match to rejoin, and abandoning it. It keeps the
/// chosen character and skin mirrored into the lobbies, and it is the backend that the match launcher talks to.
class GameClientAPIController : public Singleton<GameClientAPIController> {
public:
    static constexpr std::string_view KeyFirstTimeLogin = "FirstTimeLogin";
    static constexpr std::string_view KeyPlayerCharacter = "characterId";
    static constexpr std::string_view KeyPlayerCharacterSkin = "skinId";

    using Handler = std::function<void()>;
    using MatchHandler = std::function<void(const MatchmakingResult&)>;
    using FailureHandler = std::function<void(const std::string& failureName)>;  ///< Empty for none.

    GameClientAPIController();
    ~GameClientAPIController() override;

    /// Raised after every party matchmaking success that reaches the facade.
    engine::Event<const MatchmakingResult&>& MatchmakingSuccessEvent();
    engine::Event<> LobbyPlayersUpdatedEvent;
    engine::Event<> LobbyPlayerDataUpdatedEvent;

    bool loginOnStart = false;

    /// Opens the sign-in dialog with a reply callback and closing disabled; the menus, which come after the SDK,
    /// install it.
    static std::function<void(std::function<void(const LoginResponse&)> onLoginSuccess)>& ShowLoginDialog();

    // Sign-in and first play.
    void LoginWithDeviceID(Handler onLoginSuccess = {}, Handler onLoginFailure = {});
    void CancelLogin();
    /// A backend session is open.
    bool isLogin() const;
    static bool IsFirstTimeLogin();
    static void SaveLoginRecord();

    // Matchmaking and the party lobby.
    void StartMatchmaking(const MatchmakingRequest& request, MatchHandler onSuccess, FailureHandler onFailure);
    void CancelMatchmaking();
    static void ForceQuitLobby() { LobbyManager::ForceQuitLobby(); }
    void RegisterMatchmakingSuccessHandler(const engine::Tracked* owner, MatchHandler handler);
    void DeregisterMatchmakingSuccessHandler(const engine::Tracked* owner);
    static std::vector<std::shared_ptr<LobbyPlayer>> GetLobbyPlayers();
    void StartInviteMatch(int accountId, Handler onSuccess = {}, Handler onFailure = {});
    void CancelInviteMatch();

    // The running match.
    void CheckMatchInfo(MatchHandler onSuccess, Handler onFailure);
    void CancelCheckMatchInfo();
    void AbandonMatch(Handler onSuccess = {}, Handler onFailure = {});
    void CancelAbandonMatch();

    static PlayerData GenerateLobbyPlayerData(const std::string& characterId, const std::string& characterSkinId);
    /// Empty when the player has no such asset.
    static std::string GetLobbyPlayerAssetId(const LobbyPlayer* player, std::string_view assetKey);
    static std::string GetLobbyPlayerCharacterId(const LobbyPlayer* player);
    static std::string GetLobbyPlayerCharacterSkinId(const LobbyPlayer* player);
    static std::string GetELobbyPlayerAssetId(const ELobbyPlayer* player, std::string_view assetKey);
    static std::string GetELobbyPlayerCharacterId(const ELobbyPlayer* player);
    static std::string GetELobbyPlayerCharacterSkinId(const ELobbyPlayer* player);

    /// The player's resources have loaded from the backend: menus run server transactions.
    static bool isRemoteResourcesLinked();

    void OnPlayerCharacterUpdate(const std::string& characterId, const std::string& characterSkinId);
    void OnEsportPlayerCharacterUpdate(const std::string& characterId, const std::string& characterSkinId);

    const std::string& deviceId();
    void ModifyDeviceId(std::string value) { _deviceId = std::move(value); }

    void OnCreate() override;
    void OnFirstFrame() override;
    void OnDestroy() override;

private:
    class Link;

    void OnLoginSuccess(const LoginResponse& response);
    void OnLoginFailure(const VorqError& error);

    // The chain of a matchmaking request.
    void OnCreateLobbySuccess();
    void OnLobbyPlayerJoined(const std::shared_ptr<LobbyPlayer>& player);
    void OnSetPlayerReadySuccess(int playerId, bool isReady);
    void OnStartLobbySuccess(int lobbyId);
    void OnMatchmakingSuccess(int roomId, const std::string& password, const std::string& token);
    void OnCreateLobbyFailure(const VorqError* error);
    void OnSetPlayerReadyFailure(const VorqError& error);
    void OnStartLobbyFailure(const VorqError& error);
    void OnMatchmakingFailure(const std::string& failureName);
    void DropChain();
    void ListenToMatchmakingSuccess();

    void OnInviteMatchCreateLobbySuccess();
    void OnInviteMatchFailed(const VorqError& error);

    void OnLobbyPlayerDataUpdated(const std::shared_ptr<LobbyPlayer>& player);
    void OnLobbyPlayersUpdated();

    Handler _loginSuccessHandler, _loginFailureHandler;
    MatchHandler _matchmakingSuccessHandler;
    FailureHandler _matchmakingFailureHandler;
    MatchHandler _checkMatchInfoSuccessHandler;
    Handler _checkMatchInfoFailureHandler;
    Handler _inviteMatchSuccessHandler, _inviteMatchFailureHandler;
    Handler _abandonMatchSuccessHandler, _abandonMatchFailureHandler;
    std::optional<std::string> _deviceId;
    std::optional<int> _invitePlayerAccountId;
    PlayerData _pendingPlayerData;
    bool _isLive = false;
    std::unique_ptr<Link> _link;
};

}  // namespace kestrelfall
