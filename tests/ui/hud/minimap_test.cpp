/*
 * Checks where the minimap puts its icons, which icon an object gets and how icons are ordered and
 * reused. Positions are read in the viewport's own space, so expected values are world offsets
 * times the map's scale, with world x and z becoming x and y. Tests about sides and the camera use
 * a full match, while those about bounds and pooling only enter one and add their own pins.
 */
#include "controls/main_camera_controller.h"
#include "engine/graphics/screen.h"
#include "framework/services/object_pool.h"
#include "ui/hud/hud_test.h"
#include "ui/hud/minimap/minimap_icon.h"
#include "ui/hud/minimap/minimap_manager.h"
#include "ui/hud/minimap/minimap_object.h"

namespace kestrelfall {
namespace {

using engine::Vec3;
using support::IsNear;

class MinimapTest : public HudTest {
protected:
    static MinimapManager& minimap() { return *MinimapManager::instance(); }
    static MinimapObject& ObjectOf(std::string_view id) { return *Character(id).node().GetInChildren<MinimapObject>(); }
    /// In canvas units from the minimap's centre.
    static Vec3 ShownAt(const MinimapObject& object) {
        return minimap().viewport->InverseTransformPoint(object.icon()->node().position());
    }

    MinimapObject& AddPin(Vec3 position, int sortingOrder = 0) {
        engine::Node& pin = world.Spawn(fmt::format(
            R"({{"MinimapObject": {{"iconPrefab": "@art/hud/minimap/Neutral", "sortingOrder": {}}}}})", sortingOrder));
        // The pin is placed before the step, so the icon that a test reads afterwards already
        // belongs to this position.
        pin.setPosition(position);
        world.Step();
        return *pin.Get<MinimapObject>();
    }
};

TEST_F(MinimapTest, IconsGoBySideAndTheMapFollowsThePlayerBeyondItsRange) {
    Play(kBases);
    EXPECT_EQ(ObjectOf("Kovi").icon()->node().name, "Player");
    EXPECT_EQ(ObjectOf("Gorm").icon()->node().name, "Teammate");
    EXPECT_EQ(ObjectOf("Tovo").icon()->node().name, "Opponent");
    EXPECT_EQ(map->Find("West")->GetInChildren<MinimapObject>()->icon()->node().name, "OwnBase");

    // The far position has to come first: it drags the origin to 3, as the origin trails the
    // player by its range. Going back to 5 leaves the player within range, so the origin stays at
    // 3 and the icon shows 2 units to the right.
    for (const float x : {minimap().originRange + 3.0f, 5.0f}) {
        Character("Kovi").node().setPosition({x, 0.0f, 0.0f});
        world.Step();
        EXPECT_NEAR(minimap().origin().x, 3.0f, 0.2f);
        EXPECT_THAT(ShownAt(ObjectOf("Kovi")), IsNear(Vec3(x - 3.0f, 0.0f, 0.0f) * minimap().mapScale, 0.7f));
    }
}

TEST_F(MinimapTest, WhatIsAheadOfTheCameraIsUp) {
    Play(kZones);
    const MinimapObject& pin = AddPin({4.0f, 7.0f, -3.0f});
    // The height of 7 plays no part; x = 4 goes right and z = -3 goes down.
    EXPECT_THAT(ShownAt(pin), IsNear(Vec3(4, -3, 0) * minimap().mapScale));

    Character("Kovi").node().setRotation(engine::FromEuler(0.0f, 90.0f, 0.0f));
    // Facing along x, what lay 4 to the right is now 4 ahead, and the -3 in z becomes 3 to the
    // right.
    MainCameraController::instance()->SetRotation(engine::FromEuler(50.0f, 90.0f, 0.0f));
    EXPECT_THAT(ShownAt(pin), IsNear(Vec3(3, 4, 0) * minimap().mapScale));
    EXPECT_THAT(ObjectOf("Kovi").icon()->node().up(), IsNear(engine::kUp));
    EXPECT_THAT(map->GetInChildren<MinimapObject>()->icon()->node().up(), IsNear(engine::kUp)) << "a zone's letter";
}

TEST_F(MinimapTest, FarIconsWaitAtTheEdgeOnAScreenOfAnySize) {
    Enter(kZones);
    engine::screen::Resize(2560, 1440);
    MinimapObject& pin = AddPin({30.0f, 0.0f, 40.0f});
    pin.shouldClampWithinMapBounds = true;
    minimap().mapBounds_Rect = {20.0f, 10.0f, 0.0f};
    minimap().mapBounds_Circle = 10.0f;
    world.Step();
    // The bounds are a full size, so the limits are half of it, 10 and 5. Each axis is cut on its
    // own; keeping the direction of (30, 40) would have given 3.75 across.
    EXPECT_THAT(ShownAt(pin), IsNear(Vec3(10, 5, 0)));

    minimap().mapBoundsType = MinimapManager::MapBoundsType::Circle;
    world.Step();
    // The circle's bound is a radius and the direction is kept: (30, 40) has length 50, and
    // shortened to 10 it is (6, 8).
    EXPECT_THAT(ShownAt(pin), IsNear(Vec3(6, 8, 0)));
}

TEST_F(MinimapTest, IconsAreSortedKeptOnASecondRegistrationAndPooled) {
    Enter(kZones);
    MinimapObject& top = AddPin({}, 2);
    MinimapObject& bottom = AddPin({}, 0);
    MinimapObject& middle = AddPin({}, 1);
    const MinimapIcon* icon = top.icon();
    top.Register();
    EXPECT_EQ(top.icon(), icon);
    // The pins were added in the order 2, 0, 1, yet the icons' order under the container follows
    // the sorting order.
    EXPECT_EQ(minimap().mapIconContainer->GetAllInChildren<MinimapIcon>(),
              (std::vector{bottom.icon(), middle.icon(), top.icon()}));

    // An icon returns to the pool both when its object signs off and when the object is destroyed.
    // The bottom pin keeps its icon, so two are pooled.
    top.Degister();
    middle.node().DestroyNow();
    world.Step();
    EXPECT_EQ(ObjectPool::CountPooled(bottom.iconPrefab), 2);
    EXPECT_EQ(AddPin({}).icon(), icon);
}

}  // namespace
}  // namespace kestrelfall
