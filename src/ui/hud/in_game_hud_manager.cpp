#include "ui/hud/in_game_hud_manager.h"

#include "content/resources/game_ui_resources.h"
#include "engine/core/registry.h"
#include "match/modes/game_mode_controller.h"
#include "match/modes/game_mode_definition.h"
#include "ui/hud/game_mode_hud_controller.h"
#include "ui/hud/hud_gates.h"

namespace kestrelfall {

ENGINE_TYPE(InGameHUDManager, engine::Component) {
    type.Field("gameModeHUDContainer", &InGameHUDManager::gameModeHUDContainer);
}

GameModeHUDController* InGameHUDManager::currentGameModeHUD() const { return _currentGameModeHUD.get(); }

void InGameHUDManager::OnFirstFrame() {
    if (GameManager* manager = GameCore::GameManager()) {
        manager->GameModeLoadedEvent.Add(this, &InGameHUDManager::TryLoadGameModeHUD);
        manager->GameStateChangedEvent.Add(this, &InGameHUDManager::TryLoadGameModeHUD);
    }
    hud::WhenMapIsLoaded(this, &InGameHUDManager::TryLoadGameModeHUD);
}

void InGameHUDManager::TryLoadGameModeHUD() {
    if (GameCore::IsGameInProgress() && hud::IsMapLoaded()) LoadGameModeHUD();
}

void InGameHUDManager::LoadGameModeHUD() {
    const GameManager* manager = GameCore::GameManager();
    const GameModeController* mode = manager ? manager->gameModeController() : nullptr;
    if (_currentGameModeHUD || !mode || !mode->baseModeDefinition) return;

    const engine::Node* root = GameUIResources::LoadGameModeHUDPrefab(mode->baseModeDefinition->relativeHUDPrefabPath);
    const auto* prefab = root ? root->Get<GameModeHUDController>() : nullptr;
    if (!prefab) return;
    _currentGameModeHUD = engine::Instantiate(*prefab, gameModeHUDContainer.get());
    _currentGameModeHUD->Initialize();
}

}  // namespace kestrelfall
