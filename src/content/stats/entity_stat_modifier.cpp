/*
 * Registers the modifier types and makes deep copies of them. Cloning an info clones each entry,
 * which copies its list through `CloneModifiers`, so the copy can be changed without touching the
 * original's modifiers. `source` is not registered, so it has to be set in code.
 */
#include "content/stats/entity_stat_modifier.h"

#include "engine/core/registry.h"

namespace kestrelfall {

ENGINE_TYPE(EntityStatModifier) {
    type.Field("value", &EntityStatModifier::value);
    type.Field("type", &EntityStatModifier::type);
    type.Field("order", &EntityStatModifier::order);
    type.Field("isPermanent", &EntityStatModifier::isPermanent);
}

ENGINE_TYPE(EntityStatsModificationEntry) {
    type.Field("statsName", &EntityStatsModificationEntry::statsName);
    type.Field("statModifiers", &EntityStatsModificationEntry::statModifiers);
    // Keeps the list free of null, which `CloneModifiers` relies on: it dereferences each pointer
    // unchecked.
    type.AfterRead([](EntityStatsModificationEntry& entry) { std::erase(entry.statModifiers, nullptr); });
}

ENGINE_TYPE(EntityStatsModificationInfo) {
    type.Field("statsModifications", &EntityStatsModificationInfo::statsModifications);
}

EntityStatModifierList CloneModifiers(const EntityStatModifierList& modifiers) {
    EntityStatModifierList copies;
    copies.reserve(modifiers.size());
    for (const auto& modifier : modifiers) copies.push_back(modifier->Clone());
    return copies;
}

EntityStatsModificationInfo EntityStatsModificationInfo::Clone() const {
    EntityStatsModificationInfo copy;
    for (const auto& entry : statsModifications) copy.statsModifications.push_back(entry.Clone());
    return copy;
}

}  // namespace kestrelfall
