/*
 * Feeds backend configuration as JSON through ResourcesDataPreloader and checks the tables that
 * local code reads from it: level curve, level rewards, gear costs and shop catalogs. Costs arrive
 * as negative adjustments and come out as positive prices. The last test evaluates single rules
 * against a stubbed holding, without the preloader.
 */
#include "content/playerdata/level_progression.h"
#include "content/resources/equipment_definition.h"
#include "content/resources/inventory_resources.h"
#include "content/resources/resources_data_preloader.h"
#include "content/resources/reward_resources.h"
#include "content/resources/shop_resources.h"
#include "engine/core/json.h"
#include "engine/core/json_data.h"
#include "engine/core/registry.h"
#include "support/test_world.h"

namespace kestrelfall {
namespace {

// Sections left out of the JSON keep the defaults of a new ConfigResponse, so each test writes
// only those it needs.
ConfigResponse Read(std::string_view json) {
    ConfigResponse config;
    engine::ReadJson(engine::Json::Parse(json), engine::Reflect(config), engine::JsonReader::Strictness::Lenient);
    return config;
}

// Keeps the catalog's order, so the comparisons below also fix the order of products.
std::vector<std::string> IdsOf(const ShopResources::Catalog& catalog) {
    std::vector<std::string> ids;
    for (const auto& product : catalog->products) ids.push_back(product->id);
    return ids;
}

class RemoteCatalogsTest : public support::WorldTest {};

TEST_F(RemoteCatalogsTest, BuildsTheCurveTheRewardsAndTheGearCostsInOrder) {
    // The position in GearUpgradeCost is the level being left, so the empty first list stands for
    // level 0, which has no upgrade. Entries 1 to 3 then lead up to level 4.
    ResourcesDataPreloader::InitializeResourcesData(Read(R"({
        "ProgressionRewards": [
            {"Target": 100, "Rewards": [{"ResourceId": "Zelts", "Type": "Currency", "Adjustment": 50}]},
            {"Target": 150, "Rewards": [{"ResourceId": "Unmapped", "Type": "Currency", "Adjustment": 5}]},
            {"Target": 200, "Rewards": []},
            {"Target": 0, "Rewards": []}],
        "GearUpgradeCost": [[],
            [{"ResourceId": "Zelts", "Type": "Currency", "Adjustment": -300},
             {"ResourceId": "GearComponent", "Type": "Progression", "Adjustment": -10}],
            [{"ResourceId": "Zelts", "Type": "Currency", "Adjustment": -600}],
            [{"ResourceId": "GoldZelts", "Type": "Currency", "Adjustment": -5}]]})"));

    // The closing 0 makes level 4 the last: the table holds the rewards of levels 2 to 4, and none beyond.
    EXPECT_EQ(PlayerProgressionResources::levelCurve().nextLevelExpList, (std::vector{0, 100, 150, 200, 0}));
    const auto table = RewardResources::expRewardTable();
    ASSERT_EQ(table->expRewards.size(), 3u);
    ASSERT_EQ(table->expRewards[0]->rewards.size(), 1u);
    EXPECT_EQ(table->GetUnlockLevel(*table->expRewards[0]), 2);
    EXPECT_EQ(table->expRewards[0]->rewards[0]->quantity, 50);
    // A reward that cannot be mapped is skipped but its level keeps its row; otherwise later
    // rewards would slide down to the wrong level.
    EXPECT_TRUE(table->expRewards[1]->rewards.empty());

    // The cost list names no gear, so two different ones are checked to carry the same table.
    for (const char* id : {"Gear_FalconTalon", "Gear_SunDial"}) {
        const auto* gear = InventoryResources::LoadItemDefinition<GearDefinition>(id);
        ASSERT_TRUE(gear) << id;
        EXPECT_EQ(gear->maxLevel(), 4);
        EXPECT_EQ(gear->GetUpgradeInfo(1)->cost->value(), 300);
        ASSERT_EQ(gear->GetUpgradeInfo(1)->requiredItems.size(), 1u);
        EXPECT_EQ(gear->GetUpgradeInfo(1)->requiredItems[0].quantity, 10);
        // The currency type follows from the resource id: GoldZelts becomes the premium currency.
        EXPECT_EQ(gear->GetUpgradeInfo(3)->cost->currencyType, CurrencyType::PremiumCurrency);
    }
}

TEST_F(RemoteCatalogsTest, EachCatalogTakesTheProductsThatPassItsOwnFilter) {
    // Each product differs in what it gives or what it costs. AgentForMaterial sells a character
    // for items and Twice gives two items at once, and neither appears in the three catalogs read
    // below.
    ResourcesDataPreloader::InitializeResourcesData(Read(R"({
        "NormalShop": {
            "Exchange": {"Item": [{"ResourceId": "MemoryCore", "Type": "Progression", "Adjustment": 1}],
                         "Cost": [{"ResourceId": "GearComponent", "Type": "Progression", "Adjustment": -100}]},
            "Agent": {"Item": [{"ResourceId": "CharacterUnlockItem_Kovi", "Type": "Hero", "Adjustment": 1}],
                      "Cost": [{"ResourceId": "Zelts", "Type": "Currency", "Adjustment": -2000}],
                      "OriginalCost": [{"ResourceId": "Zelts", "Type": "Currency", "Adjustment": -3000}]},
            "AgentForMaterial": {"Item": [{"ResourceId": "CharacterUnlockItem_Jaro", "Type": "Hero", "Adjustment": 1}],
                                 "Cost": [{"ResourceId": "MemoryCore", "Type": "Progression", "Adjustment": -5}]},
            "CoinsForMaterial": {"Title": "A pile", "Item": [{"ResourceId": "Zelts", "Type": "Currency", "Adjustment": 500}],
                                 "Cost": [{"ResourceId": "MemoryCore", "Type": "Progression", "Adjustment": -5}]},
            "Twice": {"Item": [{"ResourceId": "MemoryCore", "Type": "Progression", "Adjustment": 1},
                               {"ResourceId": "GearComponent", "Type": "Progression", "Adjustment": 1}],
                      "Cost": [{"ResourceId": "Zelts", "Type": "Currency", "Adjustment": -1}]}},
        "InAppPurchaseShop": {"gold_small": [{"ResourceId": "GoldZelts", "Type": "Currency", "Adjustment": 100}]}})"));

    const auto materials = ShopResources::ShopProductCatalog_Materials();
    EXPECT_EQ(IdsOf(materials), (std::vector<std::string>{"Exchange"}));
    // The cast throws if the product is not an exchange, which is the type that carries required
    // items.
    const auto& exchange = dynamic_cast<const ShopProductEntry_ItemExchange&>(*materials->products[0]);
    EXPECT_EQ(exchange.price->currencyType, CurrencyType::StandardCurrency);
    // An exchange still has a price object, at zero, while its real cost sits in requiredItems.
    EXPECT_EQ(exchange.price->value(), 0);
    EXPECT_EQ(exchange.requiredItems[0].itemId, "GearComponent");

    const auto characters = ShopResources::ShopProductCatalog_Characters();
    EXPECT_EQ(IdsOf(characters), (std::vector<std::string>{"Agent"}));
    // The original cost is negated like the current one, so -3000 reads as 3000.
    EXPECT_EQ(characters->products[0]->originalPrice->value(), 3000);

    const auto currencies = ShopResources::ShopProductCatalog_Currencies();
    // Products of the normal shop come before the in-app ones.
    EXPECT_EQ(IdsOf(currencies), (std::vector<std::string>{"CoinsForMaterial", "gold_small"}));
    // Unlike the exchange above, a currency product paid for with items has no price at all.
    EXPECT_FALSE(currencies->products[0]->price);
    EXPECT_EQ(currencies->products[0]->customTitle, "A pile");
    EXPECT_TRUE(currencies->products[1]->isInAppPurchase);
    EXPECT_FALSE(currencies->products[1]->price);
}

TEST_F(RemoteCatalogsTest, RulesFollowTheirConditionOrTheirTrueBranch) {
    // The player holds 4 Zelts and none of anything else; the conditions below are judged against
    // these numbers.
    RAL::HeldQuantity() = [](std::string_view id) { return id == "Zelts" ? 4 : 0; };
    const auto parse = [](std::string_view json, bool bypass) {
        RAL rule;
        engine::ReadJson(engine::Json::Parse(json), engine::Reflect(rule), engine::JsonReader::Strictness::Lenient);
        const auto adjustment = RAL::Parse(&rule, bypass);
        // -999 marks a rule that gave no adjustment, a value that no case here yields otherwise.
        return adjustment ? adjustment->Adjustment : -999;
    };
    // The branches differ only in their adjustment, so a result of 1 or 2 tells which was taken.
    // They are passed as a format argument, so only the outer braces need doubling.
    const char* branches = R"("True": {"ResourceId": "A", "Type": "Currency", "Adjustment": 1},
                              "False": {"ResourceId": "A", "Type": "Currency", "Adjustment": 2})";
    // AdjustTo names a target, so the adjustment is the difference: 10 - 4 = 6.
    EXPECT_EQ(parse(R"({"ResourceId": "Zelts", "Type": "Currency", "AdjustTo": 10})", false), 6);
    EXPECT_EQ(parse(fmt::format(R"({{"Condition": ["Zelts", ">=", 4], {}}})", branches), false), 1);
    // The operand may be a number in quotes. 4 is not above 4, so the False branch is taken.
    EXPECT_EQ(parse(fmt::format(R"({{"Condition": ["Zelts", ">", "4"], {}}})", branches), false), 2);
    EXPECT_EQ(parse(fmt::format(R"({{"Condition": ["Zelts", "=", 4, "AND", "Gems", "<", 1], {}}})", branches), false),
              1);
    // The second clause breaks off after its name, and an incomplete condition counts as false.
    EXPECT_EQ(parse(fmt::format(R"({{"Condition": ["Zelts", "=", 4, "AND", "Gems"], {}}})", branches), false), 2);
    // Bypassing takes the True branch although 4 is not below 0.
    EXPECT_EQ(parse(fmt::format(R"({{"Condition": ["Zelts", "<", 0], {}}})", branches), true), 1);
    // A rule with an empty resource id gives no adjustment.
    EXPECT_EQ(parse(R"({"ResourceId": "", "Type": "Currency", "Adjustment": 1})", false), -999);
}

}  // namespace
}  // namespace kestrelfall
