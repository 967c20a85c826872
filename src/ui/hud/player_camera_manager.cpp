/*
 * Gives the camera controller the controlled character as its target and turns it to the angles
 * that the current map holds for that character, on a change of character as well as on the
 * loading of the map, so that either may come first.
 */
#include "ui/hud/player_camera_manager.h"

#include "controls/main_camera_controller.h"
#include "engine/core/registry.h"
#include "match/maps/game_map_object.h"
#include "ui/hud/hud_gates.h"

namespace kestrelfall {

ENGINE_TYPE(PlayerCameraManager, engine::Component) {
    type.Field("cameraController", &PlayerCameraManager::cameraController);
}

void PlayerCameraManager::OnFirstFrame() {
    // Both handlers use the controller unchecked, so without one neither may be registered.
    if (!cameraController) return;
    hud::FollowControlledCharacter(this, &PlayerCameraManager::OnPlayerControlledCharacterChanged);
    hud::WhenMapIsLoaded(this, &PlayerCameraManager::ApplyMapSettings);
}

void PlayerCameraManager::OnPlayerControlledCharacterChanged(GameEntity* character) {
    cameraController->SetTarget(character ? &character->node() : nullptr);
    ApplyMapSettings();
}

void PlayerCameraManager::ApplyMapSettings() {
    const auto* map = GameMapManager::CurrentMap<GameMapObject>();
    if (!map) return;
    const GamePlayersManager* roster = GameCore::PlayersManager();
    if (const MapCameraSettings* settings =
            map->GetCameraSettings(roster ? roster->playerControlledCharacter() : nullptr))
        cameraController->SetRotation(engine::FromEuler(settings->cameraViewAngles), true);
}

}  // namespace kestrelfall
