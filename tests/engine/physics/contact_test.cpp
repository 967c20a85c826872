/*
 * Checks which contact events colliders and rigid bodies report, and in what order. A Witness sits
 * on a node and adds a word to a string for each event, so a whole sequence is compared at once
 * with what Take returns. Moving or switching a node reports nothing by itself; the events come
 * with the next world step.
 */
#include "engine/physics/capsule_mover.h"
#include "engine/physics/contact_listener.h"
#include "engine/physics/physics_test.h"
#include "engine/physics/rigidbody.h"

namespace engine {
namespace {

using support::IsNear;

struct Witness : Component, ContactListener {
    std::string heard;
    // Does nothing by default, so OnTriggerEnter can call it without a check.
    std::function<void(Collider&)> onEnter = [](Collider&) {};
    Vec3 normal;

    std::string Take() { return std::exchange(heard, ""); }

    void OnTriggerEnter(Collider& other) override {
        // Noted before onEnter runs, since that may switch off or destroy this very node.
        heard += "enter ";
        onEnter(other);
    }
    void OnTriggerStay(Collider&) override { heard += "stay "; }
    void OnTriggerExit(Collider&) override { heard += "exit "; }
    void OnCollisionEnter(const Collision& collision) override {
        heard += "touch ";
        normal = collision.normal;
    }
    void OnCollisionExit(const Collision&) override { heard += "part "; }
};

class ContactTest : public PhysicsTest {
protected:
    Witness& AddZone() { return world.Spawn(R"({"BoxCollider": {"isTrigger": true, "size": 2}})").Add<Witness>(); }
};

TEST_F(ContactTest, BothSidesHearOfEnteringStayingAndLeaving) {
    Witness& zone = AddZone();
    for (const char* json : {R"({"CapsuleMover": {}})", R"({"BoxCollider": {}})", R"({"RampCollider": {}})",
                             R"({"CylinderCollider": {"isTrigger": true}})"}) {
        SCOPED_TRACE(json);
        Witness& visitor = world.Spawn(json).Add<Witness>();
        // The zone reaches to 1 and a visitor 0.5 from its centre, so they meet below 1.5. The
        // five steps give nothing, enter, stay, exit and nothing.
        for (const float x : {1.51f, 1.49f, 0.0f, 50.0f, 50.0f}) {
            visitor.node().setPosition({x, 0, 0});
            world.Step();
        }
        EXPECT_EQ(zone.Take(), "enter stay exit ");
        EXPECT_EQ(visitor.Take(), "enter stay exit ");
        visitor.node().DestroyNow();
    }
}

TEST_F(ContactTest, SwitchingOffGivesNoExitAndSwitchingOnANewEntry) {
    Witness& zone = AddZone();
    Node& target = world.Spawn(R"({"CapsuleMover": {}})");
    world.Step();
    // Off and on between two steps: the zone forgets its visitor without an exit and reports it as
    // new.
    zone.node().SetActive(false);
    zone.node().SetActive(true);
    world.Step();
    target.SetActive(false);
    world.Step();
    EXPECT_EQ(zone.Take(), "enter enter ");
}

TEST_F(ContactTest, AColliderTurnedIntoATriggerWhileOnReportsAndOneTurnedBackStops) {
    Witness& zone = world.Spawn(R"({"BoxCollider": {"size": 2}})").Add<Witness>();
    world.Spawn(R"({"CapsuleMover": {}})");
    world.Step();
    EXPECT_EQ(zone.Take(), "");
    Collider& box = *zone.node().Get<Collider>();
    // The box already overlaps the mover, so the change alone has to bring an enter, and the
    // change back an exit.
    box.setIsTrigger(true);
    world.Step();
    world.Step();
    box.setIsTrigger(false);
    world.Step();
    world.Step();
    EXPECT_EQ(zone.Take(), "enter stay exit ");
}

TEST_F(ContactTest, ExemptLayersPassUnnoticed) {
    Witness& zone = AddZone();
    // The two overlap and both are triggers, so only their pair of layers can keep them silent.
    zone.node().setLayer(layers::Find("Projectile"));
    world.Spawn(R"({"layer": "Trigger", "SphereCollider": {"isTrigger": true}})");
    world.Step();
    EXPECT_EQ(zone.Take(), "");
}

TEST_F(ContactTest, HandlersMayRecycleAndDestroy) {
    // All three overlap the zone, so more contacts are waiting when the first handler runs.
    for (int i = 0; i < 3; ++i) world.Spawn(R"({"SphereCollider": {}})");
    Witness& shot = AddZone();
    shot.onEnter = [&](Collider& other) {
        other.node().DestroyNow();
        // Recycling the zone drops the rest of this step's contacts, which is why a single enter
        // is heard.
        shot.node().SetActive(false);
        shot.node().SetActive(true);
    };
    world.Step();
    EXPECT_EQ(shot.Take(), "enter ");

    const Ref<Witness> doomed = shot;
    // The zone counts as new again after the recycling, so the spheres that are left enter it and
    // set this off.
    shot.onEnter = [&](Collider&) { shot.node().DestroyNow(); };
    world.Step(2);
    EXPECT_FALSE(doomed);
}

TEST_F(ContactTest, ARigidBodyLandsRestsAndTakesOff) {
    Witness& floor = AddFloor().node().Add<Witness>();
    for (const char* collider : {"Sphere", "Box"}) {
        SCOPED_TRACE(collider);
        Node& node = world.Spawn(fmt::format(R"({{"{}Collider": {{}}, "Rigidbody": {{"mass": 2}}}})", collider));
        Witness& witness = node.Add<Witness>();
        auto& body = *node.Get<Rigidbody>();
        body.MovePosition({0, 3, 0});
        // At 60 steps a second this is 1.5 per step, more than the floor's thickness of 1.
        body.velocity = {1, -90, 0};
        world.Run(1);
        EXPECT_NEAR(node.position().y, 0.5f, 0.006f);
        EXPECT_THAT(body.velocity, IsNear(Vec3()));
        EXPECT_THAT(witness.normal, IsNear(kUp));
        // Each side hears a normal that points from the other one towards itself.
        EXPECT_THAT(floor.normal, IsNear(-kUp));

        // 1200 on a mass of 2 for one step of 1/60 adds 10. Gravity then takes 9.81 / 60 in each
        // of the two steps.
        body.AddForce(kUp * 1200.0f);
        world.Step(2);
        EXPECT_NEAR(body.velocity.y, 10 - 2 * 9.81f / 60, 1e-3f);
        // The long rest in between has to be one touch, with no parting and touching again.
        EXPECT_EQ(witness.Take(), "touch part ");
        node.DestroyNow();
    }
}

}  // namespace
}  // namespace engine
