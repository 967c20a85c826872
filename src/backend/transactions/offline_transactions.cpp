/*
 * Carries out claims, purchases, exchanges, upgrades and match rewards on the local data alone.
 * The inherited Execute waits and then calls OnSuccessful, which may still turn into a failure
 * when a rule no longer holds. The rules are therefore checked before the state becomes
 * Successful, and the data is edited after that.
 */
#include "backend/transactions/offline_transactions.h"

#include "content/playerdata/game_data.h"
#include "content/playerdata/game_data_extensions.h"
#include "content/playerdata/game_data_manager.h"
#include "content/resources/reward_resources.h"

namespace kestrelfall {
namespace {

PlayerResourcesData* Owned() {
    GameData* data = GameDataManager::gameData();
    return data ? &data->playerResources() : nullptr;
}

// No price means nothing to pay. The caller has to check the funds beforehand, since nothing is
// checked here.
void Pay(PlayerResourcesData& owned, const std::optional<CurrencyEntry>& price) {
    if (price) owned.currencies().SubstractCurrency(price->currencyType, price->value());
}

// Makes a new entry, so that the inventory does not share the product's own object. Equipment
// keeps its level: a product at level 3 is handed over at level 3. Anything else is copied by its
// id alone.
std::shared_ptr<ItemEntry> CopyOf(const ItemEntry& item) {
    if (const auto* equipment = dynamic_cast<const EquipmentEntry*>(&item))
        return std::make_shared<EquipmentEntry>(equipment->id, equipment->level);
    return std::make_shared<ItemEntry>(item.id);
}

}  // namespace

// Each twin checks again, once its delay is over, what the screen checked before it started: a second press may have
// started a twin of its own meanwhile, and only the first may change anything.

void FakeTransaction_ClaimExpReward::OnSuccessful() {
    PlayerResourcesData* owned = Owned();
    if (!owned || !expRewardEntry || !GameDataExtensions::IsClaimable(*expRewardEntry)) {
        OnFailed("This reward cannot be claimed.");
        return;
    }
    FakeTransaction::OnSuccessful();
    const auto table = RewardResources::expRewardTable();
    // The table index counts from zero, so claiming the entry at index 2 sets the count to 3.
    owned->SetClaimedExpRewardCount(table ? table->IndexOf(*expRewardEntry) + 1 : 0);
    for (const auto& reward : expRewardEntry->rewards)
        if (reward) GameRewardExtensions::CommitReward(*reward);
}

void FakeTransaction_PurchaseItem::OnSuccessful() {
    PlayerResourcesData* owned = Owned();
    if (!owned || !itemProduct) return FakeTransaction::OnSuccessful();
    // These checks must come before the base call, which announces success; the item is added and
    // the price taken only after it.
    if (!itemProduct->IsAcquirable()) return OnFailed("You own this already.");
    if (itemProduct->price && !GameDataExtensions::HasSufficientCurrency(*itemProduct->price))
        return OnFailed("Not enough currency.");
    FakeTransaction::OnSuccessful();
    if (itemProduct->item) owned->inventory().AddItem(CopyOf(*itemProduct->item), 1);
    Pay(*owned, itemProduct->price);
    GameDataManager::Save();
}

void FakeTransaction_ExchangeItem::OnSuccessful() {
    PlayerResourcesData* owned = Owned();
    if (!owned || !itemProduct) return FakeTransaction::OnSuccessful();
    const std::string itemId = itemProduct->item ? itemProduct->item->id : std::string();
    // A product without a price is checked against this default entry, as the rule takes a price
    // by reference and cannot be given none.
    static const CurrencyEntry free;
    if (!GameDataExtensions::IsItemExchangeable(itemId, itemProduct->quantity,
                                                itemProduct->price ? *itemProduct->price : free,
                                                itemProduct->requiredItems)) {
        return OnFailed("Not enough to exchange.");
    }
    FakeTransaction::OnSuccessful();
    // Price and requirements are taken once for the whole exchange, not per piece: a quantity of 5
    // with a requirement of 2 adds 5 and removes 2.
    if (itemProduct->item) owned->inventory().AddItem(CopyOf(*itemProduct->item), itemProduct->quantity);
    Pay(*owned, itemProduct->price);
    for (const ItemRequirementEntry& required : itemProduct->requiredItems)
        if (!required.itemId.empty()) owned->inventory().RemoveItem(ItemEntry(required.itemId), required.quantity);
    GameDataManager::Save();
}

void FakeTransaction_UpgradeEquipment::OnSuccessful() {
    // The rule is asked before success is announced, because the upgrade itself runs only
    // afterwards. The null test guards the dereference.
    if (!equipmentEntry || !GameDataExtensions::CanUpgrade(*equipmentEntry)) return OnFailed("It cannot be upgraded.");
    FakeTransaction::OnSuccessful();
    GameDataExtensions::TryUpgrade(*equipmentEntry);
}

FakeTransaction_ProcessGameResultSummary::FakeTransaction_ProcessGameResultSummary(
    GameSessionPlayerResultSummary playerResultSummary)
    : playerResultSummary(std::move(playerResultSummary)) {
    // Taken at construction, so that it shows the level before OnSuccessful commits the rewards.
    if (GameData* data = GameDataManager::gameData())
        playerLevelInfoSnapshot = data->playerProgression().GetLevelProgressionInfo();
}

void FakeTransaction_ProcessGameResultSummary::OnSuccessful() {
    FakeTransaction::OnSuccessful();
    rewards = playerResultSummary.rewards;
    for (const auto& reward : *rewards)
        if (reward) GameRewardExtensions::CommitReward(*reward);
}

}  // namespace kestrelfall
