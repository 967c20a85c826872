/*
 * Finds entity content by id or by path and keeps part of it in memory. An id goes through the map
 * to the path of an info asset, and that asset leads to the definition, the model and the prefab.
 * Display texts bypass the map: their paths are built from the ids. Info assets and texts are
 * cached in one shared global, while prefabs, poses and cutscenes go to the general loader at
 * every call.
 */
#include "content/resources/game_entity_resources.h"

#include "content/resources/game_resources.h"
#include "engine/core/global.h"
#include "engine/core/log.h"

namespace kestrelfall {

namespace {

struct Caches {
    // Loaded once, when the caches are constructed. If that yields null, it is not tried again
    // while they live, and every lookup by entity id gives null.
    GameEntityResourcesMap* map =
        GameResources::Load<GameEntityResourcesMap>(GameEntityResources::GameEntityResourcesMapPathInResources);
    AssetCache<std::string, GameEntityResourcesInfo> entityResourcesInfoLookup;
    // These own the records whose raw pointers the text loaders hand out, so erasing an entry
    // would leave callers with dangling ones.
    RecordCache<std::string, EntityInfo> entityInfoTable;
    RecordCache<std::string, AbilityInfo> abilityInfoTable;
};

engine::Global<Caches> caches;

std::string ModelPath(std::string_view relativePath) {
    return fmt::format("{}/{}", GameEntityResources::GameEntityModelDirectoryInResources, relativePath);
}

}  // namespace

ENGINE_TYPE(GameEntityResourcesMap, engine::Asset) {
    type.Field("_entityResourcesInfoPathLookup", &GameEntityResourcesMap::entityResourcesInfoPathLookup);
}

ENGINE_TYPE(GameEntityResourcesInfo, engine::Asset) {
    type.Field("_entityDefinition", &GameEntityResourcesInfo::entityDefinition);
    type.Field("_modelDefinition", &GameEntityResourcesInfo::modelDefinition);
    type.Field("_relativeEntityPrefabPath", &GameEntityResourcesInfo::relativeEntityPrefabPath);
}

GameEntityResourcesMap* GameEntityResources::gameEntityResourcesMap() { return caches->map; }

// The step that the other lookups by entity id share. An id that the map lacks, or a map that
// failed to load, gives null without touching the cache.
GameEntityResourcesInfo* GameEntityResources::LoadEntityResourcesInfo(std::string_view entityId) {
    const std::string* path = caches->map ? caches->map->entityResourcesInfoPathLookup.Find(entityId) : nullptr;
    return path ? GameResources::TryLoadFromCache(*path, entityId, &caches->entityResourcesInfoLookup) : nullptr;
}

EntityDefinition* GameEntityResources::LoadEntityDefinition(std::string_view entityId) {
    const auto* info = LoadEntityResourcesInfo(entityId);
    // An info asset may exist without this reference, so null can also mean that the field was
    // left unset.
    return info ? info->entityDefinition.get() : nullptr;
}

EntityModelDefinition* GameEntityResources::LoadEntityModelDefinition(std::string_view entityId) {
    const auto* info = LoadEntityResourcesInfo(entityId);
    return info ? info->modelDefinition.get() : nullptr;
}

engine::Node* GameEntityResources::LoadEntityPrefab(std::string_view entityId) {
    const auto* info = LoadEntityResourcesInfo(entityId);
    if (!info) return nullptr;
    return GameResources::Load<engine::Node>(
        fmt::format("{}/{}", GameEntityPrefabDirectoryInResources, info->relativeEntityPrefabPath));
}

engine::Node* GameEntityResources::LoadEntityModelPrefab(std::string_view relativePath) {
    // Kept in a variable because the warning names the full path, not just the relative one.
    const std::string path = ModelPath(relativePath);
    auto* model = GameResources::Load<engine::Node>(path);
    if (!model) engine::log::Warning("Failed to load model prefab at {}", path);
    return model;
}

engine::Node* GameEntityResources::LoadEntityCutscenePrefab(std::string_view relativePath) {
    return GameResources::Load<engine::Node>(ModelPath(relativePath));
}

EntityPoseAnimationData* GameEntityResources::LoadEntityPoseAnimationData(std::string_view relativePath) {
    return GameResources::Load<EntityPoseAnimationData>(ModelPath(relativePath));
}

EntityCutsceneDefinition* GameEntityResources::LoadEntityCutsceneDefinition(std::string_view relativeDirectory,
                                                                            std::string_view cutsceneId) {
    // The id is used twice, as folder and as file suffix: directory "A" and id "Intro" give
    // "GameEntity/Models/A/Intro/CutsceneDefinition_Intro".
    return GameResources::Load<EntityCutsceneDefinition>(
        ModelPath(fmt::format("{0}/{1}/{2}{1}", relativeDirectory, cutsceneId, PrefixEntityCutsceneDefinition)));
}

const EntityInfo* GameEntityResources::LoadEntityInfo(std::string_view entityId) {
    const std::string path = fmt::format("{}/{}{}", EntityInfoDirectoryInResources, PrefixEntityInfo, entityId);
    // The returned shared pointer is a temporary, so the raw pointer stays valid only because the
    // cache holds a copy. A null cache here would free the record at once.
    return GameResources::TryDeserializeXmlDataFromCache(path, entityId, &caches->entityInfoTable).get();
}

const AbilityInfo* GameEntityResources::LoadAbilityInfo(std::string_view entityId, std::string_view abilityId) {
    const std::string path =
        fmt::format("{}/{}/{}{}", AbilityInfoDirectoryInResources, entityId, PrefixAbilityInfo, abilityId);
    // Ability ids need only be unique within an entity, so the key holds both: "Tovo/Dash" and
    // "Serel/Dash" are separate records.
    const std::string key = fmt::format("{}/{}", entityId, abilityId);
    return GameResources::TryDeserializeXmlDataFromCache(path, key, &caches->abilityInfoTable).get();
}

}  // namespace kestrelfall
