#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/enum.h"
#include "engine/scene/component.h"

namespace engine {
class Button;
class Node;
class Text;
}  // namespace engine

namespace kestrelfall {

class EntityPreviewPanelController;
class LobbyPlayer;
class LobbyPlayersStandbyViewController;
class MessageBoxComponent;
class StateMachineComponent;
class UIViewController;
class ViewController;

/// The party lobby of the main menu: who is in it, readiness, and the start of matchmaking. A player who opens it
/// alone is its host; one who accepted an invitation sees it in invitation mode.
class MainPanelController_Multiplayer : public engine::Component {
public:
    enum class Mode { Host, Invitation };
    ENGINE_NESTED_ENUM(Mode, Host, Invitation)
    enum class InvitationState { Standby, MatchmakingStarted };
    ENGINE_NESTED_ENUM(InvitationState, Standby, MatchmakingStarted)

    engine::Ref<UIViewController> viewController;
    engine::Ref<LobbyPlayersStandbyViewController> lobbyPlayersStandbyViewController;
    engine::Ref<UIViewController> gameLauncherViewController;
    engine::Ref<StateMachineComponent> stateController_Mode;
    engine::Ref<StateMachineComponent> stateController_InvitationState;
    engine::Ref<engine::Button> buttonQuitLobby;
    engine::Ref<engine::Button> buttonStartMatch;
    engine::Ref<engine::Button> buttonSetReady;
    engine::Ref<engine::Button> buttonSetNotReady;
    engine::Ref<MessageBoxComponent> messageExitWarning;
    engine::Ref<UIViewController> friendsSelectorViewController;

    Mode currentMode() const { return _currentMode; }
    void ChangeMode(Mode mode);
    void SetGameLauncherView(UIViewController* view) { gameLauncherViewController = view; }

    void StartMatch();
    /// Hands the launcher who plays, and shows the launcher view.
    void ShowGameLauncherView();
    void SetPlayerReady();
    void SetPlayerNotReady();
    void QuitLobby();

    static bool IsOtherPlayersReady();
    static bool IsCurrentPlayerReady();

    void OnCreate() override;
    void OnFrame() override;
    void OnDestroy() override;

private:
    void OnViewStartShowing();
    void OnViewClosed();
    void OnLobbyOpened();
    void OnLobbyClosed();
    void OnLobbyStarted(int lobbyId);
    bool ValidateCloseView();

    Mode _currentMode = Mode::Host;
};

/// One member's slot: the character in its skin, the name, readiness, and for the host a kick button.
class LobbyPlayerPanelController : public engine::Component {
public:
    enum class State { Empty, Filled };
    ENGINE_NESTED_ENUM(State, Empty, Filled)

    engine::Ref<EntityPreviewPanelController> characterPreviewPanelController;
    engine::Ref<StateMachineComponent> stateController;
    engine::Ref<engine::Button> buttonKickPlayer;
    engine::Ref<engine::Node> playerInfoPanel;
    engine::Ref<engine::Node> playerNamePanel;
    engine::Ref<engine::Text> textPlayerName;
    engine::Ref<engine::Node> labelStatus_Ready;
    engine::Ref<engine::Node> labelStatus_NotReady;

    /// Null for the local player's slot, and for an empty one.
    const std::shared_ptr<LobbyPlayer>& lobbyPlayer() const { return _lobbyPlayer; }

    void LoadContent(const std::string& characterId, const std::string& skinId, const std::string& playerName,
                     std::shared_ptr<LobbyPlayer> lobbyPlayer);
    void Unload();
    void KickPlayer();
    void UpdatePlayerNameDisplay(const std::string& name);

    void OnFrame() override;

private:
    void ShowReadiness(bool isReady);
    void Forget();

    std::shared_ptr<LobbyPlayer> _lobbyPlayer;
};

/// The row of member slots; the local player always stands in `mainPlayerPanelIndex`.
class LobbyPlayersStandbyViewController : public engine::Component {
public:
    std::vector<engine::Ref<LobbyPlayerPanelController>> lobbyPlayerPanels;
    int mainPlayerPanelIndex = 0;

    void Initialize();
    void UpdatePlayerPanels();
    /// Also stops following the lobby until the next `Initialize`.
    void Unload();

    void OnDestroy() override;

private:
    void Unsubscribe();
};

/// A strip that says where the lobby stands.
class LobbyStatusPanelController : public engine::Component {
public:
    enum class State { Default, Host_NoPlayer, Host_HasPlayers, Host_AllPlayersReady, Invitation };
    ENGINE_NESTED_ENUM(State, Default, Host_NoPlayer, Host_HasPlayers, Host_AllPlayersReady, Invitation)

    engine::Ref<ViewController> viewController;
    engine::Ref<StateMachineComponent> stateController;
    engine::Ref<engine::Text> textPlayersReadyStatus;
    std::string stringFormat_PlayersReadyStatus = "{0}/{1}";  ///< {0} ready others, {1} all others.

    State currentState() const { return _currentState; }
    void setCurrentState(State state);

    void OnFrame() override;
    void OnDisable() override;

private:
    State _currentState = State::Default;
};

}  // namespace kestrelfall
