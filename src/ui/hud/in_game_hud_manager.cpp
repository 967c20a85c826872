/*
 * Loads the HUD of the running game mode and starts it once both the game is in progress and the
 * map is loaded. The mode, the state and the map may arrive in any order, so each of their events
 * leads to `TryLoadGameModeHUD`, which does whatever is possible by then. Before the match,
 * `Rehearse` prepares the characters' meshes and shows the loaded view for a while, without
 * initialising it.
 */
#include "ui/hud/in_game_hud_manager.h"

#include "content/resources/game_entity_resources.h"
#include "content/resources/game_ui_resources.h"
#include "engine/core/registry.h"
#include "engine/graphics/mesh.h"
#include "engine/graphics/mesh_renderer.h"
#include "engine/graphics/screen.h"
#include "entities/presentation/entity_model_binder.h"
#include "framework/views/view_controller.h"
#include "match/modes/game_mode_controller.h"
#include "match/modes/game_mode_definition.h"
#include "ui/hud/game_mode_hud_controller.h"
#include "ui/hud/hud_gates.h"

namespace kestrelfall {
namespace {

/// A mesh makes its triangles when first drawn; the characters' are made here instead, from the shared models that
/// every instance draws. A skin other than the usual one is made when first drawn, as before.
void PrepareSeatedCharacterModels() {
    const GameSession* session = GameSessionManager::currentSession();
    if (!session) return;
    for (const GameSessionPlayer& player : session->players()) {
        const GameEntityResourcesInfo* info = GameEntityResources::LoadEntityResourcesInfo(player.characterId);
        if (!info || !info->modelDefinition) continue;
        const EntityModelDefinition& looks = *info->modelDefinition;
        // Instantiates nothing: the work is done on the shared model.
        const engine::Node* model =
            EntityModelBinder::LoadModelPrefabObject(looks, looks.defaultSkinId, EntityModelType::InGame);
        if (!model) continue;
        // Includes inactive children, since parts that are switched on later need their triangles
        // too.
        model->ForEachInChildren<engine::MeshRenderer>(
            [](const engine::MeshRenderer& renderer) {
                // The returned bounds are dropped; the call is made for the triangles that it
                // brings about.
                if (const engine::Mesh* mesh = renderer.mesh()) mesh->bounds();
            },
            engine::Search::IncludeInactive);
    }
}

}  // namespace

ENGINE_TYPE(InGameHUDManager, engine::Component) {
    type.Field("gameModeHUDContainer", &InGameHUDManager::gameModeHUDContainer);
}

GameModeHUDController* InGameHUDManager::currentGameModeHUD() const { return _currentGameModeHUD.get(); }

void InGameHUDManager::OnFirstFrame() {
    if (GameManager* manager = GameCore::GameManager()) {
        manager->GameModeLoadedEvent.Add(this, &InGameHUDManager::TryLoadGameModeHUD);
        manager->GameStateChangedEvent.Add(this, &InGameHUDManager::TryLoadGameModeHUD);
    }
    engine::screen::RehearsalEvent().Add(this, &InGameHUDManager::Rehearse);
    hud::WhenMapIsLoaded(this, &InGameHUDManager::TryLoadGameModeHUD);
    // The line above calls back at once only if the map is loaded. This call loads the HUD even
    // when the map is still to come.
    TryLoadGameModeHUD();  // The mode may be there already.
}

void InGameHUDManager::TryLoadGameModeHUD() {
    // Loading comes before the check of state and map, so the HUD can exist while the match is
    // pending, which the rehearsal relies on.
    LoadGameModeHUD();
    if (!_currentGameModeHUD || _isGameModeHUDShown || !GameCore::IsGameInProgress() || !hud::IsMapLoaded()) return;
    // Set before `Initialize`, so an event raised in the course of it cannot start the HUD a
    // second time.
    _isGameModeHUDShown = true;
    _currentGameModeHUD->Initialize();
}

void InGameHUDManager::LoadGameModeHUD() {
    const GameManager* manager = GameCore::GameManager();
    const GameModeController* mode = manager ? manager->gameModeController() : nullptr;
    // Keeps to one HUD. If the mode or its prefab is not available, nothing is stored and the next
    // event tries again.
    if (_currentGameModeHUD || !mode || !mode->baseModeDefinition) return;

    const engine::Node* root = GameUIResources::LoadGameModeHUDPrefab(mode->baseModeDefinition->relativeHUDPrefabPath);
    const auto* prefab = root ? root->Get<GameModeHUDController>() : nullptr;
    if (!prefab) return;
    _currentGameModeHUD = engine::Instantiate(*prefab, gameModeHUDContainer.get());
}

void InGameHUDManager::Rehearse(bool isStarting) {
    // Comes before the checks of the view, so the characters are prepared even when no HUD has
    // been loaded.
    if (isStarting && hud::IsGamePending()) PrepareSeatedCharacterModels();

    const ViewController* controller = _currentGameModeHUD ? _currentGameModeHUD->viewController.get() : nullptr;
    engine::Node* view = controller ? controller->view.get() : nullptr;
    // Once the HUD has been started, a rehearsal that ends must not switch its view off.
    if (!view || _isGameModeHUDShown) return;
    if (isStarting && hud::IsGamePending() && !view->activeSelf()) {
        // Noted only if the rehearsal itself switched the view on; a view that was active already
        // is left active at the end.
        _isRehearsingGameModeHUD = true;
        view->SetActive(true);
    } else if (!isStarting && std::exchange(_isRehearsingGameModeHUD, false)) {
        view->SetActive(false);
    }
}

}  // namespace kestrelfall
