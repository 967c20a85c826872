/*
 * Puts gear into a character's slots or takes it out, on the backend or offline. The server
 * variants send a slot index and edit the local slots only once the base has settled on
 * Successful, while the offline ones edit them after their delay. Both paths end in the same two
 * helpers, which do nothing without local data or without an entry.
 */
#include "backend/transactions/gear_transactions.h"

#include <algorithm>

#include "backend/sdk/player_profile.h"
#include "content/playerdata/game_data_manager.h"

namespace kestrelfall {

namespace {
/// Null without local data.
EntityGearSlots* GearsOf(std::string_view characterId) {
    GameData* data = GameDataManager::gameData();
    return data ? &data->playerResources().GetCharacterGears(characterId) : nullptr;
}

void Equip(std::string_view characterId, const std::shared_ptr<EquipmentEntry>& entry, int slotIndex) {
    if (EntityGearSlots* gears = GearsOf(characterId); gears && entry) gears->TryEquip(entry, slotIndex);
}

void Unequip(std::string_view characterId, const std::shared_ptr<EquipmentEntry>& entry) {
    if (EntityGearSlots* gears = GearsOf(characterId); gears && entry) gears->Unequip(*entry);
}
}  // namespace

void ServerTransaction_EquipGear::InvokeServerFunction() {
    // A null entry has no id to read, so an empty one is sent in its place.
    PlayerProfile::EquipCharacterGear(characterId, slotIndex, equipmentEntry ? equipmentEntry->id : std::string(),
                                      SuccessCallback(), FailureCallback());
}

void ServerTransaction_EquipGear::OnSuccess(const LoginResponse& reply) {
    ServerTransaction::OnSuccess(reply);
    if (state() == State::Successful) Equip(characterId, equipmentEntry, slotIndex);
}

ServerTransaction_UnequipGear::ServerTransaction_UnequipGear(std::string characterId,
                                                             std::shared_ptr<EquipmentEntry> equipmentEntry)
    : characterId(std::move(characterId)), equipmentEntry(std::move(equipmentEntry)) {
    // The members are read through this, because the parameters of the same names have already
    // been moved from.
    if (const EntityGearSlots* gears = GearsOf(this->characterId)) {
        const auto& slots = gears->equipments();
        const auto found = std::ranges::find(slots, this->equipmentEntry);
        // The search compares pointers, so another entry with the same id is not found. The null
        // test keeps a missing entry from being matched to an empty slot. Gear held in the third
        // slot gives 2.
        if (this->equipmentEntry && found != slots.end()) slotIndex = static_cast<int>(found - slots.begin());
    }
}

void ServerTransaction_UnequipGear::InvokeServerFunction() {
    PlayerProfile::UnequipCharacterGear(characterId, slotIndex, SuccessCallback(), FailureCallback());
}

void ServerTransaction_UnequipGear::OnSuccess(const LoginResponse& reply) {
    ServerTransaction::OnSuccess(reply);
    if (state() == State::Successful) Unequip(characterId, equipmentEntry);
}

void FakeTransaction_EquipGear::OnSuccessful() {
    FakeTransaction::OnSuccessful();
    Equip(characterId, equipmentEntry, slotIndex);
}

void FakeTransaction_UnequipGear::OnSuccessful() {
    FakeTransaction::OnSuccessful();
    Unequip(characterId, equipmentEntry);
}

}  // namespace kestrelfall
