#include "engine/scene/assets.h"
#include "support/test_world.h"

namespace {

TEST(ShippedDataTest, EveryFileLoads) {
    const support::TestWorld world;
    engine::assets::LoadEverything();
}

// As when a signal arrives during the first load: the last hooks must not count on the first-frame ones.
TEST(ShippedDataTest, EverySceneCanBeLeftBeforeItsFirstFrame) {
    support::TestWorld world;
    for (const auto& file : std::filesystem::directory_iterator(engine::assets::ShippedFolder() / "scenes")) {
        world.LoadScene(file.path().stem().string());
        world.Restart();
        EXPECT_THAT(world.log.TakeErrors(), testing::IsEmpty()) << file.path().stem();
    }
}

}  // namespace
