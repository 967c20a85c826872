#pragma once

#include <string>

#include "backend/sdk/login_response.h"
#include "backend/transactions/fake_transaction.h"
#include "backend/transactions/transaction.h"
#include "content/resources/equipment_definition.h"

namespace kestrelfall {

/// Makes a skin the one that a character wears. An item that the player does not own, or that is no skin of the
/// character, fails without a change.
class FakeTransaction_EquipSkin : public FakeTransaction {
public:
    std::string characterId, equipmentId;

    FakeTransaction_EquipSkin(std::string characterId, std::string equipmentId)
        : characterId(std::move(characterId)), equipmentId(std::move(equipmentId)) {}

protected:
    engine::Routine Execute() override;
    void OnSuccessful() override;
};

/// Makes a pose the one of its type that a character strikes. Refuses as the skin does.
class FakeTransaction_EquipPose : public FakeTransaction {
public:
    std::string characterId, equipmentId;

    FakeTransaction_EquipPose(std::string characterId, std::string equipmentId)
        : characterId(std::move(characterId)), equipmentId(std::move(equipmentId)) {}

protected:
    engine::Routine Execute() override;
    void OnSuccessful() override;
};

class ServerTransaction_EquipSkin : public ServerTransaction<LoginResponse> {
public:
    std::string characterId, equipmentId;

    ServerTransaction_EquipSkin(std::string characterId, std::string equipmentId)
        : characterId(std::move(characterId)), equipmentId(std::move(equipmentId)) {}

protected:
    engine::Routine Execute() override;
    void InvokeServerFunction() override;
    void OnSuccess(const LoginResponse& reply) override;
};

class ServerTransaction_EquipPose : public ServerTransaction<LoginResponse> {
public:
    std::string characterId, equipmentId;

    ServerTransaction_EquipPose(std::string characterId, std::string equipmentId)
        : characterId(std::move(characterId)), equipmentId(std::move(equipmentId)) {}

protected:
    engine::Routine Execute() override;
    void InvokeServerFunction() override;
    void OnSuccess(const LoginResponse& reply) override;
};

namespace EquipTransactions {
/// What the player may wear: an item of that kind, for that character, that the player owns. Logs why not.
bool CanEquip(std::string_view characterId, std::string_view equipmentId, EquipmentType equipmentType);
/// The local edits that both variants make once the change stands.
void EquipSkin(const std::string& characterId, const std::string& equipmentId);
void EquipPose(const std::string& characterId, const std::string& equipmentId);
}  // namespace EquipTransactions

}  // namespace kestrelfall
