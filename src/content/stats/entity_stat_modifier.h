#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "content/stats/entity_stats_name.h"
#include "engine/core/ref.h"

namespace kestrelfall {

/// The values double as the default order of application.
enum class EntityStatModifierType { Add = 100, PercentAdd = 200, PercentMultiply = 300 };
ENGINE_ENUM(EntityStatModifierType, Add, PercentAdd, PercentMultiply)

/// One change to one stat. Whoever adds it keeps the pointer, or names itself as `source`, to take it off again.
struct EntityStatModifier {
    float value = 0.0f;  ///< An amount for `Add`, otherwise a fraction: 0.25 is +25 %.
    EntityStatModifierType type = EntityStatModifierType::Add;
    std::optional<int> order;  ///< Smaller first. Without one, the type's value.
    engine::Ref<const engine::Tracked> source;
    bool isPermanent = false;  ///< Survives a respawn.

    std::shared_ptr<EntityStatModifier> Clone() const { return std::make_shared<EntityStatModifier>(*this); }
};

using EntityStatModifierList = std::vector<std::shared_ptr<EntityStatModifier>>;

/// Copies of the modifiers, which keep their sources.
EntityStatModifierList CloneModifiers(const EntityStatModifierList& modifiers);

struct EntityStatsModificationEntry {
    EntityStatsName statsName = EntityStatsName::HpMax;
    EntityStatModifierList statModifiers;  ///< Never holds null.

    EntityStatsModificationEntry Clone() const { return {statsName, CloneModifiers(statModifiers)}; }
};

/// Modifiers over several stats that are switched on and off together. A plain copy shares the modifier objects;
/// `Clone` does not.
struct EntityStatsModificationInfo {
    std::vector<EntityStatsModificationEntry> statsModifications;

    EntityStatsModificationInfo Clone() const;
};

}  // namespace kestrelfall
