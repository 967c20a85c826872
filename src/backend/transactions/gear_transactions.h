#pragma once

#include <memory>
#include <string>

#include "backend/sdk/login_response.h"
#include "backend/transactions/fake_transaction.h"
#include "content/playerdata/item_entry.h"

namespace kestrelfall {

/// Puts a gear into one of a character's slots, in the account data and then locally.
class ServerTransaction_EquipGear : public ServerTransaction<LoginResponse> {
public:
    ServerTransaction_EquipGear(std::string characterId, std::shared_ptr<EquipmentEntry> equipmentEntry, int slotIndex)
        : characterId(std::move(characterId)), equipmentEntry(std::move(equipmentEntry)), slotIndex(slotIndex) {}

    std::string characterId;
    std::shared_ptr<EquipmentEntry> equipmentEntry;
    int slotIndex = 0;

protected:
    void InvokeServerFunction() override;
    void OnSuccess(const LoginResponse& reply) override;
};

/// Takes a gear out of the slot in which the character holds it.
class ServerTransaction_UnequipGear : public ServerTransaction<LoginResponse> {
public:
    ServerTransaction_UnequipGear(std::string characterId, std::shared_ptr<EquipmentEntry> equipmentEntry);

    std::string characterId;
    std::shared_ptr<EquipmentEntry> equipmentEntry;
    int slotIndex = -1;  ///< Where the character held it when this was made; -1 if nowhere.

protected:
    void InvokeServerFunction() override;
    void OnSuccess(const LoginResponse& reply) override;
};

class FakeTransaction_EquipGear : public FakeTransaction {
public:
    FakeTransaction_EquipGear(std::string characterId, std::shared_ptr<EquipmentEntry> equipmentEntry, int slotIndex)
        : characterId(std::move(characterId)), equipmentEntry(std::move(equipmentEntry)), slotIndex(slotIndex) {}

    std::string characterId;
    std::shared_ptr<EquipmentEntry> equipmentEntry;
    int slotIndex = 0;

protected:
    void OnSuccessful() override;
};

class FakeTransaction_UnequipGear : public FakeTransaction {
public:
    FakeTransaction_UnequipGear(std::string characterId, std::shared_ptr<EquipmentEntry> equipmentEntry)
        : characterId(std::move(characterId)), equipmentEntry(std::move(equipmentEntry)) {}

    std::string characterId;
    std::shared_ptr<EquipmentEntry> equipmentEntry;

protected:
    void OnSuccessful() override;
};

}  // namespace kestrelfall
