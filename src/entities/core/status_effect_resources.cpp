/*
 * Finds the prefab for an effect type and body size, and spawns a pooled copy of it. The lookup
 * runs from one map asset, loaded on first use, to a definition and from there to a prefab. A gap
 * at any stage ends in a null result instead of a substitute.
 */
#include "entities/core/status_effect_resources.h"

#include "engine/core/global.h"
#include "engine/core/log.h"
#include "engine/core/registry.h"
#include "engine/scene/assets.h"
#include "entities/core/status_effect_object.h"
#include "framework/services/object_pool.h"

namespace kestrelfall {

ENGINE_TYPE(StatusEffectDefinition, engine::Asset) {
    type.Field("effectType", &StatusEffectDefinition::effectType);
    type.Field("effectPrefabLookup", &StatusEffectDefinition::effectPrefabLookup);
}

ENGINE_TYPE(StatusEffectResourcesMap, engine::Asset) {
    type.Field("statusEffectDefinitionLookup", &StatusEffectResourcesMap::statusEffectDefinitionLookup);
}

StatusEffectObject* StatusEffectDefinition::GetEffectPrefab(StatusEffectSize effectSize) const {
    return effectPrefabLookup.ValueOr(effectSize).get();
}

StatusEffectResourcesMap* StatusEffectResources::statusEffectResourcesMap() {
    static engine::Global<engine::Ref<StatusEffectResourcesMap>> map;
    // Loads only while the reference is empty, so a failed load is tried again at the next call.
    if (!*map) *map = engine::assets::Load<StatusEffectResourcesMap>("StatusEffects/StatusEffectResourcesMap");
    return map->get();
}

StatusEffectDefinition* StatusEffectResources::LoadStatusEffectDefinition(StatusEffectType effectType) {
    const StatusEffectResourcesMap* map = statusEffectResourcesMap();
    StatusEffectDefinition* definition = map ? map->statusEffectDefinitionLookup.ValueOr(effectType).get() : nullptr;
    // Covers both a map that did not load and a type that the map does not list.
    if (!definition) engine::log::Error("Failed to load status effect definition of {}", engine::EnumName(effectType));
    return definition;
}

StatusEffectObject* StatusEffectResources::CreateStatusEffectObject(StatusEffectType effectType,
                                                                    StatusEffectSize effectSize) {
    StatusEffectDefinition* definition = LoadStatusEffectDefinition(effectType);
    StatusEffectObject* prefab = definition ? definition->GetEffectPrefab(effectSize) : nullptr;
    // A definition without this size ends here with no log entry, unlike a missing definition.
    if (!prefab) return nullptr;
    ObjectPool::CreatePool(prefab, 0);
    StatusEffectObject* effect = ObjectPool::Spawn(prefab);
    // The copy answers effectType() from its definition, so this has to be set before anyone asks
    // for its type.
    effect->SetEffectDefinition(definition);
    return effect;
}

}  // namespace kestrelfall
