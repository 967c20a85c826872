/*
 * Checks how the static resource loaders turn ids and paths into objects: which concrete class
 * they build, what they cache, and how stored texts are filled with values. The tests either put
 * files into the test world or use ids it already knows, then compare the returned objects and the
 * messages in the world's log. The fixture's helpers wrap an item id in a product or a reward,
 * because the shop and reward loaders take entries rather than ids.
 */
#include "content/resources/game_entity_resources.h"
#include "content/resources/game_resources_cache_manager.h"
#include "content/resources/game_ui_resources.h"
#include "content/resources/inventory_resources.h"
#include "content/resources/reward_resources.h"
#include "content/resources/shop_resources.h"
#include "support/test_world.h"

namespace kestrelfall {
namespace {

using testing::ElementsAre;

class ResourcesTest : public support::WorldTest {
protected:
    static std::shared_ptr<ShopProductEntry_Item> Product(std::string itemId, int quantity = 1) {
        auto product = std::make_shared<ShopProductEntry_Item>();
        product->item = std::make_shared<ItemEntry>(std::move(itemId));
        product->quantity = quantity;
        return product;
    }

    static std::shared_ptr<RewardEntry> Reward(std::string itemId, int quantity = 1) {
        return std::make_shared<RewardEntry_Item>(std::make_shared<ItemEntry>(std::move(itemId)), quantity);
    }
};

TEST_F(ResourcesTest, CachesRecordsButNotFailures) {
    world.AddFile("resources/Empty.xml", "");
    world.AddFile("resources/Broken.xml", "<EntityInfo><name>");
    RecordCache<int, EntityInfo> cache;
    // Three ways to fail: no file, an empty file, and XML that ends inside an open tag. All share
    // key 1, so a stored failure would show up in the loads further down.
    for (const char* path : {"Missing", "Empty", "Broken"}) {
        EXPECT_FALSE(GameResources::TryDeserializeXmlDataFromCache(path, 1, &cache)) << path;
    }
    // Of the three failures, only one is logged as an error.
    EXPECT_EQ(world.log.TakeErrors().size(), 1u);

    world.AddFile("resources/Missing.xml", "<EntityInfo><name>Late</name></EntityInfo>");
    const auto info = GameResources::TryDeserializeXmlDataFromCache("Missing", 1, &cache);
    ASSERT_TRUE(info);
    // The key decides, not the path: Broken.xml still cannot be parsed, but key 1 now holds the
    // record read from Missing.xml.
    EXPECT_EQ(GameResources::TryDeserializeXmlDataFromCache("Broken", 1, &cache), info);
}

TEST_F(ResourcesTest, NamedCachesKeepTheirTypeAndGoWithTheScene) {
    // Looks the cache up by name at each call, so the expectations see what the manager holds now
    // and not a pointer kept from before.
    const auto icons = [] { return GameResourcesCacheManager::LoadCache<int, engine::Asset>("Icons"); };
    (*icons())[1] = nullptr;
    EXPECT_EQ(icons()->size(), 1u);
    // The same name with another key type yields null instead of a cache of the wrong type.
    EXPECT_FALSE((GameResourcesCacheManager::LoadCache<std::string, engine::Asset>("Icons")));

    world.AddFile("scenes/Next.json", "{}");
    world.LoadScene("Next");
    EXPECT_TRUE(icons()->empty());
}

TEST_F(ResourcesTest, JsonPicksTheDerivedClassByItsMembers) {
    // No entry names its class. At the top, "rewards" makes the item a loot box; further down,
    // "currencyType", "item" and "level" select the currency reward, the item reward and the
    // equipment.
    world.AddFile("resources/Box.json", R"({"id": "Box", "rewards": [
        {"currencyType": "PremiumCurrency"}, {"item": {"id": "Gear", "level": 3}}, {"rewardType": "PlayerExp"}]})");
    const auto box = std::dynamic_pointer_cast<LootBoxEntry>(GameResources::DeserializeJsonData<ItemEntry>("Box"));
    ASSERT_TRUE(box);
    // A cast to a reference throws on the wrong class, so a mistaken choice fails the test here.
    EXPECT_EQ(dynamic_cast<RewardEntry_Currency&>(*box->rewards.at(0)).currencyType, CurrencyType::PremiumCurrency);
    EXPECT_EQ(dynamic_cast<EquipmentEntry&>(*dynamic_cast<RewardEntry_Item&>(*box->rewards.at(1)).item).level, 3);
}

TEST_F(ResourcesTest, AnIdCannotLeadOutOfItsFolder) {
    // The plain id loads, so the refusals below are about the form of the id and not about a
    // picture that is missing.
    ASSERT_TRUE(GameUIResources::LoadCharacterBannerSprite("Tovo"));
    EXPECT_FALSE(GameUIResources::LoadItemIcon("../../CharacterBanners/Tovo"));
    EXPECT_FALSE(GameUIResources::LoadCharacterBannerSprite("../../../art/portraits/Tovo_Bust"));
    // Tovo/../Kovi would end at a sibling folder, yet it is refused too.
    EXPECT_FALSE(GameEntityResources::LoadAbilityInfo("Tovo/../Kovi", "Attack"));
    EXPECT_FALSE(GameEntityResources::LoadEntityModelPrefab("../../Inventory/Prefabs/StatsGear"));
    EXPECT_FALSE(InventoryResources::LoadItemInfo("/../ItemInfo_MemoryCore"));
}

TEST_F(ResourcesTest, ItemDefinitionsAreSharedCopiesAndBrokenEntriesWarnEachTime) {
    auto* copy = InventoryResources::LoadItemDefinition<GearDefinition>("Gear_SunDial");
    // An empty table lowers maxLevel to 1. The next lookup by id sees that, while the asset loaded
    // by path keeps its 5 levels.
    copy->SetUpgradeInfoTable({});
    EXPECT_EQ(InventoryResources::LoadItemDefinition<GearDefinition>("Gear_SunDial")->maxLevel(), 1);
    EXPECT_EQ(GameResources::Load<GearDefinition>("Inventory/Data/Gear/Gear_SunDial")->maxLevel(), 5);

    InventoryResources::inventoryResourcesMap()->itemDefinitionPathLookup["Lost"] = "Nowhere";
    // Four lookups give three warnings: Lost warns both times, Unknown has no path, and the empty
    // id returns null silently.
    for (const char* id : {"Lost", "Lost", "Unknown", ""}) EXPECT_FALSE(InventoryResources::LoadItemDefinition(id));
    EXPECT_THAT(
        world.log.TakeWarnings(),
        ElementsAre(
            "Failed to load item definition of Lost at Nowhere", "Failed to load item definition of Lost at Nowhere",
            "Failed to get item definition path of Unknown. Please setup the inventory resources info lookup."));

    const auto* model = GameEntityResources::LoadEntityModelDefinition("Jaro");
    // MemoryCore is no skin of Jaro. With true the default skin takes its place, with false the
    // result is null.
    EXPECT_EQ(model->LoadSkinDefinition("MemoryCore", true)->id, "Skin_Jaro_Default");
    EXPECT_FALSE(model->LoadSkinDefinition("MemoryCore", false));
}

TEST_F(ResourcesTest, AGearsDescriptionQuotesTheNumbersOfItsLevel) {
    auto* gear = InventoryResources::LoadItemDefinition<GearDefinition_StatsModification>("Gear_SunDial");
    const auto add = [](float value) {
        return EntityStatsModificationEntry{EntityStatsName::HpMax, {std::make_shared<EntityStatModifier>(value)}};
    };
    // Index 0 has one HpMax entry, 0.5. Index 1 has two, 1 and 2, and the text quotes the 2, not
    // their sum.
    gear->statsModificationInfoTable = {{{add(0.5f)}}, {{add(1), add(2)}}};
    EquipmentInfo_StatsModification info;
    info.id = gear->id;
    info.descriptions = {"#{Color_Value} {HpMax} {HpMax:0%} {MpMax}"};

    // An index outside the table is clamped: -1 reads index 0 and 9 reads index 1. MpMax has no
    // entry, so its placeholder stays as written.
    EXPECT_EQ(info.GetFormattedDescription(-1), "#5DDBFF 0.5 50% {MpMax}");
    EXPECT_EQ(info.GetFormattedDescription(9), "#5DDBFF 2 200% {MpMax}");
}

TEST_F(ResourcesTest, ProductsAndRewardsTakeTheTextsOfTheirCategory) {
    // Both character products get the same info object, which takes its texts from the latest
    // call. After the load for Kovi, the pointer obtained for Gorm speaks of Kovi, so read the
    // texts before loading another product.
    const auto* shared = ShopResources::LoadProductInfo(Product("CharacterUnlockItem_Gorm"));
    EXPECT_EQ(ShopResources::LoadProductInfo(Product("CharacterUnlockItem_Kovi")), shared);
    EXPECT_EQ(shared->GetFormattedMessagePurchasePrompt(), "Recruit Agent Kovi?");
    EXPECT_EQ(shared->GetFormattedDescription(), "Add Kovi to your roster for good.");
    EXPECT_EQ(ShopResources::LoadProductInfo(Product("MemoryCore", 4))->GetFormattedDescription(), "Memory Core x4");
    EXPECT_FALSE(ShopResources::LoadProductInfo(std::make_shared<ShopProductEntry>()));

    const auto gold = std::make_shared<RewardEntry_Currency>(CurrencyType::PremiumCurrency, 1200);
    EXPECT_EQ(RewardResources::LoadRewardInfo(gold)->GetFormattedDescription(), "1,200 Gold Zelts");
    EXPECT_EQ(RewardResources::LoadRewardInfo(Reward("CharacterUnlockItem_Jaro"))->GetFormattedName(), "Jaro");
    EXPECT_FALSE(RewardResources::LoadRewardInfo(std::make_shared<RewardEntry>(RewardType::PlayerExp, 5)));
}

TEST_F(ResourcesTest, WithoutAnInfoTheStoredTextsStand) {
    // Empty files at these paths make the info lookups fail, so the templates keep their
    // placeholders.
    world.AddFile("resources/GameEntity/Info/Entities/EntityInfo_Gorm.xml", "");
    world.AddFile("resources/Inventory/Info/Items/ItemInfo_MemoryCore.xml", "");

    EXPECT_EQ(ShopResources::LoadProductInfo(Product("CharacterUnlockItem_Gorm"))->GetFormattedName(), "Agent {0}");
    EXPECT_EQ(RewardResources::LoadRewardInfo(Reward("CharacterUnlockItem_Gorm"))->GetFormattedDescription(),
              "{0} joins your roster!");
    EXPECT_EQ(RewardResources::LoadRewardInfo(Reward("MemoryCore"))->GetFormattedDescription(), "{0} x{1}");
    EXPECT_FALSE(ShopResources::LoadProductInfo(Product("MemoryCore"))->LoadIcon());
}

}  // namespace
}  // namespace kestrelfall
