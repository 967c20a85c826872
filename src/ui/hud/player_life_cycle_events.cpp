/*
 * Hands whichever character the local player controls to the inherited `Initialize`, following
 * changes from the first frame on.
 */
#include "ui/hud/player_life_cycle_events.h"

#include "ui/hud/hud_gates.h"

namespace kestrelfall {

ENGINE_TYPE(PlayerLifeCycleEvents, GameCharacterLifeCycleEvents) {}

void PlayerLifeCycleEvents::OnFirstFrame() {
    hud::FollowControlledCharacter(this, &PlayerLifeCycleEvents::OnPlayerControlledCharacterChanged);
}

}  // namespace kestrelfall
