/*
 * Checks the camera's mapping between world and screen in both directions, and which camera counts
 * as the main one.
 */
#include "engine/graphics/camera.h"

#include "engine/graphics/screen.h"
#include "support/test_world.h"

namespace engine {
namespace {

using support::IsNear;
using CameraTest = support::WorldTest;

TEST_F(CameraTest, ScreenPointsRunRightAndUpFromTheBottomLeft) {
    // Turned by 90 degrees, the camera looks along +X with -Z on its right, so the first point is
    // 10 deep, 10 right and 5 up. There the view's half height is 10 and its half width 20: x =
    // 400 + 400 * 10 / 20, y = 200 + 200 * 5 / 10.
    Camera& camera = *world.Spawn(R"({"rotation": [0, 90, 0], "Camera": {"fieldOfView": 90}})").Get<Camera>();
    screen::Resize(800, 400);
    EXPECT_THAT(camera.WorldToScreenPoint({10, 5, -10}), IsNear(Vec3(600, 300, 10)));
    EXPECT_LT(camera.WorldToScreenPoint({-10, 0, 0}).z, 0.0f);
}

TEST_F(CameraTest, ConversionsUndoEachOther) {
    for (const bool isOrthographic : {false, true}) {
        Camera& camera =
            *world.Spawn(R"({"position": [3, 9, -4], "rotation": [50, 20, 5], "Camera": {}})").Get<Camera>();
        camera.orthographic = isOrthographic;
        camera.setPixelRect({100, 50, 600, 500});
        const Vec3 point{4, 1, 2};
        const Vec3 onScreen = camera.WorldToScreenPoint(point);
        EXPECT_THAT(camera.ScreenToWorldPoint(onScreen), IsNear(point));
        const Ray ray = camera.ScreenPointToRay(onScreen);
        // The distance serves as the ray's parameter, which needs a direction of unit length.
        EXPECT_THAT(ray.At(Distance(ray.origin, point)), IsNear(point));
    }
}

TEST_F(CameraTest, MainIsTheFirstEnabledOneWithTheTag) {
    world.Add<Camera>();
    Node& first = world.Spawn(R"({"tag": "MainCamera", "Camera": {}})");
    Node& second = world.Spawn(R"({"tag": "MainCamera", "Camera": {}})");
    EXPECT_EQ(&Camera::main()->node(), &first);
    first.SetActive(false);
    EXPECT_EQ(&Camera::main()->node(), &second);
    second.DestroyNow();
    // The first is still inactive, and the untagged camera does not count.
    EXPECT_EQ(Camera::main(), nullptr);
}

}  // namespace
}  // namespace engine
