/*
 * Runs small visual components for a set time and checks what they leave on a sprite, a material
 * or a node. The components are spawned from data, and the times are picked just before and just
 * after the moment of change. A mover that covers one unit a second serves as a clock, since its x
 * tells how far its clip has played.
 */
#include "engine/core/clock.h"
#include "engine/graphics/mesh_renderer.h"
#include "engine/graphics/sprite_renderer.h"
#include "engine/graphics/texture.h"
#include "engine/scene/assets.h"
#include "framework/helpers/surface_animation.h"
#include "support/test_world.h"

namespace kestrelfall {
namespace {

using engine::Node;
using engine::Ref;
using engine::Texture;
using support::IsNear;

class EffectComponentsTest : public support::WorldTest {
protected:
    static Texture* NewTexture() { return &engine::assets::Create<Texture>(); }

    /// A node whose clip moves it from x = 0 to 2 in two seconds.
    Node& SpawnMover(std::string_view aid) {
        // `aid` is pasted in as further members of the object, so it must be written without
        // enclosing braces.
        return world.Spawn(R"({"AnimationPlayer": {"clip": {"$type": "AnimationClip",
            "tracks": {".": {"position": [[0, [0, 0, 0]], [2, [2, 0, 0], "Linear"]]}}}}, )" +
                           std::string(aid) + "}");
    }
};

TEST_F(EffectComponentsTest, AFlipBookSkipsFramesAndWrapsOrStops) {
    for (const bool loop : {true, false}) {
        auto& book =
            *world
                 .Spawn(
                     R"({"SpriteRenderer": {}, "SimpleSpriteAnimator": {"targetSpriteRenderer": ".", "frameRate": 4}})")
                 .Get<SimpleSpriteAnimator>();
        book.loop = loop;
        book.frames = {NewTexture(), NewTexture(), NewTexture(), NewTexture(), NewTexture()};
        // The times add up, at 0.25 seconds a frame. Exactly 0.25 still shows frame 0, 0.875 shows
        // frame 3, and 1.375 is past the fifth frame: a loop is back at 0, while a single run
        // stays on 4.
        for (const auto& [seconds, frame] :
             {std::pair(0.25f, 0), std::pair(0.625f, 3), std::pair(0.5f, loop ? 0 : 4)}) {
            // One long step instead of many short ones, so frames really have to be skipped.
            world.engine().Step(seconds);
            EXPECT_EQ(book.targetSpriteRenderer->sprite.get(), book.frames[frame].get()) << seconds;
        }
    }
}

TEST_F(EffectComponentsTest, ATextureScrollsAndCrossFades) {
    auto& renderer = *world.Spawn(R"({"MeshRenderer": {}, "TextureOffsetScroller": {"scrollSpeed": [-0.25, 1.5]}})")
                          .Get<engine::MeshRenderer>();
    engine::Material& material = renderer.material();
    world.Run(1.0f);
    // Whole turns are taken off, so 1.5 becomes 0.5, and the sign is kept.
    EXPECT_THAT(material.textureOffset, IsNear(engine::Vec2(-0.25f, 0.5f)));

    Texture* const before = NewTexture();
    Texture* const after = NewTexture();
    material.texture = before;
    renderer.Start(RendererHelper::Crossfade(renderer, after, 1.0f));
    // The fade refuses a material whose blend holds no value. Taking the error out of the log
    // keeps it from failing the test.
    EXPECT_THAT(world.log.TakeErrors(), testing::SizeIs(1));
    material.blend = 0.0f;
    renderer.Start(RendererHelper::Crossfade(renderer, after, 1.0f));
    world.Run(0.5f);
    EXPECT_NEAR(*material.blend, 0.5f, 0.02f);
    world.Run(0.6f);
    // At the end the textures have changed places, so a blend of 0 shows the new one.
    EXPECT_TRUE(material.texture == after && material.secondTexture == before && material.blend == 0.0f);
}

TEST_F(EffectComponentsTest, AidsStartAClipLateEndItsNodeAndPlayItWhilePaused) {
    const Ref<Node> late =
        SpawnMover(R"("AnimationTimeModifier": {"initialSampleTime": 1}, "DestroyObjectOnAnimationEnd": {})");
    world.Run(0.5f);
    // Started at 1, the clip stands at 1.5 after half a second. After 1.1 seconds it is past its
    // end at 2, and the node is gone.
    EXPECT_NEAR(late->position().x, 1.5f, 0.02f);
    world.Run(0.6f);
    EXPECT_FALSE(late);

    engine::Clock::setTimeScale(0.0f);
    const Node& unscaled = SpawnMover(R"("TimeScaleIgnoreAnimationController": {})");
    world.Run(0.5f);
    EXPECT_NEAR(unscaled.position().x, 0.5f, 0.02f);
}

TEST_F(EffectComponentsTest, EffectsTidyUpAfterThemselves) {
    const Ref<Node> burst = world.Spawn(R"({"ParticleSystem": {"duration": 0.5}, "AutoDestroyParticleSystem": {},
        "ClearTrailOnEnable": {}, "children": {"Flash": {"DeactivateOnDisable": {}}}})");
    burst->SetActive(false);
    burst->SetActive(true);
    // The child switched itself off along with its parent and must stay off when the parent
    // returns.
    EXPECT_FALSE(burst->Find("Flash")->activeSelf());
    world.Run(0.4f);
    EXPECT_TRUE(burst);
    world.Run(0.2f);
    EXPECT_FALSE(burst);
}

}  // namespace
}  // namespace kestrelfall
