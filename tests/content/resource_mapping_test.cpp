/*
 * Checks how backend resources, each an id, a type and a quantity, are written into the local
 * player data, and how reported changes turn back into rewards. Sync sends one resource through
 * the linker; when a value depends on a second one, the linker reads that from the cache through
 * the HeldQuantity hook.
 */
#include <gmock/gmock.h>

#include <map>

#include "content/playerdata/game_data.h"
#include "content/playerdata/level_progression.h"
#include "content/resources/player_resources_game_data_map.h"
#include "content/resources/resource_rules.h"
#include "player_data_fixture.h"

namespace kestrelfall {
namespace {

/// The backend's cache, as the mapping reads it.
class ResourceMappingTest : public PlayerDataTest {
protected:
    ResourceMappingTest() {
        // Uses find rather than the index operator, so asking for an unknown id returns 0 without
        // adding it to the cache.
        RAL::HeldQuantity() = [this](std::string_view id) {
            const auto found = cache.find(std::string(id));
            return found == cache.end() ? 0 : found->second;
        };
    }
    // The hook is shared state and captures this fixture, so it has to be cleared before the cache
    // is destroyed.
    ~ResourceMappingTest() override { RAL::HeldQuantity() = nullptr; }

    static void Sync(std::string id, PlayerResourceType type, int quantity) {
        PlayerResourcesGameDataLinker::SyncPlayerResourcesToGameData(ResourceEntry{std::move(id), type, quantity});
    }

    std::map<std::string, int> cache;
};

TEST_F(ResourceMappingTest, EachKindOfResourceLandsInItsPlaceOfTheLocalData) {
    const auto gear = Give("Gear_StormCoil");
    Give<ItemEntry>("GearComponent", 3);

    // Quantities are absolute, not added to what is held. Their meaning depends on the type: an
    // amount for currency, a level for gear.
    Sync("Zelts", PlayerResourceType::Currency, 1234);
    Sync("CharacterUnlockItem_Kovi", PlayerResourceType::Hero, 5);  // Held once, whatever the backend counts.
    // Zero means no longer held, so the 3 given above disappear.
    Sync("GearComponent", PlayerResourceType::Progression, 0);
    Sync("MemoryCore", PlayerResourceType::Progression, 0);  // Not held: nothing to remove, nothing added.
    Sync("Gear_StormCoil", PlayerResourceType::Gear, 3);
    Sync("Gear_SunDial", PlayerResourceType::Gear, 2);
    Sync("ExpRewardClaimCount", PlayerResourceType::Progression, 4);
    Sync("MatchCount_Win", PlayerResourceType::Statistic, 7);
    // An unknown id is ignored and must not disturb the 1234 Zelts checked next.
    Sync("NoSuchResource", PlayerResourceType::Currency, 99);

    EXPECT_EQ(zelts().value(), 1234);
    EXPECT_EQ(inventory().GetQuantityById("CharacterUnlockItem_Kovi"), 1);
    EXPECT_FALSE(inventory().ContainsItem("GearComponent"));
    EXPECT_FALSE(inventory().ContainsItem("MemoryCore"));
    // The entry must not be replaced, because loadouts hold the same object and would keep the old
    // level.
    EXPECT_EQ(gear->level, 3) << "the same entry, in place";
    const auto sunDial = inventory().GetItemById("Gear_SunDial");
    ASSERT_TRUE(sunDial);
    // Gear not yet owned is added at the level the backend reports.
    EXPECT_EQ(std::dynamic_pointer_cast<EquipmentEntry>(sunDial->item)->level, 2);
    EXPECT_EQ(resources().claimedExpRewardCount(), 4);
    EXPECT_EQ(data().playerStatistics().gameMatchRecord().matchCount_Win(), 7);
}

TEST_F(ResourceMappingTest, ExperienceIsTheLevelsThresholdPlusWhatIsWithinIt) {
    const LevelProgressionDefinition& curve = PlayerProgressionResources::levelCurve();
    // Level and experience arrive separately, so each sync takes the other half from the cache. It
    // must be filled first, or the total would be built on 0.
    cache["PlayerLevel"] = 2;
    Sync("PlayerExp", PlayerResourceType::Progression, 40);
    EXPECT_EQ(data().playerProgression().playerExp(), curve.GetExpToLevel(2) + 40);
    cache["PlayerExp"] = 40;
    Sync("PlayerLevel", PlayerResourceType::Progression, 5);
    EXPECT_EQ(data().playerProgression().playerExp(), curve.GetExpToLevel(5) + 40);
}

TEST_F(ResourceMappingTest, AGainThatCompletesALevelIsEarnedWholeThoughTheExperienceWithinTheLevelFalls) {
    // What the backend tells of a match that pays 20 to a player 10 short of level 2: the level, then what is left.
    const LevelProgressionDefinition& curve = PlayerProgressionResources::levelCurve();
    // With a threshold of 100 this is 90. The gain of 20 fills the last 10 and leaves 10 in level
    // 2, so the experience is reported as falling by 80.
    const int start = curve.GetExpToLevel(2) - 10;
    const struct {
        const char* id;
        int original, adjustment, final;
    } told[] = {{"PlayerLevel", 1, 1, 2}, {"PlayerExp", start, 10 - start, 10}, {"Zelts", 3000, 60, 3060}};
    std::map<std::string, int> earned;
    for (const auto& each : told) {
        const ResourceAdjustment adjustment =
            PlayerResourcesRewardConverter::Earned(each.id, each.original, each.adjustment, each.final);
        // The level change is booked under PlayerExp too, so both parts meet in one sum. In the
        // example the level has to count for 100, since 100 - 80 = 20.
        earned[adjustment.ResourceId] += adjustment.Adjustment;
    }
    EXPECT_EQ(earned, (std::map<std::string, int>{{"PlayerExp", 20}, {"Zelts", 60}}));
    // The summed gain becomes a single reward, with no separate one for the level.
    const auto reward = PlayerResourcesRewardConverter::Convert(
        ResourceAdjustment{"PlayerExp", PlayerResourceType::Progression, earned["PlayerExp"]});
    ASSERT_TRUE(reward);
    EXPECT_EQ(reward->rewardType, RewardType::PlayerExp);
    EXPECT_EQ(reward->quantity, 20);
}

TEST_F(ResourceMappingTest, AFullSyncWithResetStartsFromNothing) {
    Give("Gear_StormCoil");
    zelts().setValue(50);
    const std::vector<ResourceEntry> none;
    // The list is empty rather than null, so whatever disappears is the work of the reset flag and
    // not of an entry.
    PlayerResourcesGameDataLinker::SyncPlayerResourcesToGameData(&none, true);
    EXPECT_TRUE(inventory().entries().empty());
    EXPECT_EQ(zelts().value(), 0);
}

}  // namespace
}  // namespace kestrelfall
