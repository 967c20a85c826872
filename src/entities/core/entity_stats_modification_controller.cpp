/*
 * Looks up each stat that the bundle names on the entity and adds or removes the bundle's
 * modifiers there. Apply and Remove must see the same entity and the same stat names: a stat
 * dropped from the bundle in between would keep its modifiers.
 */
#include "entities/core/entity_stats_modification_controller.h"

#include "engine/core/registry.h"
#include "entities/core/game_entity.h"

namespace kestrelfall {

ENGINE_TYPE(EntityStatsModificationController, engine::Component) {
    type.Field("entity", &EntityStatsModificationController::entity);
    type.Field("statsModificationInfo", &EntityStatsModificationController::statsModificationInfo);
    type.Method("Apply", &EntityStatsModificationController::Apply);
    type.Method("Remove", &EntityStatsModificationController::Remove);
}

void EntityStatsModificationController::Apply() {
    for (const EntityStatsModificationEntry& modification : statsModificationInfo.statsModifications) {
        EntityStatsEntry* stat = GetStatsEntry(modification.statsName);
        if (!stat) continue;
        for (const auto& modifier : modification.statModifiers) {
            // Tagged before it is added, since Remove finds modifiers by this source alone.
            modifier->source = this;
            stat->AddModifier(modifier);
        }
    }
}

void EntityStatsModificationController::Remove() {
    for (const EntityStatsModificationEntry& modification : statsModificationInfo.statsModifications) {
        // One call here undoes any number of calls to Apply.
        if (EntityStatsEntry* stat = GetStatsEntry(modification.statsName)) stat->RemoveAllModifiersFromSource(this);
    }
}

EntityStatsEntry* EntityStatsModificationController::GetStatsEntry(EntityStatsName statsName) const {
    return entity ? entity->entityStats()[statsName] : nullptr;
}

}  // namespace kestrelfall
