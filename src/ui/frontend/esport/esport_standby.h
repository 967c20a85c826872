#pragma once

#include <string>
#include <vector>

#include "engine/core/enum.h"
#include "engine/scene/component.h"
#include "ui/menus/character_selection_panels.h"

namespace engine {
class Text;
}

namespace kestrelfall {

class EntityPreviewPanelController;
class StateMachineComponent;
struct ELobbyPlayer;

/// One character of the player's esport team, in 3D, with its name, readiness and offline mark.
class ELobbyPlayerPanelController : public engine::Component {
public:
    enum class State { Empty, Filled };
    ENGINE_NESTED_ENUM(State, Empty, Filled)

    engine::Ref<EntityPreviewPanelController> characterPreviewPanelController;
    engine::Ref<StateMachineComponent> stateController;
    engine::Ref<engine::Node> playerInfoPanel;
    engine::Ref<engine::Node> playerNamePanel;
    engine::Ref<engine::Node> labelStatus_Ready;
    engine::Ref<engine::Node> labelStatus_NotReady;
    engine::Ref<engine::Node> offlineIndicator;
    engine::Ref<engine::Text> textPlayerName;

    /// The participant shown, or null for the local player's own panel and for an empty one. Good for this frame.
    const ELobbyPlayer* lobbyPlayer() const;

    /// Without a participant, the panel shows the local player.
    void LoadContent(const std::string& characterId, const std::string& skinId, const std::string& playerName,
                     const ELobbyPlayer* lobbyPlayer);
    void Unload();
    void setDisplayPlayerStatus(bool isReady);

    void OnFrame() override;
    void OnDestroy() override;

private:
    void UpdatePlayerNameDisplay(const std::string& name);
    void OnLobbyPlayerInfoUpdated();
    void OnPlayerConnectionStatusChanged(const ELobbyPlayer& player);
    void UpdateConnectionStatus(bool isOnline);
    void StopFollowing();

    int _lobbyPlayerId = -1;  ///< Participants are looked up by id: the lobby's list moves them.
};

/// The local player's esport team: the player in the main panel, the teammates beside.
class ELobbyPlayersStandbyViewController : public engine::Component {
public:
    std::vector<engine::Ref<ELobbyPlayerPanelController>> lobbyPlayerPanels;
    int mainPlayerPanelIndex = 0;

    /// Each time the lobby screen shows.
    void Initialize();
    void UpdatePlayerPanels();

    void OnDestroy() override;

private:
    void OnLobbyChanged();
    void UnloadAll();
};

/// In the esport lobby every character may be picked, owned or not.
class CharacterSelectionListItem_Esport : public CharacterSelectionListItem {
public:
    void LoadContent(EntityDefinition* entityDefinition) override;
};

}  // namespace kestrelfall
