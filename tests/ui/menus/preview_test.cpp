/*
 * Checks how preview panels put a character's model on show, either in a render cubicle filmed
 * into a texture or inside a cutscene that animates it. LoadEntity drives this: it settles entity
 * and skin, spawns the model, and places it in the panel's cubicle or in the cutscene's holder.
 * Hiding and showing the panel's node then switches the cubicle off and on, or restarts the
 * cutscene. The last test leaves the panels out and binds a model to a cutscene directly, to
 * follow how its pose blends back.
 */
#include "content/resources/equipment_definition.h"
#include "engine/animation/timeline_player.h"
#include "engine/graphics/camera.h"
#include "engine/graphics/texture.h"
#include "engine/widgets/image.h"
#include "entities/presentation/entity_model.h"
#include "framework/services/object_pool.h"
#include "support/test_world.h"
#include "ui/menus/entity_preview_panel_controller.h"

namespace kestrelfall {
namespace {

using namespace engine;

/// A panel that films its model into a texture, in a space of its own, as the character screens do.
class PreviewTest : public support::WorldTest {
protected:
    // Goes from what is needed to what needs it: the cubicle prefab, the pool for the models, the
    // space that makes cubicles from the prefab, then the panel. The panel's JSON names no space,
    // so the panel has to find this one itself. The picture starts inactive, so a test can see
    // that loading turns it on.
    PreviewTest() {
        world.AddFile("resources/Test/Cubicle.json", R"({
            "ObjectRenderCubicle_RenderTexture": {"container": "Model", "renderCamera": "Eye",
                                                 "renderTextureSettings": {"width": 128, "height": 64, "depth": 24,
                                                                           "format": "RGB565"}},
            "children": {"Model": {}, "Eye": {"position": [0, 1, -4], "Camera": {}}}})");
        world.Spawn(R"({"ObjectPool": {}})");
        space = world.Spawn(R"({"ObjectRenderSpace": {"cubiclePrefab": "@Test/Cubicle"}})").Get<ObjectRenderSpace>();
        panel =
            world
                .Spawn(
                    R"({"EntityPreviewPanelController_UI": {"content": "Content", "previewImageDisplay": "Content/Picture"},
            "children": {"Content": {"Canvas": {}, "children": {"Picture": {"active": false, "RawImage": {}}}}}})")
                .Get<EntityPreviewPanelController_UI>();
        world.Step();
    }

    Node* shown() const { return panel->entityModelObject(); }
    // An empty string stands for no skin, so the checks need no null test of their own.
    std::string skin() const { return panel->skinDefinition() ? panel->skinDefinition()->id : ""; }

    ObjectRenderSpace* space = nullptr;
    EntityPreviewPanelController_UI* panel = nullptr;
};

TEST_F(PreviewTest, AModelIsSpawnedOnlyWhenEntityOrSkinChangesAndGoesBackToThePool) {
    panel->LoadEntity("Tovo");
    ASSERT_TRUE(shown());
    EXPECT_EQ(skin(), "Skin_Tovo_Default");
    // Kept by reference, so that the pool can be asked about this very node after the panel has
    // moved on to another model.
    Node& plain = *shown();
    EXPECT_TRUE(plain.IsInside(*panel->renderCubicle()->container));
    panel->LoadEntity("Tovo", "Skin_Tovo_Default");
    EXPECT_EQ(shown(), &plain);
    EXPECT_TRUE(ObjectPool::IsSpawned(&plain)) << "the same entity and skin again change nothing";

    panel->LoadEntity("Tovo", "Skin_Tovo_Autumn");
    EXPECT_EQ(skin(), "Skin_Tovo_Autumn");
    EXPECT_FALSE(ObjectPool::IsSpawned(&plain)) << "another skin sends the first model back to its pool";
    EXPECT_TRUE(ObjectPool::IsSpawned(shown()));

    // A skin that belongs to someone else or does not exist falls back to the default skin of the
    // entity asked for, here Tovo's and then Kovi's, with one warning each.
    panel->LoadEntity("Tovo", "Skin_Kovi_Default");
    EXPECT_EQ(skin(), "Skin_Tovo_Default") << "another character's skin is not worn";
    panel->LoadEntity("Kovi", "Skin_Nowhere");
    EXPECT_EQ(skin(), "Skin_Kovi_Default");
    EXPECT_EQ(space->cubicles().size(), 1u) << "a panel keeps its one cubicle";

    Node& last = *shown();
    panel->Unload();
    EXPECT_FALSE(ObjectPool::IsSpawned(&last));
    EXPECT_EQ(panel->entityDefinition(), nullptr);
    // An unknown entity leaves the panel empty instead of falling back to another character.
    panel->LoadEntity("Nobody");
    EXPECT_EQ(shown(), nullptr);
    // The warnings stand in the order of the calls that caused them, and a fourth would fail the
    // match, so the valid loads above must stay silent.
    EXPECT_THAT(world.log.TakeWarnings(),
                testing::ElementsAre(testing::HasSubstr("not one of Tovo's"), testing::HasSubstr("Skin_Nowhere"),
                                     testing::HasSubstr("\"Nobody\"")));
}

TEST_F(PreviewTest, TheCubiclesCameraFilmsIntoTheTextureThatThePanelShows) {
    panel->LoadEntity("Gorm");
    // A cast to a reference throws if the space made another kind of cubicle, so the lines below
    // can rely on the type. Size, depth and format must be those of the prefab in the constructor.
    auto& cubicle = dynamic_cast<ObjectRenderCubicle_RenderTexture&>(*panel->renderCubicle());
    ASSERT_TRUE(cubicle.renderTexture());
    EXPECT_EQ(cubicle.renderTexture()->size(), Vec2(128, 64));
    EXPECT_EQ(cubicle.renderTexture()->depth(), 24);
    EXPECT_EQ(cubicle.renderTexture()->format(), engine::RenderTextureFormat::RGB565);
    EXPECT_EQ(cubicle.renderCamera->targetTexture.get(), cubicle.renderTexture());
    const RawImage& picture = *panel->previewImageDisplay;
    EXPECT_TRUE(picture.node().activeSelf());
    EXPECT_EQ(picture.texture.get(), cubicle.renderTexture());

    // The panel's own cubicle is the first, so two more make three. The one at index 2 stands at
    // 2000, which fits a step of 1000 per index. Index 1 is the one destroyed, because the panel's
    // cubicle at index 0 is still used below.
    for (int count = 2; count <= 3; ++count) space->CreateCubicle();
    EXPECT_EQ(space->cubicles()[2]->node().localPosition(), Vec3(2000.0f));
    space->DestroyCubicle(space->cubicles()[1].get());
    EXPECT_EQ(space->cubicles().size(), 2u);

    panel->node().SetActive(false);
    EXPECT_FALSE(cubicle.node().activeSelf()) << "a preview that is not shown films nothing";
    panel->node().SetActive(true);
    EXPECT_TRUE(cubicle.node().activeSelf());
}

TEST_F(PreviewTest, ACutscenePanelPlaysTheModelsCutsceneOfItsKeyAndReplaysItWhenShownAgain) {
    // The path ties the files together: the definition lies under the entity's name and the
    // cutscene key, and its relativePrefabPath counts from the Models folder. Both files must be
    // there before LoadEntity looks for them.
    world.AddFile(
        "resources/GameEntity/Models/Tovo/Cutscenes/Cheer/CutsceneDefinition_Cheer.json",
        R"({"$type": "EntityCutsceneDefinition", "id": "Cheer", "relativePrefabPath": "Tovo/Cutscenes/Cheer/Cutscene"})");
    world.AddFile("resources/GameEntity/Models/Tovo/Cutscenes/Cheer/Cutscene.json", R"({
        "TimelinePlayer": {"tracks": {"Hero": "@art/clips/Tovo/Victory"}, "wrapMode": "Loop"},
        "EntityCutsceneBinder": {"playableDirector": ".", "entityHolder": "Spot", "entityTrackName": "Hero"},
        "children": {"Spot": {}}})");
    auto& cutscenes =
        *world
             .Spawn(R"({"EntityPreviewPanelController_Cutscene": {"cutsceneKey": "Cheer", "content": "Content",
        "renderSpace": "/"}, "ObjectRenderSpace": {"cubiclePrefab": "@Test/Cubicle"}, "children": {"Content": {}}})")
             .Get<EntityPreviewPanelController_Cutscene>();
    cutscenes.LoadEntity("Tovo");
    EntityCutsceneBinder* binder = cutscenes.currentCutsceneBinder();
    ASSERT_TRUE(binder);
    EXPECT_TRUE(binder->node().IsInside(*cutscenes.content));
    EXPECT_TRUE(cutscenes.entityModelObject()->IsInside(*binder->entityHolder));
    world.Run(0.5f);
    EXPECT_GT(binder->playableDirector->time, 0.4f);
    // Hiding and showing the node brings the time from over 0.4 to under 0.05 with no step in
    // between, so the restart happens within SetActive itself.
    cutscenes.node().SetActive(false);
    cutscenes.node().SetActive(true);
    EXPECT_LT(binder->playableDirector->time, 0.05f);

    cutscenes.LoadEntity("Tovo", "Skin_Tovo_Autumn");
    world.Step();
    // The old binder may be gone by now, so its pointer is compared but not followed. The step
    // above gives the old cutscene time to leave, after which one child remains.
    EXPECT_NE(cutscenes.currentCutsceneBinder(), binder) << "a new model gets a cutscene of its own";
    EXPECT_EQ(cutscenes.content->children().size(), 1u);
}

// Clip positions add to the rest height of 10: Stand holds the hips at 11, and Bow, half a second
// long, lifts them to 13. The test makes its own world and needs neither pool nor panel.
TEST(CutsceneTest, AHeldCutsceneFadesItsHoldOnTheModelOutAndALoopingOneKeepsIt) {
    support::TestWorld world;
    world.AddFile("resources/Stand.json",
                  R"({"$type": "AnimationClip", "loop": true, "tracks": {"Hips": {"position": 1}}})");
    world.AddFile("resources/Bow.json",
                  R"({"$type": "AnimationClip", "length": 0.5, "tracks": {"Hips": {"position": 3}}})");
    world.AddFile("resources/Graph.json", R"({"$type": "AnimationGraph", "layers": {"Body": {"states": {
        "Idle": {"clip": "@Stand"}}}}})");
    world.AddFile("resources/Figure.json", R"({"EntityModel": {"animator": "."}, "Animator": {"graph": "@Graph"},
        "children": {"Hips": {"position": [0, 10, 0]}}})");
    world.AddFile("resources/Cutscene.json", R"({"TimelinePlayer": {"tracks": {"Hero": "@Bow"}},
        "EntityCutsceneBinder": {"playableDirector": ".", "entityHolder": "Spot", "entityTrackName": "Hero",
                                 "shouldTransitionOutOnTimelineCompleted": true},
        "children": {"Spot": {"position": [5, 0, 0]}}})");
    // The transition-out flag is on in both rounds, so the wrap mode alone decides whether the
    // pose is let go. Each round spawns a fresh figure and cutscene, so nothing played in the
    // first can colour the second.
    for (const auto wrapMode : {TimelineWrapMode::Hold, TimelineWrapMode::Loop}) {
        SCOPED_TRACE(EnumName(wrapMode));
        auto& model = *world.Spawn("Figure").Get<EntityModel>();
        auto& binder = *world.Spawn("Cutscene").Get<EntityCutsceneBinder>();
        // Set before Initialize binds the model, so the whole run uses the mode under test.
        binder.playableDirector->wrapMode = wrapMode;
        binder.Initialize(model);
        EXPECT_EQ(model.node().parent(), binder.entityHolder.get());
        const auto hips = [&] { return model.node().Find("Hips")->localPosition().y; };
        world.Run(0.49f);
        EXPECT_FLOAT_EQ(hips(), 13.0f);
        // This reaches 0.60 seconds, 0.1 past the end of Bow. Halfway from 13 to 11 is 12, which
        // fits a fade of about 0.2 seconds, and the 0.35 leaves room for the size of a frame. By
        // 0.80 the hips must be back at Stand's 11.
        world.Run(0.11f);
        if (wrapMode == TimelineWrapMode::Hold) {
            EXPECT_NEAR(hips(), 12.0f, 0.35f) << "halfway out";
            world.Run(0.2f);
            EXPECT_FLOAT_EQ(hips(), 11.0f);
            EXPECT_FALSE(binder.playableDirector->isPlaying());
            EXPECT_THAT(binder.animatorOutputs(), testing::ElementsAre("Hero"));
        } else {
            // At 0.90 seconds the half-second clip is in its second pass, so hips at 11 would mean
            // that the fade had run all the same.
            world.Run(0.3f);
            EXPECT_TRUE(binder.playableDirector->isPlaying());
            EXPECT_GT(hips(), 11.0f) << "a looping cutscene holds on";
        }
    }
}

}  // namespace
}  // namespace kestrelfall
