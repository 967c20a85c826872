#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "content/stats/ability_definition.h"
#include "content/stats/entity_stats.h"
#include "engine/scene/asset.h"

namespace kestrelfall {

enum class EntitySummaryStatsName { Health, Strength, Defense, Speed, Difficulty, Support };
ENGINE_ENUM(EntitySummaryStatsName, Health, Strength, Defense, Speed, Difficulty, Support)

/// One rating bar of the menus.
class EntitySummaryStatsEntry {
public:
    static constexpr float MaxValue = 5.0f;

    EntitySummaryStatsName name = EntitySummaryStatsName::Health;

    float value() const { return _value; }
    /// Clamps to the bar.
    void setValue(float value);

private:
    ENGINE_FRIEND(EntitySummaryStatsEntry);
    float _value = 0.0f;
};

struct EntitySummaryStats {
    std::vector<EntitySummaryStatsEntry> statsEntries;
};

/// What one kind of entity is like. Every entity of the kind shares it, and copies `baseStats`.
class EntityDefinition : public engine::Asset {
public:
    static constexpr int LevelMin = 1;
    static constexpr int LevelMax = 99;

    std::string entityId;
    ValueCurve expCurve;
    EntityStats baseStats;
    std::vector<engine::Ref<AbilityDefinition>> abilityDefinitions;
    EntitySummaryStats summaryStats;
    /// Its class belongs to the bots, who read it with `aiCharacterData.As<AICharacterData>()`.
    engine::Ref<engine::Asset> aiCharacterData;

    int GetExpToLevel(int level) const;
    float GetExpProgressToNextLevel(int currentLevel, int exp) const;
    AbilityDefinition* GetAbilityDefinition(std::string_view id) const;
};

class CharacterDefinition : public EntityDefinition {
public:
    static constexpr std::string_view Prefix_CharacterUnlockItem = "CharacterUnlockItem_";

    bool isLockedInitially = false;

    /// The item whose owner may play this character.
    std::string unlockItemId() const { return std::string(Prefix_CharacterUnlockItem) + entityId; }
};

}  // namespace kestrelfall
