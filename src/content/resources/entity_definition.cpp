/*
 * Registers the fields of entity content and answers questions about it: the experience a level
 * takes, and the ability behind an id. The experience figures come from the definition's curve,
 * and abilities from a scan of its list.
 */
#include "content/resources/entity_definition.h"

#include "engine/core/maths.h"
#include "engine/core/registry.h"

namespace kestrelfall {

ENGINE_TYPE(EntitySummaryStatsEntry) {
    type.Field("_name", &EntitySummaryStatsEntry::name);
    // The setter is registered with the field because it holds the clamp; the bare member would
    // accept any number.
    type.Field("_value", &EntitySummaryStatsEntry::_value, &EntitySummaryStatsEntry::setValue);
}

ENGINE_TYPE(EntitySummaryStats) { type.Field("_statsEntries", &EntitySummaryStats::statsEntries); }

ENGINE_TYPE(EntityDefinition, engine::Asset) {
    type.Field("_entityId", &EntityDefinition::entityId);
    type.Field("_expCurve", &EntityDefinition::expCurve);
    type.Field("_baseStats", &EntityDefinition::baseStats);
    type.Field("_abilityDefinitions", &EntityDefinition::abilityDefinitions);
    type.Field("_summaryStats", &EntityDefinition::summaryStats);
    type.Field("_aiCharacterData", &EntityDefinition::aiCharacterData);
}

ENGINE_TYPE(CharacterDefinition, EntityDefinition) {
    type.Field("_isLockedInitially", &CharacterDefinition::isLockedInitially);
}

// With a maximum of 5, 7.5 is stored as 5 and -1 as 0.
void EntitySummaryStatsEntry::setValue(float value) { _value = engine::Clamp(value, 0.0f, MaxValue); }

int EntityDefinition::GetExpToLevel(int level) const { return engine::RoundToInt(expCurve.GetValue(level)); }

float EntityDefinition::GetExpProgressToNextLevel(int currentLevel, int exp) const {
    const double end = GetExpToLevel(currentLevel + 1);
    const double start = currentLevel > LevelMin ? GetExpToLevel(currentLevel - 1) : 0;
    // Equal bounds would divide by zero, so they count as complete.
    return start == end ? 1.0f : static_cast<float>((exp - start) / (end - start));
}

// Null references in the list are skipped, and the first match wins if an id occurs twice. The
// definition keeps ownership of the result.
AbilityDefinition* EntityDefinition::GetAbilityDefinition(std::string_view id) const {
    for (const auto& ability : abilityDefinitions) {
        if (ability && ability->id == id) return ability.get();
    }
    return nullptr;
}

}  // namespace kestrelfall
