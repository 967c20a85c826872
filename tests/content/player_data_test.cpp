/*
 * Exercises the rules over a player's local data: levels, currencies, inventory, loadouts,
 * upgrades, purchases and rewards. Most tests put items in with Give, act through
 * GameDataExtensions or the data objects, then read the result back through the fixture's
 * accessors. Several edit a loaded definition first, and the rules then see that edit because they
 * work on the same definition object.
 */
#include <climits>

#include "content/playerdata/game_data_extensions.h"
#include "content/resources/inventory_resources.h"
#include "content/resources/reward_resources.h"
#include "content/resources/shop_product_entry.h"
#include "player_data_fixture.h"

namespace kestrelfall {
namespace {

using Rules = GameDataExtensions;
using testing::ElementsAre;

// A null entry becomes an empty string, so an unexpected gap shows up in the comparison instead of
// being dereferenced.
std::vector<std::string> Keys(const EquipmentList& equipments) {
    std::vector<std::string> keys;
    for (const auto& entry : equipments) keys.push_back(entry ? entry->inventoryKey() : "");
    return keys;
}

// Returns a mutable reference so that tests can bend a rule for one item. The id must exist, since
// the loaded pointer is dereferenced unchecked.
EquipmentDefinition& Definition(std::string_view id) {
    return *InventoryResources::LoadItemDefinition<EquipmentDefinition>(id);
}

TEST(LevelProgressionTest, MapsExperienceToLevels) {
    // Each step after the first is the cost of the next level, and the last one repeats: 700 - 100
    // - 150 - 200 - 200 leaves 50 at level 5. A zero inside the list is a free level, but a
    // closing zero ends the climb, so 10000 stays at level 3 with 9700 left. With steps of 1 the
    // level itself stops at INT_MAX and the last point remains as experience.
    const struct {
        std::vector<int> steps;
        int exp;
        LevelExpEntry expected;
    } cases[] = {
        {{0, 100, 150, 200}, 99, {1, 99}},
        {{0, 100, 150, 200}, 100, {2, 0}},
        {{0, 100, 150, 200}, 449, {3, 199}},
        {{0, 100, 150, 200}, 700, {5, 50}},
        {{0, 100, 0, 50}, 100, {3, 0}},
        {{0, 100, 200, 0}, 10000, {3, 9700}},
        {{}, 500, {1, 500}},
        {{100}, 250, {3, 250}},
        {{0, 100}, -1, {0, -1}},
        {{0, 1}, INT_MAX, {INT_MAX, 1}},
    };
    for (const auto& [steps, exp, expected] : cases) {
        SCOPED_TRACE(exp);
        const LevelProgressionDefinition curve{steps};
        EXPECT_EQ(curve.ConvertTotalExpToLevelExp(exp), expected);
        // The conversion has to be reversible for each row, including the negative and the capped
        // one.
        EXPECT_EQ(curve.ConvertLevelExpToTotalExp(expected), exp);
    }

    const LevelProgressionDefinition curve{{0, 100, 150, 200}};
    // 300 is level 3 with 50 of 200 points, hence 0.25. When 3 is also the maximum level, the bar
    // reads full instead.
    EXPECT_FLOAT_EQ(curve.GetLevelProgressionInfo(300, INT_MAX).expProgress(), 0.25f);
    EXPECT_FLOAT_EQ(curve.GetLevelProgressionInfo(300, 3).expProgress(), 1.0f);
    // The sum saturates rather than overflowing.
    EXPECT_EQ(curve.ConvertLevelExpToTotalExp({INT_MAX, INT_MAX}), INT_MAX);
}

TEST_F(PlayerDataTest, ANameOfBlanksIsNotSetAndAnEmptyIconReadsAsTheDefault) {
    // Blanks include the no-break, ideographic and thin spaces, which take several bytes in UTF-8,
    // so testing for ASCII spaces alone would accept them as names. One visible character is
    // enough to make a name.
    const struct {
        const char* name;
        bool isSet;
    } names[] = {
        {"", false},      {" \t\n", false},  {"\u00A0\u3000\u2009", false}, {"\u3000Wren\u3000", true},
        {"\u00E9", true}, {"\u2003.", true},
    };
    PlayerProfileData& profile = data().playerProfile();
    for (const auto& [name, isSet] : names) {
        profile.SetPlayerName(name);
        EXPECT_EQ(profile.IsPlayerNameSet(), isSet) << name;
    }

    std::vector<std::string> announced;
    PlayerProfileData::ProfileIconUpdatedEvent().Add([&](const std::string& id) { announced.push_back(id); });
    // The listener gets the resolved id, not the empty string that was stored.
    profile.SetProfileIconId("");
    EXPECT_THAT(announced, ElementsAre("Default"));
    EXPECT_EQ(profile.profileIconId(), "Default");
}

TEST_F(PlayerDataTest, SumsStopAtTheEndsOfTheirRange) {
    // The second round would pass INT_MAX in all three sums, so each has to clamp.
    for (int round = 0; round < 2; ++round) {
        resources().currencies().AddCurrency(CurrencyType::StandardCurrency, INT_MAX - 1);
        data().playerProgression().AddExp(INT_MAX - 1);
        Give<ItemEntry>("MemoryCore", INT_MAX - 1);
    }
    EXPECT_EQ(zelts().value(), INT_MAX);
    EXPECT_EQ(data().playerProgression().playerExp(), INT_MAX);
    EXPECT_EQ(inventory().GetQuantityById("MemoryCore"), INT_MAX);

    zelts().setValue(30);
    // Taking 50 from 30 stops at zero instead of leaving a debt.
    resources().currencies().SubstractCurrency(CurrencyType::StandardCurrency, 50);
    EXPECT_EQ(zelts().value(), 0);

    PlayerGameMatchRecord& record = data().playerStatistics().gameMatchRecord();
    record.SetMatchCount(1, GameMatchResultState::Win);
    // A negative count is taken as 0 and the Undefined state is ignored, so the ratio is 1 / (1 +
    // 0 + 3) = 25%.
    record.SetMatchCount(-3, GameMatchResultState::Lose);
    record.SetMatchCount(3, GameMatchResultState::Draw);
    record.SetMatchCount(5, GameMatchResultState::Undefined);
    EXPECT_FLOAT_EQ(record.winRatePercent(), 25.0f);
}

TEST_F(PlayerDataTest, ItemsStackOrStayUniqueOrGetInstancesAsDefined) {
    int updates = 0;
    inventory().InventoryUpdatedEvent.Add([&] { ++updates; });
    Give<ItemEntry>("MemoryCore", 3);
    Give<ItemEntry>("MemoryCore", 3);
    EXPECT_EQ(inventory().GetQuantityById("MemoryCore"), 6);
    // A quantity of zero is refused with a logged error and leaves the stack of 6 alone.
    inventory().RemoveItem(ItemEntry("MemoryCore"), 0);
    EXPECT_THAT(world.log.TakeErrors(), ElementsAre("Invalid quantity: 0"));
    // Removing more than is held empties the stack and drops its entry; the size check further
    // down relies on that.
    inventory().RemoveItem(ItemEntry("MemoryCore"), 9);
    EXPECT_EQ(updates, 4);

    const auto first = Give("Gear_SunDial");
    // The definition is still unique here, so the second copy is refused, as is the unknown id
    // after it.
    Give("Gear_SunDial");
    Give("NoSuchItem");
    EXPECT_EQ(inventory().entries().size(), 1u);

    Definition("Gear_SunDial").isUnique = false;
    inventory().AddItem(first, 1);
    EXPECT_EQ(first->inventoryInstanceId, 0) << "adding a held object again must not renumber it";
    inventory().RemoveItem(*first);
    // The freed number 0 is not handed out again.
    EXPECT_EQ(Give("Gear_SunDial")->inventoryInstanceId, 2);
    // Once instances are numbered, the plain id no longer finds a single entry, though
    // ContainsItem still recognises it.
    EXPECT_FALSE(inventory().GetItemById("Gear_SunDial"));
    EXPECT_TRUE(inventory().ContainsItem("Gear_SunDial"));
}

TEST_F(PlayerDataTest, LoadoutsTakeOnlyWhatFitsAndLoseWhatIsNoLongerOwned) {
    const auto boots = Give("Gear_TailwindBoots");
    EntityGearSlots& gears = resources().GetCharacterGears("Tovo");
    // Whether a slot fits depends on the gear as well: these boots are refused at 0, while the
    // sync test below puts Gear_FalconTalon there.
    for (const int wrongSlot : {-1, 0, 4}) EXPECT_FALSE(gears.TryEquip(boots, wrongSlot));
    EXPECT_TRUE(gears.TryEquip(boots, 2));
    // Equipping what the slot already holds counts as no change and returns false.
    EXPECT_FALSE(gears.TryEquip(boots, 2));

    Definition("Gear_SunDial").equipmentTarget = EquipmentTarget::Shared;
    EXPECT_FALSE(gears.TryEquip(Give("Gear_SunDial"), 3));
    EXPECT_FALSE(resources().GetCharacterSkins("Tovo").TryEquip(Give("Skin_Kovi_Ember"), 0));

    // An empty compatibility list means that any character may use the pose, so Tovo can take
    // Kovi's.
    Definition("Pose_Kovi_Victory").compatibleEntityIds.clear();
    EntityPoseSet& poses = resources().GetCharacterPoses("Tovo");
    EXPECT_FALSE(poses.TryEquip(boots));
    EXPECT_TRUE(poses.TryEquip(std::make_shared<EquipmentEntry>("Pose_Tovo_Victory")));
    // The second pose replaces the first, as the keys below show. Neither was given to the player,
    // so TryEquip itself does not check ownership.
    EXPECT_TRUE(poses.TryEquip(std::make_shared<EquipmentEntry>("Pose_Kovi_Victory")));
    EXPECT_THAT(Keys(resources().GetAllCharacterEquipments("Tovo")),
                ElementsAre("Gear_TailwindBoots_0", "Pose_Kovi_Victory_0"));

    // Removing an item from the inventory also takes it out of the loadout that wears it.
    inventory().RemoveItem(*boots);
    EXPECT_THAT(Keys(resources().GetAllCharacterEquipments("Tovo")), ElementsAre("Pose_Kovi_Victory_0"));
}

TEST_F(PlayerDataTest, SyncsLoadoutsFromWhatThePlayerOwns) {
    const auto talon = Give("Gear_FalconTalon");
    Give("Gear_SunDial");
    // Only the first gear survives: Gear_WardenSigil is not owned, and Gear_SunDial is owned but
    // sent to slot 7.
    resources().SyncCharacterGearSlotsTable(
        {{"Gorm", {{0, "Gear_FalconTalon"}, {1, "Gear_WardenSigil"}, {7, "Gear_SunDial"}}}});
    // The default skin is accepted although the test never gave it, while the pose with an
    // Undefined type is left out.
    resources().SyncCharacterSkinSlotsTable({{"Gorm", {{0, "Skin_Gorm_Default"}}}});
    resources().SyncCharacterPoseSetTable({{"Gorm", {{EntityPoseType::Undefined, "Pose_Gorm_Victory"}}}});

    const EquipmentList worn = resources().GetAllCharacterEquipments("Gorm");
    ASSERT_THAT(Keys(worn), ElementsAre("Gear_FalconTalon_0", "Skin_Gorm_Default_0"));
    // The loadout shares the owned object, so a later change to its level shows in both places.
    EXPECT_EQ(worn[0], talon);
}

TEST_F(PlayerDataTest, ASkinIsLockedWithItsCharacterAndTheDefaultIsWornUntilAnotherIs) {
    EXPECT_FALSE(Rules::IsCharacterLocked("Tovo"));
    // An unknown character does not count as locked.
    EXPECT_FALSE(Rules::IsCharacterLocked("Nobody"));
    EXPECT_TRUE(Rules::IsItemLocked("Skin_Kovi_Default"));
    Give<ItemEntry>("CharacterUnlockItem_Kovi");
    EXPECT_FALSE(Rules::IsItemLocked("Skin_Kovi_Default"));
    // Unlocking the character frees only its default skin; Ember has to be owned itself.
    EXPECT_TRUE(Rules::IsItemLocked("Skin_Kovi_Ember"));

    std::vector<std::string> announced;
    PlayerCharactersData::PlayerCharacterUpdateEvent().Add(
        [&](const std::string&, const std::string& skinId) { announced.push_back(skinId); });
    data().charactersData().SetPlayerCharacter("Kovi");
    EXPECT_TRUE(Rules::IsEquip("Skin_Kovi_Default", "Kovi"));
    EXPECT_TRUE(Rules::IsEquip("Pose_Kovi_Victory", "Kovi"));
    // The false turns off the fallback to the default, which shows that nothing is really in the
    // slot.
    EXPECT_EQ(Rules::GetEquippedCharacterSkinId("Kovi", false), "");

    resources().GetCharacterSkins("Kovi").TryEquip(Give("Skin_Kovi_Ember"), 0);
    data().charactersData().NotifyPlayerCharacterSkinUpdated();
    EXPECT_FALSE(Rules::IsEquip("Skin_Kovi_Default", "Kovi"));
    EXPECT_THAT(announced, ElementsAre("Skin_Kovi_Default", "Skin_Kovi_Ember"));
}

TEST_F(PlayerDataTest, AnUpgradePaysEverythingOrChangesNothing) {
    // Two rows allow two upgrades, so the maximum level is 3. The empty second row has neither a
    // price nor required items.
    Definition("Gear_SunDial")
        .SetUpgradeInfoTable({{CurrencyEntry(CurrencyType::StandardCurrency, 50), {{"MemoryCore", 2}}}, {}});
    const auto dial = Give("Gear_SunDial");
    zelts().setValue(50);
    Give<ItemEntry>("MemoryCore");
    // The currency suffices but one core of two is lacking, so the 50 must stay untouched: all
    // costs are checked before any is taken.
    EXPECT_FALSE(Rules::TryUpgrade(*dial));
    EXPECT_EQ(zelts().value(), 50);

    Give<ItemEntry>("MemoryCore");
    EXPECT_TRUE(Rules::TryUpgrade(*dial));
    EXPECT_EQ(zelts().value(), 0);
    EXPECT_FALSE(inventory().ContainsItem("MemoryCore"));

    EXPECT_TRUE(Rules::TryUpgrade(*dial)) << "an absent cost is free";
    EXPECT_FALSE(Rules::TryUpgrade(*dial));
    EXPECT_TRUE(dial->IsLevelMax());
    EXPECT_EQ(dial->level, 3);
    // Only the two successful upgrades save; refused attempts do not.
    EXPECT_EQ(saves, 2);
}

TEST_F(PlayerDataTest, JudgesWhatCanBeBought) {
    zelts().setValue(100);
    Give("Gear_SunDial");
    Give<ItemEntry>("MemoryCore");
    // The balance is 100, so 100 is affordable and 101 is not. Without a price only an in-app
    // purchase can be bought. MemoryCore stacks and may be bought again, unlike the gear already
    // owned.
    const struct {
        const char* itemId;
        std::optional<int> price;
        bool isInAppPurchase;
        bool isPurchasable;
    } cases[] = {
        {"MemoryCore", 100, false, true},     {"MemoryCore", 101, false, false}, {"MemoryCore", {}, false, false},
        {"MemoryCore", {}, true, true},       {"Gear_SunDial", 1, false, false}, {"Gear_StormCoil", 1, false, true},
        {"Skin_Kovi_Ember", 1, false, false}, {"NoSuchItem", 1, false, false},
    };
    for (const auto& [itemId, price, isInAppPurchase, isPurchasable] : cases) {
        SCOPED_TRACE(itemId);
        ShopProductEntry_Item product;
        product.item = std::make_shared<ItemEntry>(itemId);
        product.isInAppPurchase = isInAppPurchase;
        if (price) product.price.emplace(CurrencyType::StandardCurrency, *price);
        EXPECT_EQ(product.IsPurchasable(), isPurchasable);
        // The product's own answer and the shared rule must agree.
        EXPECT_EQ(Rules::IsPurchasable(product), isPurchasable);
    }
}

TEST_F(PlayerDataTest, LevelRewardsAreClaimedInOrder) {
    const auto& entries = RewardResources::expRewardTable()->expRewards;
    resources().SetClaimedExpRewardCount(3);
    // Every level costs 10, so 39 points are level 4. The next unclaimed reward, index 3, needs
    // level 5.
    PlayerProgressionResources::SetPlayerLevelProgressionDefinition({{0, 10}});
    data().playerProgression().SetExp(39);
    EXPECT_FALSE(Rules::HasClaimableExpReward());

    // 50 points make level 6, which unlocks indexes 0 to 4. Only index 3 is claimable, because
    // index 4 has to wait for it.
    data().playerProgression().AddExp(11);
    EXPECT_TRUE(Rules::HasClaimableExpReward());
    for (int index = 0; index < 6; ++index) {
        EXPECT_EQ(Rules::IsClaimed(*entries[index]), index < 3);
        EXPECT_EQ(Rules::IsClaimable(*entries[index]), index == 3);
        EXPECT_EQ(Rules::IsUnlocked(*entries[index]), index < 5);
    }
    // Rewards are recognised by identity within the table, so an equal copy is not claimed.
    EXPECT_FALSE(Rules::IsClaimed(ExpRewardEntry(*entries[0])));
}

TEST_F(PlayerDataTest, ALootBoxGrantsCopiesOfItsRewardsAndGoes) {
    const auto offered = std::make_shared<EquipmentEntry>("Gear_SunDial", 2);
    const auto box = Give<LootBoxEntry>("MemoryCore", 3);
    // The rewards are attached after Give, through the same object that is then committed.
    box->rewards = {std::make_shared<RewardEntry_Item>(offered, 1),
                    std::make_shared<RewardEntry_Currency>(CurrencyType::StandardCurrency, 70),
                    std::make_shared<RewardEntry>(RewardType::PlayerExp, 40)};
    GameRewardExtensions::CommitLootBox(*box);

    // Only the granted gear is left: the box is gone although 3 were given.
    ASSERT_EQ(inventory().entries().size(), 1u);
    auto& owned = dynamic_cast<EquipmentEntry&>(*inventory().entries()[0]->item);
    // Upgrading the owned gear must not reach the offered one, or the reward would change for the
    // next player of the same box.
    owned.Upgrade();
    EXPECT_EQ(owned.level, 3);
    EXPECT_EQ(offered->level, 2);
    EXPECT_EQ(zelts().value(), 70);
    EXPECT_EQ(data().playerProgression().playerExp(), 40);
    EXPECT_EQ(saves, 4);
}

}  // namespace
}  // namespace kestrelfall
