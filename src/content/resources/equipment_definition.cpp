/*
 * Registers the equipment types and holds their rules for levels, compatibility, locks and
 * defaults. Level tables are vectors indexed from 0, while callers count levels from 1, so both
 * lookups subtract one. Locks and defaults are not stored as results: they are worked out at each
 * call from player data and the character's model definition.
 */
#include "content/resources/equipment_definition.h"

#include <algorithm>

#include "content/playerdata/game_data_extensions.h"
#include "content/resources/game_entity_resources.h"
#include "engine/core/registry.h"

namespace kestrelfall {

ENGINE_TYPE(EquipmentUpgradeInfo) {
    type.Field("_cost", &EquipmentUpgradeInfo::cost);
    type.Field("_requiredItems", &EquipmentUpgradeInfo::requiredItems);
}

ENGINE_TYPE(EquipmentDefinition, ItemDefinition) {
    type.Field("_equipmentType", &EquipmentDefinition::equipmentType);
    type.Field("_equipmentTarget", &EquipmentDefinition::equipmentTarget);
    type.Field("_canEquipMultiple", &EquipmentDefinition::canEquipMultiple);
    type.Field("_hasLevel", &EquipmentDefinition::hasLevel);
    type.Field("_compatibleEntityIds", &EquipmentDefinition::compatibleEntityIds);
    type.Field("_upgradeInfoTable", &EquipmentDefinition::upgradeInfoTable);
}

ENGINE_TYPE(CharacterEquipmentDefinition, EquipmentDefinition) {
    type.Field("_characterId", &CharacterEquipmentDefinition::characterId);
}

ENGINE_TYPE(EquipmentDefinition_Skin, CharacterEquipmentDefinition) {
    type.Field("_relativeModelPrefabDirectory", &EquipmentDefinition_Skin::relativeModelPrefabDirectory);
    type.Field("modelPrefabLookup", &EquipmentDefinition_Skin::modelPrefabLookup);
}

ENGINE_TYPE(EquipmentDefinition_Pose, CharacterEquipmentDefinition) {
    type.Field("_poseType", &EquipmentDefinition_Pose::poseType);
    type.Field("_animatorStateName", &EquipmentDefinition_Pose::animatorStateName);
    type.Field("relativeAnimationDataPath", &EquipmentDefinition_Pose::relativeAnimationDataPath);
}

ENGINE_TYPE(GearDefinition, EquipmentDefinition) { type.Field("_gearCategory", &GearDefinition::gearCategory); }

// Only the first base is named here, so the table inherited from the second is registered by this
// type itself, as it is by the gear variant below.
ENGINE_TYPE(EquipmentDefinition_StatsModification, EquipmentDefinition) {
    type.Field("_statsModificationInfoTable", &EquipmentDefinition_StatsModification::statsModificationInfoTable);
}

ENGINE_TYPE(GearDefinition_StatsModification, GearDefinition) {
    type.Field("_statsModificationInfoTable", &GearDefinition_StatsModification::statsModificationInfoTable);
}

const EquipmentUpgradeInfo* EquipmentDefinition::GetUpgradeInfo(int level) const {
    // With four steps the highest level is 5: levels 1 to 4 give entries 0 to 3, while 0 and 5
    // give null. An empty table makes the highest level 1, so no level passes. The pointer leads
    // into the vector and is invalid once SetUpgradeInfoTable replaces it.
    return level >= 1 && level < maxLevel() ? &upgradeInfoTable[level - 1] : nullptr;
}

bool EquipmentDefinition::IsCompatibleWithEntity(std::string_view entityId) const {
    // Shared equipment is worn by no single entity, so it fails here even if its list names the
    // id.
    if (equipmentTarget != EquipmentTarget::Entity) return false;
    return compatibleEntityIds.empty() || std::ranges::find(compatibleEntityIds, entityId) != compatibleEntityIds.end();
}

bool CharacterEquipmentDefinition::isLocked() const {
    // Either reason is enough: the item's own flag locks it whatever the state of its character.
    return isLockedInitially || GameDataExtensions::IsCharacterLocked(characterId);
}

engine::Node* EquipmentDefinition_Skin::LoadModelPrefab(EntityModelType modelType) const {
    // A model type without an entry adds no file name, so the path ends in the slash; the loader
    // warns when it finds nothing there.
    return GameEntityResources::LoadEntityModelPrefab(relativeModelPrefabDirectory + '/' +
                                                      modelPrefabLookup.ValueOr(modelType));
}

bool EquipmentDefinition_Skin::IsEquippedByDefault() const {
    // The character's id doubles as the entity id here. The model is the one place that names the
    // default, so changing it there changes this answer; without a model nothing is default.
    const auto* model = GameEntityResources::LoadEntityModelDefinition(characterId);
    return model && model->defaultSkinId == id;
}

EntityPoseAnimationData* EquipmentDefinition_Pose::LoadAnimationData() const {
    return GameEntityResources::LoadEntityPoseAnimationData(relativeAnimationDataPath);
}

bool EquipmentDefinition_Pose::IsEquippedByDefault() const {
    const auto* model = GameEntityResources::LoadEntityModelDefinition(characterId);
    // Each pose type has its own default, so a pose is compared only with that of its own type.
    return model && model->GetDefaultPoseId(poseType) == id;
}

const EntityStatsModificationInfo* IEquipment_StatsModification::GetStatsModificationInfo(int level) const {
    const int levels = static_cast<int>(statsModificationInfoTable.size());
    // Unlike the upgrade lookup, this clamps: with three levels, 0 gives the first entry and 9 the
    // third. The size is tested first because std::clamp needs its upper bound to be at least 1.
    return levels > 0 ? &statsModificationInfoTable[std::clamp(level, 1, levels) - 1] : nullptr;
}

}  // namespace kestrelfall
