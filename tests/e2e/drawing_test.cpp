/*
 * Draws small worlds into an off-screen picture and compares single pixels with the colours that
 * lights, materials and cameras should give there. Most tests change the world and then call
 * Draw(), which steps it, draws it and keeps the captured picture and the frame's statistics for
 * the checks that follow. They share the ground, camera and lighting of kYard, where sunlit ground
 * is red plus blue and ground in shadow is blue alone. Each DrawingTest runs once for each of two
 * ways of antialiasing.
 */
#include "display/display.h"
#include "engine/graphics/camera.h"
#include "engine/graphics/material.h"
#include "engine/graphics/mesh_renderer.h"
#include "engine/graphics/render_list.h"
#include "engine/scene/scenes.h"
#include "engine/widgets/image.h"
#include "support/picture.h"
#include "support/test_world.h"

namespace engine {
namespace {

using support::RgbAt;

// The matcher allows a difference of 0.03, which takes in the rounding of colours to bytes: an
// alpha of 0x80 is 128/255, about 0.502, and passes for 0.5.
auto Shows(float red, float green, float blue) { return support::IsNear(Vec3(red, green, blue), 0.03f); }

/// Looks straight down on white ground, 20 pixels to a unit. The sun comes from the left at 45 degrees and is red, and
/// the ambient light is blue, so a pixel tells which of them reach it.
constexpr std::string_view kYard = R"({"children": {
    "Camera": {"tag": "MainCamera", "position": [0, 20, 0], "rotation": [90, 0, 0],
               "Camera": {"orthographic": true, "orthographicSize": 5, "cullingMask": ["Default"]}},
    "Lighting": {"SceneLighting": {"shadowArea": 20, "scenarios": [{"sunAngles": [45, 90], "sunColor": "#ff0000",
                 "ambientColor": "#0000ff", "rimColor": "#000000"}]}},
    "Ground": {"StaticScenery": {}, "MeshRenderer": {"mesh": {"disc": 20}}}}})";

class DrawingTest : public testing::TestWithParam<display::Antialiasing> {
protected:
    // Must run before GroundAt() or any look at the picture, and again after each change to the
    // world. The earlier picture and statistics are replaced.
    void Draw() {
        world.Step();
        statistics = display.Draw();
        picture = display.Capture();
    }
    // Takes a point at height 0 to the pixel where the main camera shows it, and reads whatever is
    // in front there. The picture is 200 pixels high for 10 units, so the origin is at pixel (160,
    // 100) and the view reaches 8 units to each side and 5 up and down.
    Vec3 GroundAt(float x, float z) const { return RgbAt(*picture, Camera::main()->WorldToScreenPoint({x, 0.0f, z})); }

    // Declared before the display, so the display is made after the world and goes before it.
    support::TestWorld world{{}, support::Viewer::Present};
    display::Display display{{.size = {320, 200}, .isOffScreen = true, .antialiasing = GetParam()}};
    Node& yard = world.Spawn(kYard);
    display::FrameStatistics statistics;
    std::unique_ptr<Texture> picture;
};

INSTANTIATE_TEST_SUITE_P(, DrawingTest,
                         testing::Values(display::Antialiasing::Filter, display::Antialiasing::Multisample),
                         [](const auto& info) { return std::string(EnumName(info.param)); });

TEST_P(DrawingTest, ShadowsFollowWhatMovesAndStayWithWhatDoesNot) {
    // A box 3 units up throws its shadow 3 units to the right, since the sun stands at 45 degrees:
    // from (-3, 3, 2) it falls on the ground at (0, 2).
    Node& still = world.Spawn(R"({"position": [-3, 3, 2], "StaticScenery": {}, "MeshRenderer": {"mesh": {"box": 1}}})");
    // The copy counts as scenery too and starts in the same place, so the first picture has both
    // in it before one of them moves.
    Node& moving = Instantiate(still);
    Draw();
    moving.setPosition({-3, 3, -2});
    Draw();
    EXPECT_THAT(GroundAt(0, -2), Shows(0, 0, 1));
    EXPECT_THAT(GroundAt(0, 0), Shows(1, 0, 1));

    // From height 5 the shadow falls 5 units to the right of x = -10, on x = -5, which is in view,
    // while the box itself is beyond the edge at x = -8.
    moving.setPosition({-10, 5, 0});  // Out of the picture, but for its shadow.
    Draw();
    EXPECT_THAT(GroundAt(0, -2), Shows(1, 0, 1));
    EXPECT_THAT(GroundAt(-5, 0), Shows(0, 0, 1));
    EXPECT_THAT(GroundAt(0, 2), Shows(0, 0, 1));

    still.Destroy();
    Draw();
    EXPECT_THAT(GroundAt(0, 2), Shows(1, 0, 1));
}

// Ground of its own shading keeps the scenery's shadows in a texture of its own, which has to follow what moves too.
TEST_P(DrawingTest, ShadowsOnGroundOfItsOwnShadingFollowWhatMovesAndStayWithWhatDoesNot) {
    // Removed at once, so that the plain ground is gone before the other ground is drawn in its
    // place.
    yard.Find("Ground")->DestroyNow();
    world.Spawn(R"({"StaticScenery": {}, "MeshRenderer": {"mesh": {"disc": 20}, "material": {"shading": "Ground"}}})");
    // Its shading varies its colour a little from place to place: the sun is what tells red.
    const auto isSunlit = [&](float x, float z) { return GroundAt(x, z).r > 0.5f; };
    Node& still = world.Spawn(R"({"position": [-3, 3, 2], "StaticScenery": {}, "MeshRenderer": {"mesh": {"box": 1}}})");
    Node& moving = Instantiate(still);
    Draw();
    moving.setPosition({-3, 3, -2});
    Draw();
    EXPECT_FALSE(isSunlit(0, -2));
    EXPECT_TRUE(isSunlit(0, 0));
    EXPECT_FALSE(isSunlit(0, 2));

    // The shadow shifts from (0, -2) to (0, 0): the old place has to be lit again while the still
    // box keeps its shadow at (0, 2).
    moving.setPosition({-3, 3, 0});
    Draw();
    EXPECT_TRUE(isSunlit(0, -2));
    EXPECT_FALSE(isSunlit(0, 0));
    EXPECT_FALSE(isSunlit(0, 2));

    moving.setPosition({-10, 5, 0});  // Out of the picture, but for its shadow.
    Draw();
    EXPECT_TRUE(isSunlit(0, 0));
    EXPECT_FALSE(isSunlit(-5, 0));

    still.Destroy();
    Draw();
    EXPECT_TRUE(isSunlit(0, 2));
}

// Merging takes long enough to show, so it is done while the scene loads, which a curtain hides.
TEST_P(DrawingTest, ASceneMergesItsSceneryWhileItLoads) {
    world.AddFile("scenes/Meadow.json", R"({"children": {
        "Stone": {"position": [-3, 3, 2], "StaticScenery": {}, "MeshRenderer": {"mesh": {"box": 1}}}}})");
    // Load() only asks for the scene; ApplyRequests() carries it out.
    scenes::Load("Meadow", LoadMode::Additive);
    scenes::ApplyRequests();
    // Checked before the first Draw(), so the merging must have happened inside ApplyRequests().
    EXPECT_FALSE(RenderList::Get().isSceneryStale());
    Draw();
    EXPECT_THAT(GroundAt(0, 2), Shows(0, 0, 1));
    EXPECT_THAT(GroundAt(0, -2), Shows(1, 0, 1));
}

// Its first picture is drawn while it loads too, so that it does not fall to the first picture that shows it.
TEST_P(DrawingTest, WhatASceneDrawsWhileItLoadsIsSeenFromItsFirstPictureOn) {
    world.AddFile("scenes/Meadow.json", R"({"children": {
        "Stone": {"position": [0, 1, 0], "MeshRenderer": {"mesh": {"box": 1, "color": "#00ff00", "glow": 1}}}}})");
    scenes::Load("Meadow", LoadMode::Additive);
    scenes::ApplyRequests();
    int sightings = 0;
    // The listener joins after the scene has loaded, so the one sighting counted below can only
    // come from Draw(). Had the picture drawn while loading used up the event, the count would
    // stay 0.
    for (MeshRenderer* renderer : FindAllInScenes<MeshRenderer>()) {
        if (renderer->node().name == "Stone") renderer->BecameVisibleEvent.Add([&] { ++sightings; });
    }
    Draw();
    EXPECT_EQ(sightings, 1);
    EXPECT_THAT(GroundAt(0, 0), Shows(0, 1, 0));
}

// What that picture saw was never shown: only what a real picture shows counts as seen.
TEST_P(DrawingTest, WhatOnlyASceneLoadingSawIsNotSeen) {
    world.AddFile("scenes/Meadow.json", R"({"children": {
        "Stone": {"position": [0, 1, 0], "MeshRenderer": {"mesh": {"box": 1}}}}})");
    scenes::Load("Meadow", LoadMode::Additive);
    scenes::ApplyRequests();
    MeshRenderer* stone = nullptr;
    for (MeshRenderer* renderer : FindAllInScenes<MeshRenderer>()) {
        if (renderer->node().name == "Stone") stone = renderer;
    }
    ASSERT_NE(stone, nullptr);
    int sightings = 0;
    stone->BecameVisibleEvent.Add([&] { ++sightings; });
    EXPECT_FALSE(stone->isVisible());

    // At x = 50 the stone is far outside the 8 units that the camera sees to either side, so this
    // picture must neither raise the event nor mark it as visible.
    stone->node().setPosition({50, 1, 0});
    Draw();
    EXPECT_EQ(sightings, 0) << "Out of the first picture";
    EXPECT_FALSE(stone->isVisible());

    stone->node().setPosition({0, 1, 0});
    Draw();
    EXPECT_EQ(sightings, 1);
    EXPECT_TRUE(stone->isVisible());
}

// Scenery that turns its back on the camera is left out before it is sent, so its front must show from every side.
TEST_P(DrawingTest, SceneryShowsItsFrontFacesFromEverySide) {
    world.Spawn(R"({"position": [0, 3, 0], "StaticScenery": {},
        "MeshRenderer": {"mesh": {"box": 1, "color": "#00ff00", "glow": 1}}})");
    Node& eye = *yard.Find("Camera");
    // The eye goes above, in front of, beside and below the box, then in front once more without
    // perspective. From (1, -3, 0) the ground lies between the eye and the box, so green shows
    // there only because the ground's back is not drawn.
    const struct {
        Vec3 position;
        bool isOrthographic;
    } cases[] = {{{0, 9, 0}, false}, {{0, 3, -6}, false}, {{6, 4, 1}, false}, {{1, -3, 0}, false}, {{0, 3, -6}, true}};
    for (const auto& [position, isOrthographic] : cases) {
        SCOPED_TRACE(fmt::format("from {} {} {}, orthographic {}", position.x, position.y, position.z, isOrthographic));
        eye.Get<Camera>()->orthographic = isOrthographic;
        eye.setPosition(position);
        // The up direction (1, 1, 1) is parallel to none of these views. Straight up would be of
        // no use from (0, 9, 0), where the eye looks straight down.
        eye.LookAt({0, 3, 0}, {1, 1, 1});
        Draw();
        EXPECT_THAT(RgbAt(*picture, {160, 100}), Shows(0, 1, 0));
    }
}

// Much scenery goes to the device in parts; each of them must show.
TEST_P(DrawingTest, SceneryOfManyTrianglesShowsWhole) {
    constexpr int kSide = 6;
    // Centres the row on 0: index 0 gives -2.5 * 1.2 = -3 and index 5 gives 3, so the whole square
    // of discs is in view.
    const auto place = [](int index) { return (index - (kSide - 1) / 2.0f) * 1.2f; };
    for (int row = 0; row < kSide; ++row) {
        for (int column = 0; column < kSide; ++column) {
            world.Spawn(fmt::format(R"({{"position": [{}, 1, {}], "StaticScenery": {{}},
                "MeshRenderer": {{"mesh": {{"disc": 0.5, "sides": 256, "color": "#00ff00", "glow": 1}}}}}})",
                                    place(column), place(row)));
        }
    }
    Draw();
    // The bound is 36 * 256 = 9216 triangles and makes sure that the scene is as large as this
    // test means it to be.
    EXPECT_GT(statistics.triangles, kSide * kSide * 256);
    for (int row = 0; row < kSide; ++row) {
        for (int column = 0; column < kSide; ++column) {
            SCOPED_TRACE(fmt::format("row {}, column {}", row, column));
            EXPECT_THAT(GroundAt(place(column), place(row)), Shows(0, 1, 0));
        }
    }
}

TEST_P(DrawingTest, SurfacesCombineWithWhatIsBehindThem) {
    world.AddFile("art/Green.svg", R"(<svg width="4" height="4"><rect width="4" height="4" fill="#0f0"/></svg>)");
    world.AddFile("art/Red.svg", R"(<svg width="4" height="4"><rect width="4" height="4" fill="#f00"/></svg>)");
    const auto disc = [](const char* material) {
        return fmt::format(R"("MeshRenderer": {{"mesh": {{"disc": 1}}, "material": {{{}}}}})", material);
    };
    // What lies behind is sunlit ground, (1, 0, 1). Half-transparent green over it gives (0.5,
    // 0.5, 0.5) when blended by alpha and (1, 0.5, 1) when added. A blend of 0.25 takes a quarter
    // of the red texture and three quarters of the green. The Preview layer is outside the
    // camera's culling mask, so bare ground shows. The lamp's range is so much longer than its
    // distance that it adds its full green to the ground.
    const std::pair<std::string, Vec3> cases[] = {
        {disc(R"("shading": "Unlit", "color": "#00ff00")"), {0, 1, 0}},
        {disc(R"("shading": "Unlit", "blending": "Alpha", "color": "#00ff0080")"), {0.5, 0.5, 0.5}},
        {disc(R"("shading": "Unlit", "blending": "Additive", "color": "#00ff0080")"), {1, 0.5, 1}},
        {disc(R"("blending": "Alpha", "color": "#00000080")"), {0.5, 0, 0.5}},
        {disc(R"("flash": "#00ff0080")"), {0.5, 0.5, 0.5}},
        {disc(R"("shading": "Unlit", "texture": "@art/Green", "secondTexture": "@art/Red", "blend": 0.25)"),
         {0.25, 0.75, 0}},
        {R"("layer": "Preview", )" + disc(R"("color": "#000000")"), {1, 0, 1}},
        {R"("ParticleSystem": {"burst": 1, "size": 2, "look": "Disc", "color": "#00ff00"})", {0, 1, 0}},
        {R"("LineRenderer": {"positions": [[-1, 1, 0], [1, 1, 0]], "startWidth": 1, "color": "#00ff00"})", {0, 1, 0}},
        {R"("SpriteRenderer": {"sprite": "@art/Green", "size": 1, "facesCamera": true})", {0, 1, 0}},
        {R"("children": {"Lamp": {"position": [0, 900, 0], "Light": {"color": "#00ff00", "range": 90000}}})",
         {1, 1, 1}},
    };
    for (const auto& [components, expected] : cases) {
        SCOPED_TRACE(components);
        Node& thing = world.Spawn(R"({"position": [0, 1, 0], )" + components + "}");
        Draw();
        EXPECT_THAT(GroundAt(0, 0), Shows(expected.r, expected.g, expected.b));
        // Gone at once, so the next case starts from bare ground.
        thing.DestroyNow();
    }
}

TEST_P(DrawingTest, MovingMeshesTakeTheirLightsFromTheGlobalArrays) {
    // Without StaticScenery the disc counts as something that moves, unlike the ground below it.
    world.Spawn(R"({"position": [0, 0.1, 0], "MeshRenderer": {"mesh": {"disc": 1}}})");
    shader_globals::SetVectors("_CustomPointLitPosList", std::array{Vec4(0, 9, 0, 0)});
    shader_globals::SetVectors("_CustomPointLitColorList", std::array{Vec4(0, 1, 0, 1)});
    shader_globals::SetFloats("_CustomPointLitRangeList", std::array{1000.0f});
    shader_globals::SetFloats("_CustomPointLitIntensityList", std::array{0.5f});
    // The arrays stay filled in both rounds; count alone switches the light. At 1 the disc gains
    // 0.5 of green, at 0 none. The ground at x = 3 is scenery and stays (1, 0, 1) both times, as
    // these arrays do not light it.
    for (const float count : {1.0f, 0.0f}) {
        shader_globals::SetFloat("_CustomPointLitArray", count);
        Draw();
        EXPECT_THAT(GroundAt(0, 0), Shows(1, 0.5f * count, 1));
        EXPECT_THAT(GroundAt(3, 0), Shows(1, 0, 1));
    }
}

TEST_P(DrawingTest, ManyDifferentThingsShareAFewDrawCalls) {
    Node& canvas = world.Spawn(R"({"Canvas": {"referenceSize": [320, 200]}})");
    // Each thing has an icon file, a text and a rim of its own, and the particles alternate
    // between additive and not, so drawing things one by one would take far more than the 8 calls
    // allowed below.
    for (int index = 0; index < 40; ++index) {
        world.AddFile(fmt::format("art/Icon{}.svg", index), R"(<svg width="8" height="8"><circle r="8"/></svg>)");
        world
            .Spawn(fmt::format(
                R"({{"Widget": {{"size": 30}}, "Image": {{"sprite": "@art/Icon{0}"}}, "Text": {{"text": "{0}"}}}})",
                index))
            .SetParent(&canvas, Keep::LocalPose);
        world.Spawn(fmt::format(
            R"({{"position": [0, {0}, 0], "MeshRenderer": {{"mesh": {{"rock": 1}}, "material": {{"rim": {0}}}}},
            "ParticleSystem": {{"burst": 3, "additive": {1}}}}})",
            index * 0.1f, index % 2));
    }
    Draw();
    // Draw() replaces the statistics, so the checks below look at those of the second picture.
    Draw();
    // The bound is 40 * 36 * 2 = 2880. It keeps the limit on draw calls from being met by a
    // picture that has left things out.
    EXPECT_GT(statistics.triangles, 40 * 36 * 2);
    EXPECT_LE(statistics.drawCalls, 8);
}

TEST_P(DrawingTest, AnSvgIsUprightAndSharpAtAnySize) {
    world.AddFile(
        "art/Flag.svg",
        R"(<svg width="2" height="2"><rect width="2" height="2" fill="#00f"/><rect width="1" height="1" fill="#0f0"/></svg>)");
    Node& canvas = world.Spawn(
        R"({"Canvas": {"referenceSize": [320, 200]}, "children": {"Flag": {"Image": {"sprite": "@art/Flag"}, "Widget": {"size": 1}}}})");
    // The flag's inner edges meet at the centre, pixel (160, 100), at each size from 16 to 1500,
    // which is far wider than the picture. The pixels read lie within 2 of that point, so a
    // blurred edge would show. Rows count upwards from the bottom: (158, 101) is to the left of
    // the centre and above it, where the SVG has its green quarter.
    for (const float size : {16.0f, 180.0f, 1500.0f}) {
        canvas.Find("Flag")->Get<Widget>()->setSize(Vec2(size));
        Draw();
        EXPECT_THAT(RgbAt(*picture, {158, 101}), Shows(0, 1, 0)) << size;
        EXPECT_THAT(RgbAt(*picture, {161, 101}), Shows(0, 0, 1)) << size;
        EXPECT_THAT(RgbAt(*picture, {158, 98}), Shows(0, 0, 1)) << size;
    }
}

TEST_P(DrawingTest, CanvasesMaskAndShiftWhatIsBelowThem) {
    // The rectangle has SVG's default fill, black, so it is what the sprite covers, not its
    // colour, that has to let the filling through.
    world.AddFile("art/Left.svg", R"(<svg width="2" height="2"><rect width="1" height="2"/></svg>)");
    // The reference size equals the picture's, so a unit is a pixel. The frame is 100 wide around
    // (160, 100) and its filling 180. The pixel called left is inside each of the masks. The
    // corner is 45 off both ways, inside the square but about 64 from the centre and so outside a
    // circle of radius 50. The one beyond is 60 to the right, outside the frame but still on the
    // filling.
    const struct {
        const char* part;
        Vec3 left, corner, beyond;
    } cases[] = {
        {R"("Mask": {})", {0, 1, 0}, {0, 1, 0}, {1, 0, 1}},
        {R"("Mask": {"round": true})", {0, 1, 0}, {1, 0, 1}, {1, 0, 1}},
        {R"("Mask": {"sprite": "@art/Left"})", {0, 1, 0}, {1, 0, 1}, {1, 0, 1}},
        {R"("HsvModifier": {"hue": 0.3333, "value": -0.5})", {0, 0, 0.5}, {0, 0, 0.5}, {0, 0, 0.5}},
        {R"("Mask": {"round": true}, "HsvModifier": {"hue": 0.3333, "value": -0.5})",
         {0, 0, 0.5},
         {1, 0, 1},
         {1, 0, 1}},
    };
    // Turning the hue by a third makes the green filling blue, and lowering the value by 0.5
    // halves it to (0, 0, 0.5). Without a mask that change reaches the whole filling, beyond the
    // frame too.
    for (const auto& [part, left, corner, beyond] : cases) {
        SCOPED_TRACE(part);
        Node& canvas = world.Spawn(fmt::format(
            R"({{"Canvas": {{"referenceSize": [320, 200]}}, "children": {{"Frame": {{"Widget": {{"size": 100}}, {},
            "children": {{"Fill": {{"Widget": {{"size": 180}}, "Image": {{"color": "#00ff00"}}}}}}}}}}}})",
            part));
        Draw();
        EXPECT_THAT(RgbAt(*picture, {140, 100}), Shows(left.r, left.g, left.b));
        EXPECT_THAT(RgbAt(*picture, {205, 145}), Shows(corner.r, corner.g, corner.b));
        EXPECT_THAT(RgbAt(*picture, {220, 100}), Shows(beyond.r, beyond.g, beyond.b));
        canvas.DestroyNow();
    }
}

TEST_P(DrawingTest, SolidThingsHideAWorldCanvasOnlyIfItAsks) {
    // At height -1 the canvas is under the ground, which hides it only when it is depth tested.
    // Raised to kUp it is above the ground and shows either way.
    for (const bool isDepthTested : {true, false}) {
        Node& canvas =
            world.Spawn(fmt::format(R"({{"position": [0, -1, 0], "rotation": [90, 0, 0], "Widget": {{"size": 4}},
            "Canvas": {{"space": "World", "isDepthTested": {}}}, "Image": {{"color": "#00ff00"}}}})",
                                    isDepthTested));
        Draw();
        EXPECT_THAT(GroundAt(0, 0), isDepthTested ? Shows(1, 0, 1) : Shows(0, 1, 0));
        canvas.setPosition(kUp);
        Draw();
        EXPECT_THAT(GroundAt(0, 0), Shows(0, 1, 0));
        canvas.DestroyNow();
    }
}

TEST_P(DrawingTest, ACameraDrawsIntoATextureThatAWidgetShows) {
    // Set 500 units away, where the yard's camera does not see it. The box reaches from the middle
    // of the view upwards and leaves the lower half to a see-through background, so the test also
    // tells whether the picture is upright.
    Node& cubicle = world.Spawn(R"({"position": [500, 0, 0],
        "Camera": {"orthographic": true, "orthographicSize": 1, "backgroundColor": "#00000000"},
        "children": {"Top": {"position": [0, 1, 5], "MeshRenderer": {"mesh": {"box": 2, "color": "#00ff00", "glow": 1}}}}})");
    Node& canvas = world.Spawn(R"({"Canvas": {}, "RawImage": {}})");
    // Held by a pointer, so that the texture can go while the camera that draws into it stays.
    auto target = std::make_unique<RenderTexture>(64, 64);
    canvas.Get<RawImage>()->texture = cubicle.Get<Camera>()->targetTexture = *target;
    Draw();
    EXPECT_THAT(GroundAt(0, 3), Shows(0, 1, 0));
    EXPECT_THAT(GroundAt(0, -3), Shows(1, 0, 1));

    target.reset();
    canvas.Destroy();
    Draw();
    EXPECT_THAT(GroundAt(0, 3), Shows(1, 0, 1)) << "a camera whose texture has gone must not take over the screen";
}

// The screen is wiped only where no camera's own background covers it, so a camera that shrinks must not leave its
// last picture around it.
TEST_P(DrawingTest, WhatNoCameraCoversIsBlack) {
    Camera& camera = *yard.Find("Camera")->Get<Camera>();
    Draw();
    EXPECT_THAT(RgbAt(*picture, {10, 100}), Shows(1, 0, 1));

    // Leaves the camera the right half, x from 160 to 320. Pixel 10 showed ground in the picture
    // before, so it is black now only if that has been wiped.
    camera.viewport = {0.5f, 0.0f, 0.5f, 1.0f};
    Draw();
    EXPECT_THAT(RgbAt(*picture, {10, 100}), Shows(0, 0, 0));
    EXPECT_THAT(RgbAt(*picture, {310, 100}), Shows(1, 0, 1));
}

TEST_P(DrawingTest, ATexturesDepthBufferAndFormatAreThoseThatItAsksFor) {
    // A small near box in front of a big far one, which is drawn after it.
    Node& cubicle = world.Spawn(R"({"position": [500, 0, 0],
        "Camera": {"orthographic": true, "orthographicSize": 1, "backgroundColor": "#00000000"},
        "children": {
            "Near": {"position": [0, 0, 3], "MeshRenderer": {"mesh": {"box": 1, "color": "#00ff00", "glow": 1}}},
            "Far": {"position": [0, 0, 8], "scale": [4, 1, 1], "MeshRenderer": {"mesh": {"box": 1, "color": "#ff0000", "glow": 1}}}}})");
    Node& canvas = world.Spawn(R"({"Canvas": {}, "RawImage": {}})");
    // Both boxes are 1 high in a view 2 high. The middle therefore shows a box, and the top, read
    // at 4/5 of the way from the centre to the edge, only the background. That is transparent
    // black: with alpha the ground shows through it as (1, 0, 1), without alpha it stays black.
    const struct {
        int depth;
        RenderTextureFormat format;
        Vec3 middle, top;
    } cases[] = {
        {16, RenderTextureFormat::ARGB32, {0, 1, 0}, {1, 0, 1}},
        {0, RenderTextureFormat::ARGB32, {1, 0, 0}, {1, 0, 1}},   // With no depth buffer, what comes last is in front.
        {24, RenderTextureFormat::RGB565, {0, 1, 0}, {0, 0, 0}},  // Nor is anything see-through without alpha.
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(fmt::format("depth {}, {}", each.depth, EnumName(each.format)));
        auto target = std::make_unique<RenderTexture>(64, 64, each.depth, each.format);
        canvas.Get<RawImage>()->texture = cubicle.Get<Camera>()->targetTexture = *target;
        Draw();
        EXPECT_THAT(GroundAt(0, 0), Shows(each.middle.x, each.middle.y, each.middle.z));
        EXPECT_THAT(GroundAt(0, 4), Shows(each.top.x, each.top.y, each.top.z));
    }
}

// Without scenery or a sun of its own, nothing makes the renderer wipe all that its warm-up drew.
TEST(BareSceneTest, HasNoShadow) {
    // Sets up a world and display of its own, as kYard would bring the scenery and the sun that
    // this scene must do without.
    support::TestWorld world({}, support::Viewer::Present);
    display::Display display({.size = {320, 200}, .isOffScreen = true});
    world.Spawn(R"({"children": {
        "Camera": {"position": [0, 20, 0], "rotation": [90, 0, 0], "Camera": {"orthographic": true, "orthographicSize": 2}},
        "Ground": {"position": [0, -1, 0], "MeshRenderer": {"mesh": {"disc": 20}, "castsShadows": false}}}})");
    world.Step();
    display.Draw();
    const auto picture = display.Capture();
    // Takes a pixel every 10 and compares it with the one at (5, 5): on evenly lit ground a
    // leftover shadow would stand out. ASSERT ends the test at the first of the 589 pixels that
    // differs.
    for (float x = 10; x < 320; x += 10) {
        for (float y = 10; y < 200; y += 10) {
            ASSERT_THAT(RgbAt(*picture, Vec2(x, y)), support::IsNear(RgbAt(*picture, Vec2(5)), 0.03f));
        }
    }
}

}  // namespace
}  // namespace engine
