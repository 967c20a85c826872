#include "content/resources/equipment_definition.h"
#include "engine/graphics/camera.h"
#include "engine/graphics/texture.h"
#include "engine/widgets/image.h"
#include "framework/services/object_pool.h"
#include "support/test_world.h"
#include "ui/menus/entity_preview_panel_controller.h"

namespace kestrelfall {
namespace {

using namespace engine;

/// A panel that films its model into a texture, in a space of its own, as the character screens do.
class PreviewTest : public support::WorldTest {
protected:
    PreviewTest() {
        world.AddFile("resources/Test/Cubicle.json", R"({
            "ObjectRenderCubicle_RenderTexture": {"container": "Model", "renderCamera": "Eye",
                                                 "renderTextureSettings": {"width": 128, "height": 64}},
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
    std::string skin() const { return panel->skinDefinition() ? panel->skinDefinition()->id : ""; }

    ObjectRenderSpace* space = nullptr;
    EntityPreviewPanelController_UI* panel = nullptr;
};

TEST_F(PreviewTest, AModelIsSpawnedOnlyWhenEntityOrSkinChangesAndGoesBackToThePool) {
    panel->LoadEntity("Tovo");
    ASSERT_TRUE(shown());
    EXPECT_EQ(skin(), "Skin_Tovo_Default");
    Node& plain = *shown();
    EXPECT_TRUE(plain.IsInside(*panel->renderCubicle()->container));
    panel->LoadEntity("Tovo", "Skin_Tovo_Default");
    EXPECT_EQ(shown(), &plain);
    EXPECT_TRUE(ObjectPool::IsSpawned(&plain)) << "the same entity and skin again change nothing";

    panel->LoadEntity("Tovo", "Skin_Tovo_Autumn");
    EXPECT_EQ(skin(), "Skin_Tovo_Autumn");
    EXPECT_FALSE(ObjectPool::IsSpawned(&plain)) << "another skin sends the first model back to its pool";
    EXPECT_TRUE(ObjectPool::IsSpawned(shown()));

    panel->LoadEntity("Tovo", "Skin_Kovi_Default");
    EXPECT_EQ(skin(), "Skin_Tovo_Default") << "another character's skin is not worn";
    panel->LoadEntity("Kovi", "Skin_Nowhere");
    EXPECT_EQ(skin(), "Skin_Kovi_Default");
    EXPECT_EQ(space->cubicles().size(), 1u) << "a panel keeps its one cubicle";

    Node& last = *shown();
    panel->Unload();
    EXPECT_FALSE(ObjectPool::IsSpawned(&last));
    EXPECT_EQ(panel->entityDefinition(), nullptr);
    panel->LoadEntity("Nobody");
    EXPECT_EQ(shown(), nullptr);
    EXPECT_THAT(world.log.TakeWarnings(),
                testing::ElementsAre(testing::HasSubstr("not one of Tovo's"), testing::HasSubstr("Skin_Nowhere"),
                                     testing::HasSubstr("\"Nobody\"")));
}

TEST_F(PreviewTest, TheCubiclesCameraFilmsIntoTheTextureThatThePanelShows) {
    panel->LoadEntity("Gorm");
    auto& cubicle = dynamic_cast<ObjectRenderCubicle_RenderTexture&>(*panel->renderCubicle());
    ASSERT_TRUE(cubicle.renderTexture());
    EXPECT_EQ(cubicle.renderTexture()->size(), Vec2(128, 64));
    EXPECT_EQ(cubicle.renderCamera->targetTexture.get(), cubicle.renderTexture());
    const RawImage& picture = *panel->previewImageDisplay;
    EXPECT_TRUE(picture.node().activeSelf());
    EXPECT_EQ(picture.texture.get(), cubicle.renderTexture());

    for (int count = 2; count <= 3; ++count) space->CreateCubicle();
    EXPECT_EQ(space->cubicles()[2]->node().localPosition(), Vec3(2000.0f));
    space->DestroyCubicle(space->cubicles()[1].get());
    EXPECT_EQ(space->cubicles().size(), 2u);

    panel->node().SetActive(false);
    EXPECT_FALSE(cubicle.node().activeSelf()) << "a preview that is not shown films nothing";
    panel->node().SetActive(true);
    EXPECT_TRUE(cubicle.node().activeSelf());
}

}  // namespace
}  // namespace kestrelfall
