/*
 * Connects the match to the minimap: the game's state opens and closes the view, a loaded map
 * supplies the picture, and the camera's yaw turns the map. Rehearsals switch the view on
 * directly, without `Show` or `Close`.
 */
#include "ui/hud/minimap/minimap_view_controller.h"

#include "content/resources/game_ui_resources.h"
#include "controls/main_camera_controller.h"
#include "engine/core/registry.h"
#include "engine/graphics/screen.h"
#include "ui/hud/hud_gates.h"
#include "ui/hud/minimap/minimap_manager.h"

namespace kestrelfall {

ENGINE_TYPE(MinimapViewController, UIViewController) {}

void MinimapViewController::OnFirstFrame() {
    engine::screen::RehearsalEvent().Add(this, &MinimapViewController::Rehearse);
    hud::FollowGameState(this, &MinimapViewController::OnGameStateChanged);
    hud::WhenMapIsLoaded(this, &MinimapViewController::OnMapLoaded);
    if (MainCameraController* rig = MainCameraController::instance()) {
        rig->RotationUpdatedEvent.Add(this, &MinimapViewController::OnCameraRotationUpdated);
        // The event reports only later turns, so the present heading is applied here.
        OnCameraRotationUpdated();
    }
}

void MinimapViewController::OnGameStateChanged(GameState state) {
    if (state == GameState::InProgress) Show();
    if (state == GameState::Finished) Close();
}

void MinimapViewController::OnMapLoaded() {
    const GameMapDefinition* definition = GameCore::MapManager()->currentMapDefinition();
    // Without a definition the previous picture stays.
    if (definition) MinimapManager::SetMapImage(GameUIResources::LoadMinimapImageSprite(definition->id));
}

// The map is chosen before it loads, so its picture can be drawn while it does.
void MinimapViewController::Rehearse(bool isStarting) {
    if (isStarting && hud::IsGamePending() && viewState() == ViewState::Closed && view && !view->activeSelf()) {
        // `OnMapLoaded` dereferences the manager, which may not exist yet during a rehearsal.
        if (GameCore::MapManager()) OnMapLoaded();
        _isRehearsing = true;
        view->SetActive(true);
    } else if (!isStarting && std::exchange(_isRehearsing, false) && view) {
        view->SetActive(false);
    }
}

void MinimapViewController::OnCameraRotationUpdated() {
    const engine::Node* camera = MainCameraController::mainCameraTransform();
    // Keeps the camera's heading upward: at yaw 90 the map turns by 90, and on an XZ map the icon
    // of an object with the same yaw stands at -90, so it points straight up.
    if (camera) MinimapManager::SetMapRotation(engine::ToEuler(camera->rotation()).y);
}

}  // namespace kestrelfall
