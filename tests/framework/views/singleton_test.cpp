#include "framework/views/singleton.h"

#include "support/test_world.h"

namespace kestrelfall {
namespace {

class LastingService : public Singleton<LastingService> {
public:
    static constexpr SingletonPrefab kSingletonPrefab{"Services/Lasting"};
    bool hasStarted = false;
    void OnCreate() override { hasStarted = KeepUnlessDuplicate(); }
};
ENGINE_TYPE(LastingService, engine::Component) {}

class SceneService : public Singleton<SceneService> {};
ENGINE_TYPE(SceneService, engine::Component) {}

using SingletonTest = support::WorldTest;

TEST_F(SingletonTest, TheFirstOfALastingServiceOutlivesScenesAndItsDuplicates) {
    world.AddFile("scenes/Yard.json", R"({"children": {
        "First": {"LastingService": {}}, "Second": {"LastingService": {}}, "Local": {"SceneService": {}}}})");
    EXPECT_EQ(SceneService::instance(), nullptr);
    world.LoadScene("Yard");
    const engine::Ref lasting = LastingService::instance();
    const engine::Ref local = SceneService::instance();
    EXPECT_EQ(lasting->node().name, "First");

    world.LoadScene("Yard");
    world.Step();
    EXPECT_THAT(engine::FindAllInScenes<LastingService>(), testing::ElementsAre(lasting.get()));
    EXPECT_FALSE(local);
    EXPECT_NE(SceneService::instance(), nullptr);
}

TEST_F(SingletonTest, AMissingTemplateIsAnErrorAndIsTriedAgain) {
    EXPECT_EQ(LastingService::instance(), nullptr);
    EXPECT_THAT(world.log.TakeErrors(), testing::SizeIs(1));

    world.AddFile("resources/Services/Lasting.json", R"({"LastingService": {}})");
    ASSERT_NE(LastingService::instance(), nullptr);
    EXPECT_TRUE(LastingService::instance()->hasStarted);
    EXPECT_THAT(engine::FindAllInScenes<LastingService>(), testing::SizeIs(1));
}

}  // namespace
}  // namespace kestrelfall
