#pragma once

#include <string>
#include <string_view>

#include "engine/core/enum.h"
#include "engine/core/maths.h"
#include "engine/core/ordered_map.h"
#include "engine/scene/asset.h"

namespace engine {
class AnimationClip;
class Node;
}  // namespace engine

namespace kestrelfall {

class EquipmentDefinition_Pose;
class EquipmentDefinition_Skin;

enum class EntityPoseType { Undefined, Victory };
ENGINE_ENUM(EntityPoseType, Undefined, Victory)

enum class EntityModelType {
    Default,
    Display,  ///< For the menus' previews.
    InGame,
};
ENGINE_ENUM(EntityModelType, Default, Display, InGame)

using PoseStateIdMap = engine::OrderedMap<EntityPoseType, std::string>;

class EntityPoseAnimationData : public engine::Asset {
public:
    engine::Ref<engine::AnimationClip> clip;
};

class EntityCutsceneDefinition : public engine::Asset {
public:
    std::string id;
    std::string relativePrefabPath;  ///< Below "GameEntity/Models".

    engine::Node* LoadCutscenePrefab() const;
};

/// How an entity looks when nothing is equipped, and how the menus place it.
class EntityModelDefinition : public engine::Asset {
public:
    std::string defaultSkinId;
    PoseStateIdMap defaultPoseIdTable;
    std::string relativeCutsceneDefinitionDirectory;  ///< Below "GameEntity/Models".
    engine::Vec3 displayPositionOffset;               ///< In a menu preview.
    float displayBoundsRadius = 0.0f;                 ///< Spaces the models of the result scene.

    /// Empty when there is none.
    std::string GetDefaultPoseId(EntityPoseType poseType) const { return defaultPoseIdTable.ValueOr(poseType); }

    EquipmentDefinition_Skin* LoadSkinDefinition(std::string_view skinId, bool fallbackToDefaultSkin) const;
    EquipmentDefinition_Pose* LoadPoseDefinition(std::string_view poseId) const;
    EntityCutsceneDefinition* LoadCutsceneDefinition(std::string_view cutsceneId) const;
};

}  // namespace kestrelfall
