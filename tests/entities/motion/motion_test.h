/*
 * Provides the shared scene for motion tests: a floor, a fully equipped runner on it and helpers
 * to add blocks, step and settle. The runner's own player control is off, so a test drives it by
 * giving steps to the movement controller and then advancing the world. Run does both in that
 * order, and Settle uses it to bring the body to rest at a chosen place. Tally counts events along
 * the way.
 */
#pragma once

#include <fmt/core.h>

#include "engine/physics/collider.h"
#include "entities/core/game_character.h"
#include "entities/motion/character_motor.h"
#include "entities/motion/player_controller.h"
#include "support/test_match.h"
#include "support/test_world.h"

namespace kestrelfall {

/// A level floor at height 0, with a character standing at its middle that moves only when it is stepped.
class MotionTest : public support::WorldTest {
protected:
    static constexpr float kStep = engine::Engine::kFrameSeconds;
    // Gap between a resting body and the ground, so a character standing at height 0 is expected
    // at y = 0.02.
    static constexpr float kSkin = 0.02f;

    // Runs after all members below are set up, which it needs: the floor to stand on and the motor
    // to place.
    MotionTest() { Settle({}); }

    // The position is the block's centre, so one that rests on the floor has half its height as y.
    // The layer matters: the runner stands on both "Ground" and "Obstacle" but hops only onto
    // "Obstacle".
    template <class T = engine::BoxCollider>
    engine::Node& AddBlock(engine::Vec3 position, engine::Vec3 size, const char* layer = "Obstacle") {
        T& block = world.Add<T>();
        block.setSize(size);
        block.node().setPosition(position);
        block.node().setLayer(engine::layers::Find(layer));
        return block.node();
    }

    engine::Node& SpawnRunner(engine::Vec3 position, int team) {
        engine::Node& runner = world.Spawn(R"({
            "layer": "Character",
            "CapsuleMover": {"radius": 0.4, "height": 1.8, "center": [0, 0.9, 0]},
            "GameCharacter": {
                "actionController": ".", "targetingController": ".", "destructionMethod": "Deactivate"
            },
            "CharacterMotor": {
                "mover": ".", "radius": 0.4, "groundCheckRadius": 0.38,
                "groundCheckLayers": ["Ground", "Obstacle"], "hoppableObjectLayers": ["Obstacle"]
            },
            "CharacterMovementController": {},
            "CharacterActionController": {},
            "PlayerController": {
                "character": ".", "movementController": ".", "actionController": ".", "canControl": false
            },
            "EntityTargetDetector": {
                "ownerEntity": ".", "origin": ".", "targetLayers": ["Character"],
                "obstacleLayers": ["Obstacle", "Character"], "lineOfSightRadius": 0.2
            },
            "EntityTargetingController": {"targetDetector": "."}
        })");
        runner.setPosition(position);
        runner.Get<GameCharacter>()->teamId = team;
        // Comes after the team and position are set, so that initialisation already finds them.
        runner.Get<GameCharacter>()->StartInitialize();
        return runner;
    }

    /// One control step in each frame.
    void Run(engine::Vec3 direction, int frames = 1) {
        for (int frame = 0; frame < frames; ++frame) {
            // The step goes first, so that the world frame follows with its input already applied.
            movement.UpdateController({.movementDirection = direction, .deltaTime = kStep});
            world.Step();
        }
    }

    /// At rest there, facing forward.
    void Settle(engine::Vec3 position) {
        // Only the position is given; the rest of the state takes its defaults, which ends earlier
        // motion. The 30 idle frames let the body come down from a small height.
        motor.SetState({.position = position});
        Run({}, 30);
    }

    support::TestMatch match;
    // Members are set up in the order written: the floor before the body that stands on it, and
    // the body before the references taken from it. Its centre at -0.5 and thickness of 1 put the
    // surface at 0.
    engine::Node& floor = AddBlock({0, -0.5f, 0}, {60, 1, 40}, "Ground");
    engine::Node& body = SpawnRunner({}, 1);
    CharacterMotor& motor = *body.Get<CharacterMotor>();
    CharacterMovementController& movement = *body.Get<CharacterMovementController>();
    PlayerController& player = *body.Get<PlayerController>();
};

/// Counts the raises of an event.
struct Tally : engine::Tracked {
    int count = 0;

    template <class Event>
    explicit Tally(Event& event) {
        // The callback writes to this very object, so a tally has to stay where it was made and is
        // not to be copied.
        event.Add(this, [this] { ++count; });
    }
};

}  // namespace kestrelfall
