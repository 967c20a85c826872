#pragma once

#include <string_view>

#include "content/stats/combat_stats.h"
#include "engine/core/enum.h"
#include "engine/core/ordered_map.h"
#include "engine/scene/asset.h"

namespace kestrelfall {

class StatusEffectObject;

/// Picks the visuals that fit an entity's body.
enum class StatusEffectSize { Standard, Small, Medium, Large, XLarge };
ENGINE_ENUM(StatusEffectSize, Standard, Small, Medium, Large, XLarge)

class StatusEffectDefinition : public engine::Asset {
public:
    StatusEffectType effectType = StatusEffectType::Undefined;
    engine::OrderedMap<StatusEffectSize, engine::Ref<StatusEffectObject>> effectPrefabLookup;

    /// Null for a size that is not listed: `Standard` does not stand in.
    StatusEffectObject* GetEffectPrefab(StatusEffectSize effectSize) const;
};

class StatusEffectResourcesMap : public engine::Asset {
public:
    engine::OrderedMap<StatusEffectType, engine::Ref<StatusEffectDefinition>> statusEffectDefinitionLookup;
};

struct StatusEffectResources {
    static constexpr std::string_view StatusEffectDefinitionDirectoryInResources = "StatusEffects/Data";

    static StatusEffectResourcesMap* statusEffectResourcesMap();
    static StatusEffectDefinition* LoadStatusEffectDefinition(StatusEffectType effectType);
    /// A pooled copy that carries its definition, or null.
    static StatusEffectObject* CreateStatusEffectObject(StatusEffectType effectType, StatusEffectSize effectSize);
};

}  // namespace kestrelfall
