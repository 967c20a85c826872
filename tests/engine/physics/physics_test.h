/*
 * Gives physics tests a world and quick scenery: AddBlock places a collider by its centre, full
 * size and rotation in degrees, and AddFloor uses it for a wide ground.
 */
#pragma once

#include <fmt/core.h>

#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "support/test_world.h"

namespace engine {

class PhysicsTest : public support::WorldTest {
protected:
    template <class T = BoxCollider>
    T& AddBlock(Vec3 position, Vec3 size, Vec3 rotation = {}) {
        T& block = world.Add<T>();
        block.setSize(size);
        block.node().SetPose(position, FromEuler(rotation));
        return block;
    }

    /// Its top is at height 0.
    BoxCollider& AddFloor() { return AddBlock({0, -0.5f, 0}, {60, 1, 40}); }
};

}  // namespace engine
