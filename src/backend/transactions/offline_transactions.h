#pragma once

#include <memory>
#include <string>

#include "backend/transactions/equip_transactions.h"
#include "backend/transactions/fake_transaction.h"
#include "backend/transactions/gear_transactions.h"
#include "content/playerdata/item_entry.h"
#include "content/resources/reward_entry.h"
#include "content/resources/shop_product_entry.h"
#include "match/results/game_match_result.h"

// The offline twins of the server transactions, for a player whose resources are not linked to the backend: each
// succeeds after a short delay and makes its whole change to the local data by the local rules.
namespace kestrelfall {

/// Sets the claim count to the entry's place in the table plus one, then commits its rewards; it fails and changes
/// nothing unless the entry is the next to claim.
class FakeTransaction_ClaimExpReward : public FakeTransaction {
public:
    explicit FakeTransaction_ClaimExpReward(std::shared_ptr<ExpRewardEntry> expRewardEntry)
        : expRewardEntry(std::move(expRewardEntry)) {}
    std::shared_ptr<ExpRewardEntry> expRewardEntry;

protected:
    void OnSuccessful() override;
};

/// Adds one of the item, then takes the price, and saves. It fails and changes nothing when the player cannot pay, or
/// holds already what may be held once.
class FakeTransaction_PurchaseItem : public FakeTransaction {
public:
    explicit FakeTransaction_PurchaseItem(std::shared_ptr<const ShopProductEntry_Item> itemProduct)
        : itemProduct(std::move(itemProduct)) {}
    std::shared_ptr<const ShopProductEntry_Item> itemProduct;

protected:
    void OnSuccessful() override;
};

/// Adds the product's quantity, takes the price and the required items, and saves; or fails, when they are not held.
class FakeTransaction_ExchangeItem : public FakeTransaction {
public:
    explicit FakeTransaction_ExchangeItem(std::shared_ptr<const ShopProductEntry_ItemExchange> itemProduct)
        : itemProduct(std::move(itemProduct)) {}
    std::shared_ptr<const ShopProductEntry_ItemExchange> itemProduct;

protected:
    void OnSuccessful() override;
};

/// Upgrades by the local rule, which pays and saves; fails when the rule allows no upgrade.
class FakeTransaction_UpgradeEquipment : public FakeTransaction {
public:
    explicit FakeTransaction_UpgradeEquipment(std::shared_ptr<EquipmentEntry> equipmentEntry)
        : equipmentEntry(std::move(equipmentEntry)) {}
    std::shared_ptr<EquipmentEntry> equipmentEntry;

protected:
    void OnSuccessful() override;
};

/// Commits the rewards of an offline match; the level before them is taken when it is made.
class FakeTransaction_ProcessGameResultSummary : public FakeTransaction, public IGameResultSummaryTransaction {
public:
    explicit FakeTransaction_ProcessGameResultSummary(GameSessionPlayerResultSummary playerResultSummary);
    GameSessionPlayerResultSummary playerResultSummary;

protected:
    void OnSuccessful() override;
};

}  // namespace kestrelfall
