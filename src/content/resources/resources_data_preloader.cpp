/*
 * Translates the backend's economy tables into the local level curve, rewards, upgrade costs and
 * shop catalogs. Rules for costs and products go through `Resolve`, which evaluates them and finds
 * their local twin in the resource map; level-up rewards go through the reward converter instead.
 * The curve, the reward table and the catalogs are built aside and handed over complete, while
 * upgrade steps are set on the loaded gear definitions. Rules are evaluated against what the
 * player holds at that moment, so the outcome can depend on when this runs.
 */
#include "content/resources/resources_data_preloader.h"

#include <cstdlib>

#include "content/playerdata/level_progression.h"
#include "content/resources/equipment_definition.h"
#include "content/resources/inventory_resources.h"
#include "content/resources/player_resources_game_data_map.h"
#include "content/resources/reward_resources.h"
#include "content/resources/shop_resources.h"

namespace kestrelfall {
namespace {

using Linker = PlayerResourcesGameDataLinker;

/// A rule resolved and mapped; none when it changes nothing or names no resource of the map.
struct Mapped {
    ResourceAdjustment adjustment;
    // Borrowed from the resource map, not owned; `Resolve` never leaves it null.
    const PlayerResourcesGameDataMapEntry* entry;
};

std::optional<Mapped> Resolve(const RAL& rule, bool bypassCondition) {
    const std::optional<ResourceAdjustment> adjustment = RAL::Parse(&rule, bypassCondition);
    if (!adjustment) return std::nullopt;
    const PlayerResourcesGameDataMapEntry* entry = Linker::GetDataMapEntryWithResourceId(adjustment->ResourceId);
    if (!entry) return std::nullopt;
    return Mapped{*adjustment, entry};
}

// `associatedId` names a currency only under a currency mapping, since other mappings keep item
// ids and the like in the same field. A name that is no `CurrencyType` gives none.
std::optional<CurrencyType> CurrencyOf(const Mapped& mapped) {
    if (mapped.entry->associatedType != PlayerResourceMappingType::Currency) return std::nullopt;
    return engine::ParseEnum<CurrencyType>(mapped.entry->associatedId);
}

/// Costs of an exchange or an upgrade: the last currency rule sets the price, item rules add requirements.
void AddCosts(const RALList& rules, std::optional<CurrencyEntry>& price, std::vector<ItemRequirementEntry>& items,
              bool needsItemDefinition) {
    for (const RAL& rule : rules) {
        // Conditions are tested here, so a cost can differ with what the player holds.
        const std::optional<Mapped> mapped = Resolve(rule, false);
        if (!mapped) continue;
        // A cost is a change that takes away, while prices and requirements are stated as positive
        // amounts: -50 becomes 50.
        const int amount = std::abs(mapped->adjustment.Adjustment);
        if (mapped->entry->associatedType == PlayerResourceMappingType::Currency) {
            if (const auto currency = CurrencyOf(*mapped)) price = CurrencyEntry(*currency, amount);
        } else if (mapped->entry->associatedType == PlayerResourceMappingType::Item) {
            const ItemDefinition* definition = InventoryResources::LoadItemDefinition(mapped->entry->associatedId);
            // Gear upgrades drop an item that has no local definition; the material shop keeps it
            // under its mapped id.
            if (needsItemDefinition && !definition) continue;
            items.push_back({definition ? definition->id : mapped->entry->associatedId, amount});
        }
    }
}

// Absent, empty and longer lists all fail, so after this check callers may dereference the list
// and take its `front()`.
bool HoldsOne(const std::optional<RALList>& rules) { return rules && rules->size() == 1; }

}  // namespace

void ResourcesDataPreloader::InitializeResourcesData(const ConfigResponse& config) {
    InitializePlayerProgressionResources(config.ProgressionRewards);
    InitializeRewardResources(config.ProgressionRewards);
    InitializeAllGearUpgradeInfo(config.GearUpgradeCost);
    // A missing shop table becomes an empty one, so the catalogs below are replaced even then. The
    // three steps above return early instead and leave the present data as it is.
    const NormalShop normalShop = config.NormalShop.value_or(NormalShop());
    InitializeShopProductCatalogOfMaterials(normalShop);
    InitializeShopProductCatalogOfCharacters(normalShop);
    InitializeShopProductCatalogOfCurrencies(normalShop, config.InAppPurchaseShop.value_or(InAppPurchaseShop()));
}

// Takes the true branch without testing its condition. What a missing price means is left to the
// caller: the character catalog drops the product, the currency catalog keeps it.
std::optional<CurrencyEntry> ResourcesDataPreloader::ParseCurrencyEntry(const RAL* ral) {
    if (!ral) return std::nullopt;
    const std::optional<Mapped> mapped = Resolve(*ral, true);
    if (!mapped) return std::nullopt;
    const auto currency = CurrencyOf(*mapped);
    if (!currency) return std::nullopt;
    return CurrencyEntry(*currency, std::abs(mapped->adjustment.Adjustment));
}

void ResourcesDataPreloader::InitializePlayerProgressionResources(
    const std::optional<std::vector<Config::ProgressionRewardEntry>>& progressionRewards) {
    if (!progressionRewards) return;
    LevelProgressionDefinition curve;
    // The leading 0 shifts the targets so that the index is the level: targets of 100 and 250 give
    // 0, 100, 250, where index 1 completes level 1.
    curve.nextLevelExpList.push_back(0);
    for (const Config::ProgressionRewardEntry& entry : *progressionRewards)
        curve.nextLevelExpList.push_back(entry.Target);
    PlayerProgressionResources::SetPlayerLevelProgressionDefinition(std::move(curve));
}

void ResourcesDataPreloader::InitializeRewardResources(
    const std::optional<std::vector<Config::ProgressionRewardEntry>>& progressionRewards) {
    if (!progressionRewards) return;
    auto table = std::make_shared<ExpRewardTable>();
    // A last target of 0 ends the curve at that entry's level: the level after it is never reached, so its entry is
    // no reward.
    const bool isEnded = !progressionRewards->empty() && progressionRewards->back().Target <= 0;
    // Targets of 100, 250 and 0 leave two entries, the rewards of levels 2 and 3. `isEnded` is
    // false for an empty table, so the subtraction cannot wrap below 0.
    const std::size_t reached = progressionRewards->size() - (isEnded ? 1 : 0);
    for (std::size_t index = 0; index < reached; ++index) {
        const Config::ProgressionRewardEntry& entry = (*progressionRewards)[index];
        // Every level keeps its place, so that entry i stays the reward of level i + 2.
        auto level = std::make_shared<ExpRewardEntry>();
        for (const RAL& rule : entry.Rewards) {
            // A rule that makes no change passes an empty adjustment on, and a null reward is left
            // out. The level itself is still added, if need be with no rewards.
            if (auto reward = PlayerResourcesRewardConverter::Convert(RAL::Parse(&rule, false))) {
                level->rewards.push_back(std::move(reward));
            }
        }
        table->expRewards.push_back(std::move(level));
    }
    RewardResources::SetExpRewardTable(std::move(table));
}

void ResourcesDataPreloader::InitializeAllGearUpgradeInfo(const std::optional<std::vector<RALList>>& gearUpgradeCost) {
    if (!gearUpgradeCost) return;
    // The first element is no step: element k is the upgrade from level k to k + 1.
    std::vector<EquipmentUpgradeInfo> steps(gearUpgradeCost->empty() ? 0 : gearUpgradeCost->size() - 1);
    // Three elements make two steps: `steps[0]` takes element 1, from level 1 to 2, and `steps[1]`
    // takes element 2, from level 2 to 3. An empty table makes no steps.
    for (std::size_t step = 0; step < steps.size(); ++step) {
        AddCosts((*gearUpgradeCost)[step + 1], steps[step].cost, steps[step].requiredItems, true);
    }
    // The mapped gear shares one set of costs, so `steps` must not be moved from inside the loop.
    // An entry without a gear definition is passed over.
    for (const PlayerResourcesGameDataMapEntry* entry : Linker::GetEntriesOfResourceType(PlayerResourceType::Gear)) {
        if (auto* gear = InventoryResources::LoadItemDefinition<GearDefinition>(entry->associatedId)) {
            gear->SetUpgradeInfoTable(steps);
        }
    }
}

void ResourcesDataPreloader::InitializeShopProductCatalogOfMaterials(const NormalShop& normalShop) {
    auto catalog = std::make_shared<ShopProductCatalog>();
    for (const auto& [id, product] : normalShop) {
        // What is granted must be a single rule, but the cost may hold several, since an exchange
        // can ask for a currency and items together.
        if (!HoldsOne(product.Item) || !product.Cost) continue;
        // Unlike in the other two catalogs, the condition is tested: a product whose chosen branch
        // is missing is not listed.
        const std::optional<Mapped> item = Resolve(product.Item->front(), false);
        if (!item || item->entry->associatedType != PlayerResourceMappingType::Item) continue;
        const ItemDefinition* definition = InventoryResources::LoadItemDefinition(item->entry->associatedId);
        // The mapping tells only that this is an item, so the definition is needed to pick out
        // materials.
        if (!definition || definition->itemType != ItemType::Material) continue;
        auto entry = std::make_shared<ShopProductEntry_ItemExchange>();
        entry->id = id;
        entry->item = std::make_shared<ItemEntry>(item->entry->associatedId);
        entry->quantity = item->adjustment.Adjustment;
        AddCosts(*product.Cost, entry->price, entry->requiredItems, false);
        // An exchange paid in items alone still gets a price, of 0, so entries of this catalog
        // always carry one.
        if (!entry->price) entry->price = CurrencyEntry(CurrencyType::StandardCurrency, 0);
        catalog->products.push_back(std::move(entry));
    }
    ShopResources::SetShopProductCatalog_Materials(std::move(catalog));
}

void ResourcesDataPreloader::InitializeShopProductCatalogOfCharacters(const NormalShop& normalShop) {
    auto catalog = std::make_shared<ShopProductCatalog>();
    for (const auto& [id, product] : normalShop) {
        // One cost rule is required, because the entry's price is a single currency and amount.
        if (!HoldsOne(product.Item) || !HoldsOne(product.Cost)) continue;
        // The condition is bypassed, so it does not decide whether the character is listed.
        const std::optional<Mapped> item = Resolve(product.Item->front(), true);
        if (!item || item->entry->resourceType != PlayerResourceType::Hero) continue;
        auto entry = std::make_shared<ShopProductEntry_Item>();
        entry->id = id;
        entry->item = std::make_shared<ItemEntry>(item->entry->associatedId);
        entry->quantity = item->adjustment.Adjustment;
        entry->price = ParseCurrencyEntry(&product.Cost->front());
        // A character whose cost does not map to a currency is left out altogether.
        if (!entry->price) continue;
        // The former price is optional: when it is absent or not a single rule, the product is
        // listed without one.
        if (HoldsOne(product.OriginalCost)) entry->originalPrice = ParseCurrencyEntry(&product.OriginalCost->front());
        catalog->products.push_back(std::move(entry));
    }
    ShopResources::SetShopProductCatalog_Characters(std::move(catalog));
}

void ResourcesDataPreloader::InitializeShopProductCatalogOfCurrencies(const NormalShop& normalShop,
                                                                      const InAppPurchaseShop& inAppPurchaseShop) {
    auto catalog = std::make_shared<ShopProductCatalog>();
    // Shared by both shops. It returns null for a product that grants no mapped currency, which is
    // how the loops pass over materials and characters in the same table.
    const auto currencyProduct = [](const std::string& id,
                                    const RAL& rule) -> std::shared_ptr<ShopProductEntry_Currency> {
        const std::optional<Mapped> item = Resolve(rule, true);
        const auto currency = item ? CurrencyOf(*item) : std::nullopt;
        if (!currency) return nullptr;
        auto entry = std::make_shared<ShopProductEntry_Currency>();
        entry->id = id;
        entry->currencyType = *currency;
        entry->quantity = item->adjustment.Adjustment;
        return entry;
    };
    for (const auto& [id, product] : normalShop) {
        if (!HoldsOne(product.Item) || !HoldsOne(product.Cost)) continue;
        auto entry = currencyProduct(id, product.Item->front());
        if (!entry) continue;
        // An empty title leaves `customTitle` unset rather than set to an empty text.
        if (!product.Title.empty()) entry->customTitle = product.Title;
        entry->price = ParseCurrencyEntry(&product.Cost->front());  // Stays on sale even without one.
        if (HoldsOne(product.OriginalCost)) entry->originalPrice = ParseCurrencyEntry(&product.OriginalCost->front());
        catalog->products.push_back(std::move(entry));
    }
    for (const auto& [id, rules] : inAppPurchaseShop) {
        // A store product must also grant exactly one thing. Its table holds no cost, so `price`
        // is not set here, and the flag marks the entry as an in-app purchase. These entries
        // follow those of the normal shop.
        if (rules.size() != 1) continue;
        auto entry = currencyProduct(id, rules.front());
        if (!entry) continue;
        entry->isInAppPurchase = true;
        catalog->products.push_back(std::move(entry));
    }
    ShopResources::SetShopProductCatalog_Currencies(std::move(catalog));
}

}  // namespace kestrelfall
