/*
 * Edits the skin and pose that the local data holds for a character; without local data the edits
 * do nothing. A skin has the single slot 0, while poses are told apart by the type that PoseTypeOf
 * reads from the definition.
 */
#include "backend/transactions/local_loadout.h"

#include "content/playerdata/game_data.h"
#include "content/playerdata/game_data_manager.h"
#include "content/resources/equipment_definition.h"
#include "content/resources/inventory_resources.h"

namespace kestrelfall::LocalLoadout {

void EquipSkin(std::string_view characterId, const std::string& equipmentId) {
    GameData* data = GameDataManager::gameData();
    if (!data) return;
    EntityEquipmentSlots& skins = data->playerResources().GetCharacterSkins(characterId);
    // Slot 0 is emptied before the new skin is offered, and listeners are told last.
    skins.Unequip(0);
    skins.TryEquip(std::make_shared<EquipmentEntry>(equipmentId), 0);
    data->charactersData().NotifyPlayerCharacterSkinUpdated();
}

EntityPoseType PoseTypeOf(std::string_view equipmentId) {
    const auto* pose = InventoryResources::LoadItemDefinition<EquipmentDefinition_Pose>(equipmentId);
    return pose ? pose->poseType : EntityPoseType::Undefined;
}

void EquipPose(std::string_view characterId, const std::string& equipmentId) {
    GameData* data = GameDataManager::gameData();
    if (!data) return;
    EntityPoseSet& poses = data->playerResources().GetCharacterPoses(characterId);
    // Only a pose of the new one's type is taken out, so poses of other types stay.
    if (const auto held = poses.GetPoseOfType(PoseTypeOf(equipmentId))) poses.Unequip(*held);
    poses.TryEquip(std::make_shared<EquipmentEntry>(equipmentId));
}

}  // namespace kestrelfall::LocalLoadout
