/*
 * Checks rays, sphere casts, overlaps and mesh export against shapes whose answers can be worked
 * out by hand. The tests place colliders and query them straight away, without a world step, so a
 * query has to see every change to a node or collider at once. Casts and overlaps are also
 * compared with each other, and results written to buffers have to arrive nearest first.
 */
#include "engine/core/random.h"
#include "engine/physics/capsule_mover.h"
#include "engine/physics/physics_test.h"
#include "engine/physics/rigidbody.h"
#include "support/allocations.h"

namespace engine {
namespace {

using support::IsNear;
using QueryTest = PhysicsTest;

TEST_F(QueryTest, CastsMeetEveryShapeAtItsSurface) {
    const float slant = std::sqrt(0.5f);
    // Distances follow from the height of the surface above the origin. The first box has its
    // centre at 1 and half a height of 1, both doubled by the scale, so its top is at 4 and the
    // ray travels 6. The sphere takes the largest scale, which makes its radius 0.5 * 4 = 2.
    const struct {
        const char* json;
        float distance;  ///< Of a ray that comes down from a height of 10.
        Vec3 normal = kUp;
    } cases[] = {
        {R"({"BoxCollider": {"size": [60, 2, 40], "center": [0, 1, 0]}, "scale": 2})", 6},
        {R"({"BoxCollider": {"size": [9, 2, 9]}, "rotation": [45, 0, 0]})", 10 - 1 / slant, {0, slant, slant}},
        {R"({"SphereCollider": {}, "scale": [1, 1, 4]})", 8},
        {R"({"CapsuleCollider": {"height": 4}})", 8},
        {R"({"CapsuleCollider": {"height": 4, "axis": "Z"}})", 9.5f},
        {R"({"CylinderCollider": {"radius": 2, "height": 6}})", 7},
        {R"({"CylinderCollider": {"radius": 2, "height": 6, "axis": "X"}})", 8},
        {R"({"RampCollider": {"size": 4}})", 10, {0, slant, -slant}},
        {R"({"HullCollider": {"points": [[-2, 1, -2], [2, 1, -2], [0, 1, 2], [0, -3, 0]]}})", 9},
    };
    for (const auto& [json, distance, normal] : cases) {
        SCOPED_TRACE(json);
        Node& node = world.Spawn(json);
        for (const float radius : {0.0f, 0.25f}) {
            // The direction has length 3, yet distances are expected in world units and not in
            // multiples of it.
            const auto hit = physics::SphereCast({0, 10, 0}, radius, -3.0f * kUp, 20);
            ASSERT_TRUE(hit);
            EXPECT_EQ(hit->collider, node.Get<Collider>());
            // On a slope a sphere touches before its centre gets there: with radius 0.25 and a
            // normal.y of 0.707 it stops 0.354 earlier.
            EXPECT_NEAR(hit->distance, distance - radius / normal.y, 1e-4f);
            EXPECT_THAT(hit->normal, IsNear(normal, 1e-4f));
            // The point is on the surface, one radius from the sphere's centre against the normal.
            EXPECT_THAT(hit->point, IsNear(Vec3(0, 10 - hit->distance, 0) - normal * radius, 1e-4f));
            // A cast that ends just short of the surface has to miss.
            EXPECT_FALSE(physics::SphereCast({0, 10, 0}, radius, -kUp, hit->distance - 0.001f));
        }
        node.DestroyNow();
    }
}

TEST_F(QueryTest, BoxEdgesAreSharpAndLevelTopsExactlyLevel) {
    AddBlock({0, 0, 0}, {2, 2, 2});
    // The box ends at x = 1, so rays 0.0005 to either side of that tell a sharp edge from a
    // rounded one.
    EXPECT_EQ(physics::Raycast({0.9995f, 3, 0}, -kUp, 5)->normal, kUp);
    EXPECT_FALSE(physics::Raycast({1.0005f, 3, 0}, -kUp, 5));
    EXPECT_EQ(physics::Raycast({3, 0.9995f, 0}, -kRight, 5)->normal, kRight);

    // The turn about the vertical must not leave rounding errors in the normal, which is compared
    // exactly.
    AddBlock({0, 10, 0}, {60, 1, 40}, {0, 37, 0});
    EXPECT_EQ(physics::SphereCast({11.3f, 12, -7.7f}, 0.25f, -kUp, 5)->normal, kUp);
}

TEST_F(QueryTest, CastsAgreeWithOverlapsFromAnySide) {
    Random random(7);
    for (const char* collider : {"Box", "Ramp", "Cylinder", "Capsule"}) {
        SCOPED_TRACE(collider);
        Node& node = world.Spawn(fmt::format(R"({{"{}Collider": {{}}, "scale": [3, 2, 5]}})", collider));
        std::array<Collider*, 1> buffer;
        for (int attempt = 0; attempt < 150; ++attempt) {
            node.setRotation(FromEuler(random.InsideUnitSphere() * 180.0f));
            // The box's corners are about 3.1 from its centre, so a start at 8 is well outside.
            // Aiming within 3 of the centre gives both hits and misses.
            const Vec3 origin = random.OnUnitSphere() * 8.0f;
            const Ray ray{origin, Normalized(random.InsideUnitSphere() * 3.0f - origin)};
            // Takes turns between a plain ray and a sphere.
            const float radius = attempt % 2 == 0 ? 0.0f : 0.4f;
            const auto hit = physics::SphereCast(origin, radius, ray.direction, 16);
            // The way up to the hit has to be free, or all 16 if there is none. The 0.02 leaves
            // room for rounding.
            for (float travel = 0; travel < (hit ? hit->distance - 0.02f : 16.0f); travel += 0.5f) {
                ASSERT_TRUE(physics::OverlapSphere(ray.At(travel), radius, buffer).empty());
            }
            // Slightly enlarged, the sphere has to touch at the reported distance, so a hit cannot
            // come too early either.
            if (hit) ASSERT_FALSE(physics::OverlapSphere(ray.At(hit->distance), radius + 1e-4f, buffer).empty());
        }
        node.DestroyNow();
    }
}

TEST_F(QueryTest, SkipsWhatItStartsInAndWhatIsFilteredOut) {
    AddBlock({0, 0, 0}, Vec3(1));
    BoxCollider& trigger = AddBlock({0, 0, 2}, Vec3(1));
    trigger.setIsTrigger(true);
    BoxCollider& near = AddBlock({0, 0, 4}, Vec3(1));
    BoxCollider& far = AddBlock({0, 0, 6}, Vec3(1));
    far.node().setLayer(2);

    // The ray starts inside the first block, which is passed over, and triggers count unless they
    // are ignored.
    EXPECT_EQ(physics::Raycast({}, kForward, kInfinity)->collider, &trigger);
    // The centre is outside the block, whose face is at -0.5, but the sphere reaches to -0.4.
    // Overlapping at the start is enough to be skipped.
    EXPECT_EQ(physics::SphereCast({0, 0, -0.6f}, 0.2f, kForward, 9)->collider, &trigger);
    EXPECT_EQ(physics::Raycast({}, kForward, 9, LayerMask::All(), Triggers::Ignore)->collider, &near);
    EXPECT_EQ(physics::Raycast({}, kForward, 9, LayerMask::Of(2))->collider, &far);
    // A zero direction or a NaN origin gives no hit.
    EXPECT_FALSE(physics::Raycast({}, {}, 9));
    EXPECT_FALSE(physics::Raycast({NAN, 0, 0}, kForward, 9));
}

TEST_F(QueryTest, FindsABodyAsWhatItHasBecome) {
    BoxCollider& box = AddBlock({0, 0, 4}, Vec3(1));
    const auto isHitOn = [](int layer) { return physics::Raycast({}, kForward, 9, LayerMask::Of(layer)).has_value(); };
    EXPECT_TRUE(isHitOn(0));
    // Layer and position change together, so an entry left under the old layer would show in the
    // next check.
    box.node().setLayer(2);
    box.node().setPosition({0, 0, 5});
    EXPECT_FALSE(isHitOn(0));
    EXPECT_TRUE(isHitOn(2));

    // Switched off, it leaves no trace on either layer; switched on again, it is back.
    box.node().SetActive(false);
    EXPECT_FALSE(physics::Raycast({}, kForward, 9));
    box.node().SetActive(true);
    EXPECT_TRUE(isHitOn(2));

    const auto isHitIgnoringTriggers = [] {
        return physics::Raycast({}, kForward, 9, LayerMask::All(), Triggers::Ignore);
    };
    box.setIsTrigger(true);
    EXPECT_FALSE(isHitIgnoringTriggers());
    EXPECT_TRUE(isHitOn(2));
    box.setIsTrigger(false);
    EXPECT_TRUE(isHitIgnoringTriggers());
}

TEST_F(QueryTest, SeesChangesAtOnce) {
    Node& parent = world.Spawn(R"({"children": {"Box": {"BoxCollider": {}}}})");
    auto& box = *parent.GetInChildren<BoxCollider>();
    const auto distance = [] {
        const auto hit = physics::Raycast({0, 0, -10}, kForward, 99);
        // No box is closer than 8 here, so -1 can only mean a miss.
        return hit ? hit->distance : -1.0f;
    };
    EXPECT_FLOAT_EQ(distance(), 9.5f);
    // A NaN position takes the box out of all queries, and a finite one has to bring it back.
    parent.setPosition({NAN, 0, 0});
    EXPECT_EQ(distance(), -1.0f);
    parent.setPosition({0, 0, 20});
    EXPECT_FLOAT_EQ(distance(), 29.5f);
    // The near face moves from 19.5 to 18, which is 28 from the start at -10.
    box.setSize(Vec3(4));
    EXPECT_FLOAT_EQ(distance(), 28.0f);
    box.setEnabled(false);
    EXPECT_EQ(distance(), -1.0f);
    // Moved while disabled: once enabled, the box has to be found at its new place, with its face
    // at -2.
    parent.setPosition({});
    box.setEnabled(true);
    EXPECT_FLOAT_EQ(distance(), 8.0f);
}

TEST_F(QueryTest, BuffersGetTheNearestInOrderWithoutAllocating) {
    std::map<int, Collider*> at;
    // Created out of order, so sorted results cannot come from the order of creation.
    for (const int z : {8, 2, 10, 6, 4}) at[z] = &AddBlock({0, 0, z}, Vec3(1));
    std::array<RaycastHit, 3> hits;
    std::array<Collider*, 3> colliders;
    // Run once before counting, so that memory set up on first use is not counted.
    physics::SphereCastAll({}, 0.1f, kForward, 20, hits);

    const support::AllocationCounter allocations;
    const auto crossed = physics::SphereCastAll({}, 0.1f, kForward, 20, hits);
    // The sphere reaches from 7 to 12. It touches the block at 10, whose face holds its centre,
    // and the one at 8, which is 1 away; the block at 6 is 3 away.
    const auto touched = physics::OverlapSphere({0, 0, 9.5f}, 2.5f, colliders);
    EXPECT_EQ(allocations.count(), 0u);

    ASSERT_EQ(crossed.size(), 3u);
    EXPECT_THAT((std::array{hits[0].collider, hits[1].collider, hits[2].collider}),
                testing::ElementsAre(at[2], at[4], at[6]));
    EXPECT_THAT(std::vector(touched.begin(), touched.end()), testing::ElementsAre(at[10], at[8]));
}

TEST_F(QueryTest, StaticMeshesEncloseTheSceneryFacingOutwards) {
    AddBlock({0, 0, 0}, {60, 1, 40}, {0, 30, 0});
    AddBlock<RampCollider>({1, 0, 0}, {2, 3, 4});
    world.Spawn(R"({"CylinderCollider": {"radius": 1, "height": 2}, "position": [2, 0, 0]})");
    world.Spawn(R"({"SphereCollider": {"radius": 1}, "position": [3, 0, 0]})");
    // This trigger, the rigid body and the mover are not static scenery and must not add a volume
    // below.
    world.Spawn(R"({"BoxCollider": {"isTrigger": true}})");
    world.Spawn(R"({"BoxCollider": {}, "Rigidbody": {}})");
    world.Spawn(R"({"CapsuleMover": {}})");

    std::vector<float> volumes;
    for (const auto& [collider, vertices, indices] : physics::StaticMeshes(LayerMask::All())) {
        float& volume = volumes.emplace_back();
        for (std::size_t i = 0; i < indices.size(); i += 3) {
            // Sums the signed volumes of the tetrahedra between the origin and each triangle. The
            // sum is the enclosed volume only if the mesh is closed and its triangles face
            // outwards; facing inwards they would make it negative.
            volume += Dot(vertices[indices[i]], Cross(vertices[indices[i + 1]], vertices[indices[i + 2]])) / 6;
        }
    }
    using testing::FloatNear;
    // 60 * 1 * 40 for the box and half of 2 * 3 * 4 for the ramp. Flat faces only approximate the
    // round shapes, hence their wider tolerances.
    EXPECT_THAT(volumes, testing::ElementsAre(FloatNear(2400, 0.01f), FloatNear(12, 0.01f), FloatNear(2 * kPi, 0.2f),
                                              FloatNear(4 * kPi / 3, 0.4f)));
}

}  // namespace
}  // namespace engine
