/*
 * Checks how versions are compared and shown, how settings reach the store link, and how assets
 * are looked up by key and type or loaded by address. Assets that a test needs are added as JSON
 * files before anything refers to them.
 */
#include "framework/services/application_info.h"

#include "engine/scene/assets.h"
#include "framework/services/asset_tables.h"
#include "framework/services/prefab_spawner.h"
#include "support/test_world.h"

namespace kestrelfall {
namespace {

using ApplicationInfoTest = support::WorldTest;

TEST_F(ApplicationInfoTest, VersionsCompareByTheirNumbers) {
    // Parts compare as numbers, so 92 comes before 100. Missing parts count as 0, which makes
    // "1.0" equal to "1". A part that isn't a number is left out, not read as 0: "2.a.1" becomes
    // 2.1, whereas 2.0.1 would be less.
    const struct {
        const char *first, *second;
        int order;
    } cases[] = {{"0.9.92", "0.9.100", -1}, {"1.0", "1", 0}, {"1.0.1", "1", 1}, {"2.a.1", "2.1", 0}, {"", "x", 0}};
    for (const auto& [first, second, order] : cases)
        EXPECT_EQ(VersionUtility::CompareVersion(first, second), order) << first;
}

TEST_F(ApplicationInfoTest, TheVersionTextAndStoreLinkFollowTheirSettings) {
    ApplicationInfo::IsDebug() = true;
    EXPECT_EQ(world.Add<ApplicationVersionInfoComponent>().GetFormattedVersionInfoString(), "0.9.92 (103) (DEBUG)");
    // The world is started again with the setting overridden, and the link must carry the new id.
    world.Restart({.settings = {"StoreSettings.androidStoreId=org.other"}});
    EXPECT_EQ(ApplicationInfo::GooglePlayStoreUrl(), "market://details?id=org.other");
}

TEST_F(ApplicationInfoTest, ADictionaryHandsOutAssetsAndTemplatesOfTheRightKind) {
    world.AddFile("resources/Spark.json", R"({"AutoRecycle": {}})");
    world.AddFile(
        "resources/Table.json",
        R"({"$type": "AssetDictionary", "assets": {"spark": "@Spark", "stores": "@Core/StoreSettings", "none": null}})");
    const auto& table = *engine::assets::Load<AssetDictionary>("Table");
    // One entry answers to two types: the template's node, and a component on that node.
    EXPECT_TRUE(table.TryGetValue<engine::Node>("spark"));
    EXPECT_TRUE(table.TryGetValue<AutoRecycle>("spark"));
    EXPECT_TRUE(table.TryGetValue<StoreSettings>("stores"));
    // A value of another type, a null entry and an unknown key all look the same to the caller,
    // who just gets null.
    for (const char* key : {"spark", "none", "missing"}) EXPECT_FALSE(table.TryGetValue<StoreSettings>(key)) << key;
}

TEST_F(ApplicationInfoTest, TheRemoteAssetShowsAgainOnceItsLabelIsFetched) {
    world.AddFile("resources/Remote/Crate.json", R"({"PrefabSpawner": {}})");
    world.Spawn(R"({"RemoteAssetLoadTest": {"remoteAsset1": "Remote/Crate", "labelReference": "Remote"}})");
    world.Step();
    EXPECT_EQ(engine::FindAllInScenes<PrefabSpawner>().size(), 1);
    world.Step();
    // The first copy comes from the address, the second a frame later from the label. It stands
    // one unit up, which tells the two apart.
    EXPECT_EQ(engine::FindAllInScenes<PrefabSpawner>().at(1)->node().position(), engine::kUp);
}

}  // namespace
}  // namespace kestrelfall
