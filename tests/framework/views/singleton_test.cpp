/*
 * Checks how instance() finds, creates or fails to find the single object of a type, with four
 * small types that differ in base class and in whether they name a template. A type without a
 * template is looked up among the existing objects, while one with a template can also be made on
 * demand. Loading a scene twice shows which objects last and which go with their scene.
 */
#include "framework/views/singleton.h"

#include "engine/core/data_error.h"
#include "framework/views/ui_singletons.h"
#include "support/test_world.h"

namespace kestrelfall {
namespace {

// Stays across scene loads, because OnCreate calls KeepUnlessDuplicate. The flag keeps that call's
// result, so it is true on the instance that was kept.
class LastingService : public Singleton<LastingService> {
public:
    static constexpr SingletonPrefab kSingletonPrefab{"Services/Lasting"};
    bool hasStarted = false;
    void OnCreate() override { hasStarted = KeepUnlessDuplicate(); }
};
ENGINE_TYPE(LastingService, engine::Component) {}

// Names no template and makes no attempt to stay: instance() gives null while no scene holds one,
// and the object ends with its scene.
class SceneService : public Singleton<SceneService> {};
ENGINE_TYPE(SceneService, engine::Component) {}

class LoneScreen : public UIViewSingleton<LoneScreen> {};
ENGINE_TYPE(LoneScreen, UIViewController) {}

class LonePrompt : public UIMessageBoxSingleton<LonePrompt> {
public:
    static constexpr SingletonPrefab kSingletonPrefab{"Services/LonePrompt"};
};
ENGINE_TYPE(LonePrompt, UIMessageBox) {}

using SingletonTest = support::WorldTest;

TEST_F(SingletonTest, TheFirstOfALastingServiceOutlivesScenesAndItsDuplicates) {
    world.AddFile("scenes/Yard.json", R"({"children": {
        "First": {"LastingService": {}}, "Second": {"LastingService": {}}, "Local": {"SceneService": {}}}})");
    EXPECT_EQ(SceneService::instance(), nullptr);
    world.LoadScene("Yard");
    // Held as references rather than plain pointers, since the local service is destroyed by the
    // next load and the test asks whether it is gone.
    const engine::Ref lasting = LastingService::instance();
    const engine::Ref local = SceneService::instance();
    EXPECT_EQ(lasting->node().name, "First");

    world.LoadScene("Yard");
    world.Step();
    // The second load brought two more copies, and by now both are gone, leaving the original.
    EXPECT_THAT(engine::FindAllInScenes<LastingService>(), testing::ElementsAre(lasting.get()));
    EXPECT_FALSE(local);
    EXPECT_NE(SceneService::instance(), nullptr);
}

TEST_F(SingletonTest, AMissingTemplateIsAnErrorAndIsTriedAgain) {
    EXPECT_EQ(LastingService::instance(), nullptr);
    EXPECT_THAT(world.log.TakeErrors(), testing::SizeIs(1));

    world.AddFile("resources/Services/Lasting.json", R"({"LastingService": {}})");
    // The earlier failure is not remembered: once the template exists, the next call creates the
    // object and later calls return it.
    ASSERT_NE(LastingService::instance(), nullptr);
    EXPECT_TRUE(LastingService::instance()->hasStarted);
    EXPECT_THAT(engine::FindAllInScenes<LastingService>(), testing::SizeIs(1));
}

TEST_F(SingletonTest, AHiddenScreenIsFoundOnceItHasBeenShownAndABoxIsMadeFromItsTemplate) {
    constexpr auto kScreen =
        R"({"active": false, "LoneScreen": {"hasTransitionIn": false, "hasTransitionOut": false}})";
    auto& first = *world.Spawn(kScreen).Get<LoneScreen>();
    auto& second = *world.Spawn(kScreen).Get<LoneScreen>();
    EXPECT_EQ(LoneScreen::instance(), nullptr);
    // A screen spawned inactive becomes known when first shown. The second one does not displace
    // the first, though it is shown later.
    first.Show();
    second.Show();
    EXPECT_EQ(LoneScreen::instance(), &first);

    // Unlike the lasting service, which logs an error and returns null, a message box without its
    // template throws.
    EXPECT_THROW(LonePrompt::instance(), engine::DataError);
    world.AddFile("resources/Services/LonePrompt.json", R"({"LonePrompt": {}})");
    const engine::Ref prompt = LonePrompt::instance();
    EXPECT_EQ(LonePrompt::instance(), prompt.get());
    EXPECT_THAT(engine::FindAllInScenes<LonePrompt>(), testing::ElementsAre(prompt.get()));
}

}  // namespace
}  // namespace kestrelfall
