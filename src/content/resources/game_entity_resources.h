/*
 * Declares the lookup of entity content and the assets it passes through. The map leads from an
 * entity id to the path of an info asset, which refers to the definition and the model and names
 * the prefab. The static loaders follow that chain, or build a path from the directory and prefix
 * constants. They return borrowed pointers, so callers must check for null and must not delete.
 */
#pragma once

#include <string>
#include <string_view>

#include "content/resources/display_info.h"
#include "content/resources/entity_definition.h"
#include "content/resources/entity_model_definition.h"
#include "content/resources/resources_path_lookup.h"

namespace kestrelfall {

// The index from entity ids to info assets. An entity that is not listed here cannot be found by
// id, even if its assets exist.
class GameEntityResourcesMap : public engine::Asset {
public:
    static constexpr std::string_view EntityResourcesInfoDirectoryInResources = "GameEntity/Data";

    // The paths are passed to the loader as they stand, with no directory put in front.
    ResourcesPathLookup entityResourcesInfoPathLookup;
};

/// Everything that belongs to one kind of entity.
class GameEntityResourcesInfo : public engine::Asset {
public:
    // This and the model may each be null; the loaders pass that on without a warning.
    engine::Ref<EntityDefinition> entityDefinition;
    engine::Ref<EntityModelDefinition> modelDefinition;
    std::string relativeEntityPrefabPath;  ///< Below "GameEntity/Prefabs".
};

/// Entity content by id. What is missing is null; what is found stays until the engine shuts down.
struct GameEntityResources {
    // The starting point of each lookup by entity id, so moving the asset means changing this too.
    static constexpr std::string_view GameEntityResourcesMapPathInResources = "GameEntity/GameEntityResourcesMap";
    static constexpr std::string_view GameEntityPrefabDirectoryInResources = "GameEntity/Prefabs";
    static constexpr std::string_view GameEntityModelDirectoryInResources = "GameEntity/Models";
    static constexpr std::string_view EntityInfoDirectoryInResources = "GameEntity/Info/Entities";
    static constexpr std::string_view AbilityInfoDirectoryInResources = "GameEntity/Info/Abilities";
    // The prefixes are part of the asset names: the id "Tovo" leads to "EntityInfo_Tovo". Changing
    // one requires renaming the assets.
    static constexpr std::string_view PrefixEntityInfo = "EntityInfo_";
    static constexpr std::string_view PrefixAbilityInfo = "AbilityInfo_";
    static constexpr std::string_view PrefixEntityCutsceneDefinition = "CutsceneDefinition_";
    static constexpr std::string_view PrefixEntitySkinDefinition = "SkinDefinition_";
    static constexpr std::string_view PrefixEntityPoseDefinition = "PoseDefinition_";

    // Null if the map could not be loaded.
    static GameEntityResourcesMap* gameEntityResourcesMap();

    static GameEntityResourcesInfo* LoadEntityResourcesInfo(std::string_view entityId);
    static EntityDefinition* LoadEntityDefinition(std::string_view entityId);
    static EntityModelDefinition* LoadEntityModelDefinition(std::string_view entityId);
    // Loads the info asset first, then the prefab it names, so null can come from either step.
    static engine::Node* LoadEntityPrefab(std::string_view entityId);

    /// These take paths below "GameEntity/Models". Only the first warns when there is nothing.
    static engine::Node* LoadEntityModelPrefab(std::string_view relativePath);
    static engine::Node* LoadEntityCutscenePrefab(std::string_view relativePath);
    static EntityPoseAnimationData* LoadEntityPoseAnimationData(std::string_view relativePath);
    static EntityCutsceneDefinition* LoadEntityCutsceneDefinition(std::string_view relativeDirectory,
                                                                  std::string_view cutsceneId);

    // The record is shared by all callers, hence const.
    static const EntityInfo* LoadEntityInfo(std::string_view entityId);
    // Takes both ids, since the texts lie in one folder per entity.
    static const AbilityInfo* LoadAbilityInfo(std::string_view entityId, std::string_view abilityId);
};

}  // namespace kestrelfall
