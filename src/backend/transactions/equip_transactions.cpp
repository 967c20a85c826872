/*
 * Changes the skin or pose of a character, either through the backend or offline after a short
 * delay. Both variants run CanEquip at the start of Execute and end there on a refusal; otherwise
 * the base class takes over and comes back through OnSuccessful or OnSuccess. Those let the base
 * settle the state first and then call EquipSkin or EquipPose, so both variants make the same
 * local edit.
 */
#include "backend/transactions/equip_transactions.h"

#include "backend/sdk/player_profile.h"
#include "content/playerdata/game_data_extensions.h"
#include "content/playerdata/game_data_manager.h"
#include "content/resources/inventory_resources.h"
#include "engine/core/log.h"

namespace kestrelfall {

bool EquipTransactions::CanEquip(std::string_view characterId, std::string_view equipmentId,
                                 EquipmentType equipmentType) {
    const auto* definition = InventoryResources::LoadItemDefinition<CharacterEquipmentDefinition>(equipmentId);
    // The null test comes first because the other two read the definition. A pose id passed with
    // EquipmentType::Skin is refused here even when the pose belongs to the character.
    if (!definition || definition->equipmentType != equipmentType || definition->characterId != characterId) {
        engine::log::Warning("\"{}\" is no {} of \"{}\".", equipmentId, engine::EnumName(equipmentType), characterId);
        return false;
    }
    // Without local data nothing counts as owned, and the short circuit then keeps IsItemLocked
    // from being asked.
    if (!GameDataManager::gameData() || GameDataExtensions::IsItemLocked(equipmentId)) {
        engine::log::Warning("\"{}\" cannot be equipped before it is owned.", equipmentId);
        return false;
    }
    return true;
}

void EquipTransactions::EquipSkin(const std::string& characterId, const std::string& equipmentId) {
    GameData* data = GameDataManager::gameData();
    if (!data) return;
    EntityEquipmentSlots& skins = data->playerResources().GetCharacterSkins(characterId);
    // The old skin leaves slot 0 before the new one is offered to it, and the notice goes out
    // last, so that listeners look at the slot after the exchange.
    skins.Unequip(0);
    skins.TryEquip(std::make_shared<EquipmentEntry>(equipmentId), 0);
    data->charactersData().NotifyPlayerCharacterSkinUpdated();
}

void EquipTransactions::EquipPose(const std::string& characterId, const std::string& equipmentId) {
    GameData* data = GameDataManager::gameData();
    if (!data) return;
    // The set lets go of the pose of the same type as it takes the new one.
    data->playerResources().GetCharacterPoses(characterId).TryEquip(std::make_shared<EquipmentEntry>(equipmentId));
}

engine::Routine FakeTransaction_EquipSkin::Execute() {
    if (!EquipTransactions::CanEquip(characterId, equipmentId, EquipmentType::Skin)) {
        OnFailed("This skin is not yours yet.");
        co_return;
    }
    // Ownership is checked before the wait of 0.1 to 1.0 seconds, not after it. A transaction
    // cancelled during the wait does not reach OnSuccessful.
    co_await FakeTransaction::Execute();
}

void FakeTransaction_EquipSkin::OnSuccessful() {
    FakeTransaction::OnSuccessful();
    EquipTransactions::EquipSkin(characterId, equipmentId);
}

engine::Routine FakeTransaction_EquipPose::Execute() {
    if (!EquipTransactions::CanEquip(characterId, equipmentId, EquipmentType::Pose)) {
        OnFailed("This pose is not yours yet.");
        co_return;
    }
    co_await FakeTransaction::Execute();
}

void FakeTransaction_EquipPose::OnSuccessful() {
    FakeTransaction::OnSuccessful();
    EquipTransactions::EquipPose(characterId, equipmentId);
}

engine::Routine ServerTransaction_EquipSkin::Execute() {
    // A refusal ends the routine before the base Execute starts, so no request is made for an item
    // that the local data rules out.
    if (!EquipTransactions::CanEquip(characterId, equipmentId, EquipmentType::Skin)) {
        setState(State::Failed);
        _error = "This skin is not yours yet.";
        co_return;
    }
    co_await ServerTransaction::Execute();
}

void ServerTransaction_EquipSkin::InvokeServerFunction() {
    PlayerProfile::EquipCharacterSkin(characterId, equipmentId, SuccessCallback(), FailureCallback());
}

void ServerTransaction_EquipSkin::OnSuccess(const LoginResponse& reply) {
    ServerTransaction::OnSuccess(reply);
    // A reply alone does not change the skin: the base has to have left the state at Successful.
    if (state() == State::Successful) EquipTransactions::EquipSkin(characterId, equipmentId);
}

engine::Routine ServerTransaction_EquipPose::Execute() {
    if (!EquipTransactions::CanEquip(characterId, equipmentId, EquipmentType::Pose)) {
        setState(State::Failed);
        _error = "This pose is not yours yet.";
        co_return;
    }
    co_await ServerTransaction::Execute();
}

void ServerTransaction_EquipPose::InvokeServerFunction() {
    // The request names the pose type beside the id. The type is read from the definition, with
    // Undefined standing in when none loads.
    const auto* pose = InventoryResources::LoadItemDefinition<EquipmentDefinition_Pose>(equipmentId);
    PlayerProfile::EquipCharacterPose(characterId, pose ? pose->poseType : EntityPoseType::Undefined, equipmentId,
                                      SuccessCallback(), FailureCallback());
}

void ServerTransaction_EquipPose::OnSuccess(const LoginResponse& reply) {
    ServerTransaction::OnSuccess(reply);
    if (state() == State::Successful) EquipTransactions::EquipPose(characterId, equipmentId);
}

}  // namespace kestrelfall
