#pragma once

#include <string>

#include "engine/core/enum.h"
#include "match/session/session_tokens.h"
#include "netschema/listener_bases.h"
#include "ui/frontend/devtools/state_panels.h"

namespace engine {
class Dropdown;
class InputField;
}  // namespace engine

namespace kestrelfall {

class GameClientLauncher;
class GameServerLauncher;
class SimpleGameClientLauncherView;
class ViewController;

/// Follows a game server launcher that this program runs, one panel for each step.
class SimpleGameServerLauncherView : public engine::Component {
public:
    enum class State { Default, Starting, Pending, Shutdown };
    ENGINE_NESTED_ENUM(State, Default, Starting, Pending, Shutdown)

    engine::Ref<GameServerLauncher> serverLauncher;
    engine::Ref<ViewController> viewController;
    StatePanelLookup statePanelLookup;

    State currentState() const { return _currentState; }
    void setCurrentState(State state);

    /// The launcher to follow; the menu sets it before it shows the view.
    void Follow(GameServerLauncher& launcher);
    void StartLauncher();
    void Cancel();
    void AddBotPlayertoCurrentSession();

    void OnCreate() override;

private:
    State _currentState = State::Default;
};

/// A developer's way into a match without the backend's lobbies: a room, a player, a character, a mode and map and a
/// team, and then a game server or a game client inside this program.
class TestGameLauncherMenuController : public NetworkGlobalListenerBase {
public:
    engine::Ref<engine::InputField> input_PlayerId;
    engine::Ref<engine::InputField> input_RoomName;
    engine::Ref<engine::InputField> input_DeviceId;
    engine::Ref<engine::Dropdown> dropdownSessionJoiningMethod;  ///< In the order of the launcher's joining methods.
    engine::Ref<ViewController> mainPanelViewController;
    engine::Ref<SimpleGameServerLauncherView> gameServerLauncherViewController;
    engine::Ref<SimpleGameClientLauncherView> gameClientLauncherViewController;
    engine::Ref<GameServerLauncher> serverLauncherPrefab;
    engine::Ref<GameClientLauncher> clientLauncherPrefab;
    NetworkPlayerConnectionToken playerConnectionToken;
    NetworkGameSessionInfoToken gameSessionInfoToken;

    GameServerLauncher* serverLauncher() const { return _serverLauncher.get(); }
    GameClientLauncher* clientLauncher() const { return _clientLauncher.get(); }

    void StartServer();
    void StartClient();
    void UpdatePlayerId(const std::string& playerId);
    void UpdateCharacter(const std::string& characterDefinitionId);
    void UpdateGameMode(const std::string& gameModeId);
    void UpdateGameMap(const std::string& mapId);
    void UpdateRoomName(const std::string& roomName);
    /// 0 or less lets the server choose; 3 stands for the observers, who are team 0.
    void UpdateTeam(int teamId);
    static std::string GetDropdownSelectedValueText(const engine::Dropdown& dropdown);

    void OnCreate() override;

private:
    void OnBackendSessionCreated();

    engine::Ref<GameServerLauncher> _serverLauncher;
    engine::Ref<GameClientLauncher> _clientLauncher;
};

}  // namespace kestrelfall
