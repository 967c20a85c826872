#pragma once

#include "entities/core/game_entity_life_cycle_events.h"

namespace kestrelfall {

/// Lets data hang what only the local player should feel, such as a jolt of the camera, on that player's character.
class PlayerLifeCycleEvents : public GameCharacterLifeCycleEvents {
public:
    void OnFirstFrame() override;

private:
    void OnPlayerControlledCharacterChanged(GameEntity* character) { Initialize(character); }
};

}  // namespace kestrelfall
