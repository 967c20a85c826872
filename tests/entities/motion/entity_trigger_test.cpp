/*
 * Moves bodies into trigger volumes and checks what the triggers set off: a plain event, an ambush
 * that wakes its entities in turn, and a speed mode that sweeps a damage volume forward. The last
 * two are wired up in JSON, where an event names a target node and a call, so they test that
 * wiring along with the components. Tallies count how often an event was raised.
 */
#include "entities/motion/entity_trigger.h"

#include "entities/motion/entity_speed_mode.h"
#include "entities/motion/motion_test.h"

namespace kestrelfall {
namespace {

using engine::Node;
using EntityTriggerTest = MotionTest;

TEST_F(EntityTriggerTest, FiresOnceOrAtEveryEntryForItsLayersOnly) {
    for (const bool once : {true, false}) {
        Node& gate = world.Spawn(R"({"position": [0, 0, 5], "BoxCollider": {"isTrigger": true},
            "EntityTrigger": {"triggerableObjectLayer": ["Character"]}})");
        gate.Get<EntityTrigger>()->triggerOnce = once;
        const Tally fired(gate.Get<EntityTrigger>()->triggerEvent);
        // The way there and the way back both enter the gate. The one from the first round stays
        // in place, but each has its own tally.
        Run(engine::kForward, 90);
        Run(-engine::kForward, 90);
        EXPECT_EQ(fired.count, once ? 1 : 2);
    }
}

TEST_F(EntityTriggerTest, AnAmbushArrivesOneByOneAndReportsItsEnd) {
    // The null between the two names has to be passed over. Gate sits under the ambush and calls
    // Trigger on its parent.
    Node& ambush = world.Spawn(R"({
        "EntityActivationTrigger": {"entities": ["A", null, "B"], "deactivateEntitiesOnStart": true},
        "children": {
            "Gate": {"position": [0, 1, 3], "BoxCollider": {"isTrigger": true}, "EntityTrigger": {
                "deactivateOnTriggered": true, "triggerEvent": {"target": "..", "call": "Trigger"}}},
            "A": {"GameEntity": {}},
            "B": {"GameEntity": {"destructionMethod": "Deactivate"}}
        }})");
    const Tally cleared(ambush.Get<EntityActivationTrigger>()->allEntitiesDestroyedEvent);
    const auto active = [&] {
        std::string names;
        for (const Node& child : ambush.children()) names += child.activeSelf() ? child.name : "";
        return names;
    };
    // The entities are put to sleep in this first frame, so it has to come before the body enters
    // the gate.
    world.Step();
    EXPECT_EQ(active(), "Gate");
    body.setPosition({0, 0, 3});
    // The gate switches itself off, then A appears between 0.05 and 0.35 s and B by 0.55 s.
    for (const auto& [seconds, expected] : {std::pair(0.05f, ""), {0.3f, "A"}, {0.2f, "AB"}}) {
        world.Run(seconds);
        EXPECT_EQ(active(), expected);
    }

    ambush.Find("A")->Get<GameEntity>()->Kill();
    world.Step();
    EXPECT_EQ(cleared.count, 0);
    ambush.Find("B")->Get<GameEntity>()->Kill();
    // The end is reported within the last Kill, without waiting for a frame, and only once both
    // are dead.
    EXPECT_EQ(cleared.count, 1);
}

TEST_F(EntityTriggerTest, SpeedModeSweepsItsVolumeOnceForEachSwitchOn) {
    Node& rider = world.Spawn(R"({
        "EntitySpeedModeController": {},
        "EntitySpeedModeLifeCycleEvents": {"speedModeController": ".",
            "speedModeOnEvent": {"target": "Sweep", "call": "SetActive", "with": true},
            "speedModeOffEvent": {"target": "Sweep", "call": "SetActive", "with": false}},
        "children": {"Sweep": {"active": false, "BoxCollider": {"isTrigger": true},
            "HyperSpeedColliderController": {"damageTrigger": ".", "startLocalPos": [0, 0, 1], "endLocalPos": [0, 0, 4]}}}
    })");
    auto& mode = *rider.Get<EntitySpeedModeController>();
    const auto& volume = *rider.Find("Sweep")->Get<engine::Collider>();
    const Tally switchedOn(mode.SpeedModeOnEvent);
    for (const int round : {1, 2}) {
        mode.setInSpeedMode(true);
        // Setting the mode that is already on must not raise the event again.
        mode.setInSpeedMode(true);
        EXPECT_EQ(switchedOn.count, round);
        world.Run(0.1f);
        EXPECT_TRUE(volume.isActiveAndEnabled());
        // From 1 to 2 in 0.1 s is a speed of 10, so the way to 4 takes 0.3 s. By 0.35 s the sweep
        // is over and its collider off.
        EXPECT_NEAR(volume.node().position().z, 2, 0.01f);
        world.Run(0.25f);
        EXPECT_FALSE(volume.enabled());
        // Deactivates the sweep's node, so that the next round activates it afresh and must start
        // again from the beginning.
        mode.setInSpeedMode(false);
    }
}

}  // namespace
}  // namespace kestrelfall
