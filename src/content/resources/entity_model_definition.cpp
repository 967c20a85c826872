/*
 * Registers how entities look and resolves their skins, poses and cutscenes. Skins and poses are
 * items and come from the inventory's definitions, while cutscenes are found by path through the
 * entity resources. Skins alone get an ownership check and a fallback to the default.
 */
#include "content/resources/entity_model_definition.h"

#include "content/resources/game_entity_resources.h"
#include "content/resources/inventory_resources.h"
#include "engine/animation/animation_clip.h"
#include "engine/core/log.h"
#include "engine/core/registry.h"

namespace kestrelfall {

ENGINE_TYPE(EntityPoseAnimationData, engine::Asset) { type.Field("_clip", &EntityPoseAnimationData::clip); }

ENGINE_TYPE(EntityCutsceneDefinition, engine::Asset) {
    type.Field("_id", &EntityCutsceneDefinition::id);
    type.Field("_relativePrefabPath", &EntityCutsceneDefinition::relativePrefabPath);
}

ENGINE_TYPE(EntityModelDefinition, engine::Asset) {
    type.Field("_defaultSkinId", &EntityModelDefinition::defaultSkinId);
    type.Field("defaultPoseIdTable", &EntityModelDefinition::defaultPoseIdTable);
    type.Field("relativeCutsceneDefinitionDirectory", &EntityModelDefinition::relativeCutsceneDefinitionDirectory);
    type.Field("_displayPositionOffset", &EntityModelDefinition::displayPositionOffset);
    type.Field("_displayBoundsRadius", &EntityModelDefinition::displayBoundsRadius);
}

// The stored path is relative; the callee puts the model directory in front.
engine::Node* EntityCutsceneDefinition::LoadCutscenePrefab() const {
    return GameEntityResources::LoadEntityCutscenePrefab(relativePrefabPath);
}

// Gives null for an unknown or foreign skin, unless the caller asks for the default in its place.
// If the default cannot be loaded either, the result is null even then.
EquipmentDefinition_Skin* EntityModelDefinition::LoadSkinDefinition(std::string_view skinId,
                                                                    bool fallbackToDefaultSkin) const {
    auto* skin = InventoryResources::LoadItemDefinition<EquipmentDefinition_Skin>(skinId);
    // Skin ids come from other players too, and one of another character's would dress this one in its model.
    if (skin && skinId != defaultSkinId) {
        // The model stores no character id of its own, so the default skin stands in as the proof
        // of whose model this is.
        const auto* own = InventoryResources::LoadItemDefinition<EquipmentDefinition_Skin>(defaultSkinId);
        if (own && own->characterId != skin->characterId) {
            engine::log::Warning("The skin \"{}\" is not one of {}'s.", skinId, own->characterId);
            // Dropping the pointer sends a foreign skin down the same path as an unknown one.
            skin = nullptr;
        }
    }
    // The inner call passes false, so the recursion ends after one step even if the default is
    // missing. It also asks for the default id itself, which skips the ownership check above.
    return skin || !fallbackToDefaultSkin ? skin : LoadSkinDefinition(defaultSkinId, false);
}

EquipmentDefinition_Pose* EntityModelDefinition::LoadPoseDefinition(std::string_view poseId) const {
    return InventoryResources::LoadItemDefinition<EquipmentDefinition_Pose>(poseId);
}

EntityCutsceneDefinition* EntityModelDefinition::LoadCutsceneDefinition(std::string_view cutsceneId) const {
    return GameEntityResources::LoadEntityCutsceneDefinition(relativeCutsceneDefinitionDirectory, cutsceneId);
}

}  // namespace kestrelfall
