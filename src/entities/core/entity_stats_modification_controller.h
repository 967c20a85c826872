#pragma once

#include "content/stats/entity_stats.h"
#include "engine/scene/component.h"

namespace kestrelfall {

class GameEntity;

/// Switches a bundle of stat modifiers on and off as a whole.
class EntityStatsModificationController : public engine::Component {
public:
    engine::Ref<GameEntity> entity;
    /// Its modifiers are tagged as this controller's while they apply, so give it a `Clone` of a shared bundle.
    EntityStatsModificationInfo statsModificationInfo;

    /// Each call adds the bundle once more. Stats that the entity lacks are skipped.
    void Apply();
    /// Takes away all that this controller has added.
    void Remove();
    EntityStatsEntry* GetStatsEntry(EntityStatsName statsName) const;
};

}  // namespace kestrelfall
