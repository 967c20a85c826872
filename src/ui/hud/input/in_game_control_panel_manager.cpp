/*
 * Opens and closes the control panel from one combined test, which is run again whenever something
 * it depends on changes.
 */
#include "ui/hud/input/in_game_control_panel_manager.h"

#include "engine/core/registry.h"
#include "framework/views/view_controller.h"
#include "ui/hud/hud_gates.h"

namespace kestrelfall {

ENGINE_TYPE(InGameControlPanelManager, engine::Component) {
    type.Field("controlPanelController", &InGameControlPanelManager::controlPanelController);
}

void InGameControlPanelManager::OnFirstFrame() {
    if (!controlPanelController) return;
    // Starts from a closed panel before any handler can decide otherwise.
    controlPanelController->CloseImmediately();

    constexpr auto toggle = &InGameControlPanelManager::ToggleControlPanel;
    // Game state, controlled character and map can become ready in any order. Each has its own
    // trigger for the same toggle, and whichever comes last finds the whole test true and shows
    // the panel.
    if (GameManager* manager = GameCore::GameManager()) manager->GameStateChangedEvent.Add(this, toggle);
    if (auto* roster = GameCore::PlayersManager()) roster->PlayerControlledCharacterChangedEvent.Add(this, toggle);
    hud::WhenMapIsLoaded(this, toggle);
}

void InGameControlPanelManager::ToggleControlPanel() {
    if (!controlPanelController) return;
    const GamePlayersManager* roster = GameCore::PlayersManager();
    if (roster && roster->playerControlledCharacter() && GameCore::IsGameInProgress() && hud::IsMapLoaded()) {
        controlPanelController->Show();
    } else {
        controlPanelController->Close();
    }
}

}  // namespace kestrelfall
