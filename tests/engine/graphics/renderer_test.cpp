/*
 * Takes pictures without a display and inspects the resulting draw queue and merged scenery. The
 * fixture repeats the steps of a picture: rebuild stale scenery, gather what the camera's frustum
 * holds, then sort. On top of that the tests check materials, visibility, draw order, particle
 * effects, trails and allocations. World time advances only through Run and Step, separately from
 * the taking of pictures.
 */
#include "engine/graphics/camera.h"
#include "engine/graphics/line_renderer.h"
#include "engine/graphics/mesh_renderer.h"
#include "engine/graphics/particle_system.h"
#include "engine/graphics/render_list.h"
#include "support/allocations.h"
#include "support/test_world.h"

namespace engine {
namespace {

constexpr Color kRed{1.0f, 0.0f, 0.0f};

class RendererTest : public testing::Test {
protected:
    /// Does a display's part, from the origin along +Z.
    void TakePicture() {
        // Scenery is rebuilt before the picture begins and kept in the fixture otherwise, so a
        // test can tell from it what is merged at the moment. The queue starts afresh each time.
        RenderList& list = RenderList::Get();
        if (list.isSceneryStale()) scenery = list.BuildScenery();
        list.BeginPicture();
        queue.Reset({});
        list.Gather(queue, Frustum(camera.projectionMatrix() * camera.viewMatrix()), LayerMask::All());
        queue.Sort();
        list.EndPicture();
    }

    // Particles are emitted here because a viewer is present; the headless test at the end has
    // none. The world has to be declared before the camera, which is made from it.
    support::TestWorld world{{}, support::Viewer::Present};
    Camera& camera = world.Add<Camera>();
    DrawQueue queue;
    Scenery scenery;
};

TEST_F(RendererTest, OwnMaterialsLeaveTheSharedOnesAloneAndCanBePutAside) {
    Node& original = world.Spawn(R"({"MeshRenderer": {"material": {"rim": 0.5}}})");
    Renderer& other = *Instantiate(original).Get<Renderer>();
    Renderer& renderer = *original.Get<Renderer>();

    // Asking for material() gives this renderer a copy of its own, which keeps the rim of 0.5
    // while the clone's shared material stays without a flash.
    renderer.material().SetColor("_FlashColor", kRed);
    EXPECT_EQ(renderer.material().GetFloat("_Rim"), 0.5f);
    EXPECT_EQ(other.sharedMaterials().at(0)->flash.a, 0.0f);

    // The own materials are held here while the shared ones take their place, so putting them back
    // restores the red flash.
    const auto putAside = renderer.materials();
    renderer.setSharedMaterials(other.sharedMaterials());
    EXPECT_EQ(renderer.material().flash.a, 0.0f);
    renderer.setSharedMaterials(putAside);
    EXPECT_EQ(renderer.material().flash, kRed);
}

TEST_F(RendererTest, AModelPaintsHidesAndAnswersForItsPieces) {
    Node& figure =
        world.Spawn(R"({"position": [0, 0, -20], "ModelRenderer": {"material": {"colors": {"cloth": "#00ff00"}}},
        "children": {"Arm": {"MeshRenderer": {"mesh": {"box": 1, "paint": "cloth"}}}}})");
    ModelRenderer& model = *figure.Get<ModelRenderer>();
    int appearances = 0;
    model.BecameVisibleEvent.Add([&] { ++appearances; });

    // The figure starts behind the camera, which looks along +Z.
    TakePicture();
    EXPECT_FALSE(model.isVisible());
    figure.setPosition({0, 0, 5});
    TakePicture();
    // A second picture in the same place must not raise the event again.
    TakePicture();
    EXPECT_TRUE(model.isVisible());
    EXPECT_EQ(appearances, 1);
    EXPECT_EQ(queue.vertices()[0].color, (Color32{0, 255, 0}));

    model.material().flash = kRed;
    TakePicture();
    EXPECT_EQ(queue.vertices()[0].extra.r, 255);

    // The arm's own renderer stays enabled, yet disabling the model hides it.
    model.setEnabled(false);
    TakePicture();
    EXPECT_TRUE(queue.items().empty());
}

TEST_F(RendererTest, SceneryIsMergedUntilItChanges) {
    const std::function<void(MeshRenderer&)> changes[] = {
        [](MeshRenderer& prop) { prop.node().parent()->setPosition({0, 0, 6}); },
        [](MeshRenderer& prop) { prop.material().color = kRed; },
        [](MeshRenderer& prop) { prop.setColor(kRed); },
        [](MeshRenderer& prop) { prop.setEnabled(false), prop.setEnabled(true); },
    };
    for (const auto& change : changes) {
        Node& map =
            world.Spawn(R"({"StaticScenery": {}, "children": {"Crate": {"MeshRenderer": {"mesh": {"box": 1}}}}})");
        map.setPosition({0, 0, 5});
        TakePicture();
        // A box has 6 faces of 2 triangles with 3 indices each, 36 in all. They are found either
        // in the scenery or in the queue, not in both.
        EXPECT_EQ(scenery.indices.size(), 36u);
        EXPECT_TRUE(queue.items().empty());

        // The crate is the only prop, so once it changes the scenery is empty and the crate is
        // drawn through the queue.
        change(*map.GetInChildren<MeshRenderer>());
        TakePicture();
        EXPECT_TRUE(scenery.indices.empty());
        EXPECT_EQ(queue.indices().size(), 36u);
        map.DestroyNow();
    }
}

TEST_F(RendererTest, BlendedThingsFollowTheOpaqueOnesByOrderAndThenFromTheBack) {
    world.Spawn(R"({"children": {
        "Last": {"position": [0, 0, 9], "MeshRenderer": {"mesh": {"box": 1}, "material": {"blending": "Alpha"}, "sortOrder": 1}},
        "Near": {"position": [0, 0, 3], "MeshRenderer": {"mesh": {"box": 1}, "material": {"blending": "Alpha"}}},
        "Far": {"position": [0, 0, 7], "MeshRenderer": {"mesh": {"box": 1}, "material": {"blending": "Additive"}}},
        "Solid": {"position": [0, 0, 5], "MeshRenderer": {"mesh": {"box": 1}}}}})");
    TakePicture();
    std::vector<float> depths;
    for (const auto& item : queue.items())
        depths.push_back(queue.vertices()[queue.indices()[item.firstIndex]].position.z);
    // The solid box comes first. Sort order 0 follows from the back, 7 before 3, with both kinds
    // of blending in one sequence, and order 1 comes last although it is farthest. A box's first
    // vertex lies half a unit from its centre, hence the tolerance of 0.6.
    EXPECT_THAT(depths, testing::Pointwise(testing::FloatNear(0.6f), {5.0f, 7.0f, 3.0f, 9.0f}));
}

// A burst of 10 that is gone after a second, with a child that starts 0.25 seconds late and emits
// 20 a second up to its limit of 30.
constexpr std::string_view kEffect = R"({"ParticleSystem": {"duration": 0.5, "burst": 10, "lifetime": 1},
    "children": {"Smoke": {"ParticleSystem": {"delay": 0.25, "rate": 20, "loop": true, "lifetime": 9, "maxParticles": 30}}}})";

TEST_F(RendererTest, AnEffectPlaysAndStopsAsAWhole) {
    Node& effect = world.Spawn(kEffect);
    ParticleSystem& flash = *effect.Get<ParticleSystem>();
    ParticleSystem& smoke = *effect.Find("Smoke")->Get<ParticleSystem>();
    effect.setPosition({0, 0, 50});  // As a pool does: after it was enabled.

    world.Run(0.75f);
    EXPECT_EQ(flash.particleCount(), 10);
    EXPECT_THAT(flash.bounds().center(), support::IsNear(Vec3(0, 0, 50)));
    // The smoke has emitted for 0.75 - 0.25 = 0.5 seconds, which at 20 a second makes 10.
    EXPECT_NEAR(smoke.particleCount(), 10, 1);
    world.Run(2.0f);
    EXPECT_FALSE(flash.isPlaying());
    // By now 2.5 seconds would have made 50, but the limit holds it at 30, and with a lifetime of
    // 9 none has died.
    EXPECT_EQ(smoke.particleCount(), 30);

    flash.Restart();
    // After Simulate the world's time no longer moves the effect. Both systems stand at 0.1
    // seconds: the burst outlasts its lifetime of 1, and the smoke is still within its delay.
    flash.Simulate(0.1f);
    world.Run(2.0f);
    EXPECT_EQ(flash.particleCount(), 10) << "it is stepped by hand now";
    EXPECT_EQ(smoke.particleCount(), 0);

    flash.Play();
    flash.Stop();
    // Longer than the burst's lifetime, so its particles have run out too.
    world.Run(1.1f);
    EXPECT_FALSE(flash.isPlaying() || smoke.isPlaying());
}

TEST_F(RendererTest, ATrailFollowsItsNodeAndFadesAway) {
    TrailRenderer& trail =
        *world.Spawn(R"({"TrailRenderer": {"time": 0.5, "startWidth": 0, "endWidth": 0}})").Get<TrailRenderer>();
    for (int frame = 1; frame <= 60; ++frame) {
        trail.node().setPosition({frame, 0, 0});
        world.Step();
    }
    // Half a second is 30 steps at one unit each, so the tail is at 60 - 30 = 30. With widths of 0
    // the bounds are the bare path.
    EXPECT_NEAR(trail.bounds().min.x, 30.0f, 0.01f);
    EXPECT_EQ(trail.bounds().max.x, 60.0f);
    world.Run(1.0f);
    EXPECT_EQ(trail.bounds().size(), Vec3());
}

TEST_F(RendererTest, ASteadyPictureAllocatesNothing) {
    world.Spawn(kEffect).setPosition({0, 0, 5});
    world.Spawn(
        R"({"position": [0, 0, 5], "MeshRenderer": {"mesh": {"sphere": 1}}, "LineRenderer": {"useWorldSpace": false}})");
    // Long enough for the burst to die and the smoke to reach its limit at 1.75 seconds, after
    // which the particle count is steady. The two pictures come before the counter so that
    // first-time allocations are not counted.
    world.Run(3.0f);
    for (int picture = 0; picture < 2; ++picture) TakePicture();

    const support::AllocationCounter allocations;
    world.Step();
    TakePicture();
    EXPECT_EQ(allocations.count(), 0u);
}

TEST(HeadlessEffectTest, KeepsTimeAndEmitsNothing) {
    support::TestWorld world;
    ParticleSystem& effect = *world.Spawn(kEffect).Get<ParticleSystem>();
    world.Run(0.4f);
    EXPECT_TRUE(effect.isPlaying());
    // The burst of 10 is due by now, but nobody is there to see it. The duration of 0.5 still runs
    // out between the two checks.
    EXPECT_EQ(effect.particleCount(), 0);
    EXPECT_FALSE(effect.isVisible());
    world.Run(0.2f);
    EXPECT_FALSE(effect.isPlaying());
}

}  // namespace
}  // namespace engine
