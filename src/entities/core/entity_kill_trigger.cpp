/*
 * Turns a collider's entry into a TryKill without an attacker, which ignoreKill can stop but
 * isInvulnerable cannot, as no damage is dealt.
 */
#include "entities/core/entity_kill_trigger.h"

#include "engine/core/registry.h"
#include "engine/physics/collider.h"
#include "engine/scene/node.h"
#include "entities/core/game_entity.h"

namespace kestrelfall {

ENGINE_TYPE(EntityKillTrigger, engine::Component) {}

void EntityKillTrigger::OnTriggerEnter(engine::Collider& other) {
    if (auto* entity = other.node().Get<GameEntity>()) entity->TryKill();
}

}  // namespace kestrelfall
