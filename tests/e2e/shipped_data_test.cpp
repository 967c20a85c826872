#include "engine/scene/assets.h"
#include "support/test_world.h"

namespace {

TEST(ShippedDataTest, EveryFileLoads) {
    const support::TestWorld world;
    engine::assets::LoadEverything();
}

}  // namespace
