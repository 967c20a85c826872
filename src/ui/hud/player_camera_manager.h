#pragma once

#include "engine/scene/component.h"

namespace kestrelfall {

class GameEntity;
class MainCameraController;

/// Points the camera rig at the local player's character, from the angles that the map gives its team.
class PlayerCameraManager : public engine::Component {
public:
    engine::Ref<MainCameraController> cameraController;

    void OnFirstFrame() override;

private:
    void OnPlayerControlledCharacterChanged(GameEntity* character);
    void ApplyMapSettings();
};

}  // namespace kestrelfall
