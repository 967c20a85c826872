/*
 * Moves rigid bodies through a physics step and keeps their solid colliders out of others. Each
 * step first carries out the moves that were asked for, then updates the velocity, turns the node
 * once and advances it in short strides. After every stride the contacts of each collider on the
 * node push it out and change the velocity, which the next stride then uses.
 */
#include "engine/physics/rigidbody.h"

#include <algorithm>

#include "engine/core/global.h"
#include "engine/core/registry.h"
#include "engine/physics/simulation.h"

namespace engine {
namespace {

/// A step is cut into strides no longer than this, so that a fast body does not pass through a wall.
constexpr float kLongestStride = 0.1f;
// Beyond 3.2 units in one step the count stays at this, and the strides get longer.
constexpr int kMaxStrides = 32;
/// A body at rest stays in contact across this gap.
constexpr double kContactGap = 0.005;
/// Slower impacts do not bounce, or a body would never come to rest.
constexpr float kSlowestBounce = 1.0f;

Global<std::vector<physics::Body*>> scratch;

}  // namespace

ENGINE_TYPE(Rigidbody, Component) {
    type.Field("mass", &Rigidbody::mass);
    type.Field("drag", &Rigidbody::drag);
    type.Field("angularDrag", &Rigidbody::angularDrag);
    type.Field("friction", &Rigidbody::friction);
    type.Field("bounciness", &Rigidbody::bounciness);
    type.Field("useGravity", &Rigidbody::useGravity);
    type.Field("isKinematic", &Rigidbody::isKinematic);
    type.Method("AddForce", &Rigidbody::AddForce);
}

void Rigidbody::OnEnable() { physics::Simulation::Get().Add(*this); }
void Rigidbody::OnDisable() { physics::Simulation::Get().Remove(*this); }

// Pending moves and forces are taken out as they are read, so each counts for one step. The force
// is taken before the kinematic check, or it would pile up and act once the body is no longer
// kinematic.
void Rigidbody::Simulate(float seconds) {
    if (const auto position = std::exchange(_nextPosition, std::nullopt)) node().setPosition(*position);
    if (const auto rotation = std::exchange(_nextRotation, std::nullopt)) node().setRotation(*rotation);
    const Vec3 force = std::exchange(_force, Vec3());
    if (isKinematic) return;

    if (mass > 0.0f) velocity += force / mass * seconds;
    if (useGravity) velocity += physics::gravity() * seconds;
    // Clamped so that strong drag stops the body instead of reversing it.
    velocity *= Clamp01(1.0f - drag * seconds);
    angularVelocity *= Clamp01(1.0f - angularDrag * seconds);
    if (!IsFinite(velocity)) velocity = {};

    if (const float spin = Length(angularVelocity); spin > 0.0f && std::isfinite(spin)) {
        node().setRotation(glm::normalize(AngleAxis(spin * seconds, angularVelocity / spin) * node().rotation()));
    }
    // At 12 units a second, a step of 0.02 seconds covers 0.24 units and takes three strides of
    // 0.08. A body at rest still gets one, so its contacts are resolved.
    const int strides = Clamp(CeilToInt(Length(velocity) * seconds / kLongestStride), 1, kMaxStrides);
    for (int stride = 0; stride < strides; ++stride) {
        node().setPosition(node().position() + velocity * (seconds / static_cast<float>(strides)));
        node().ForEach<Collider>([this](const Collider& collider) { ResolveContacts(collider); });
    }
}

void Rigidbody::ResolveContacts(const Collider& collider) {
    physics::Space& space = physics::Space::Get();
    physics::Body* body = space.BodyOf(collider);
    if (!body || collider.isTrigger()) return;

    std::vector<physics::Body*>& neighbours = *scratch;
    neighbours.clear();
    space.ForEachNeighbour(*body, body->bounds.Grown(physics::Vector(kContactGap)), Triggers::Ignore,
                           [&](physics::Body& other) { neighbours.push_back(&other); });
    // Each push changes what the next neighbour meets, so the order has to be fixed.
    std::ranges::sort(neighbours, {}, &physics::Body::serial);

    for (physics::Body* other : neighbours) {
        if (other->collider->node().IsInside(node())) continue;
        // The shape is fetched again for each neighbour, since the push before may have moved the
        // node.
        const physics::Separation separation = Separate(space.BodyOf(collider)->shape, other->shape);
        if (separation.gap > kContactGap) continue;
        physics::Simulation::Get().NoteCollision(*body, *other, separation);
        // The normal points from the other collider to this one and the gap is negative, so
        // subtracting moves outwards: a gap of -0.02 on a floor lifts the node by 0.02.
        if (separation.gap < 0.0) node().setPosition(node().position() - Vec3(separation.normal * separation.gap));
        Rebound(separation.normal);
    }
}

// Friction acts on the sliding part before the bounce is added, so it takes nothing from the
// bounce. Velocity (3, -2, 0) on a floor, with friction 0.6 and bounciness 0.5, hits at 2, slides
// on at 3 - 1.2 = 1.8 and leaves as (1.8, 1, 0). A body already moving away is left alone.
void Rigidbody::Rebound(Vec3 normal) {
    const float impactSpeed = -Dot(velocity, normal);
    if (impactSpeed <= 0.0f) return;
    velocity = MoveTowards(velocity + normal * impactSpeed, Vec3(), friction * impactSpeed);
    if (impactSpeed > kSlowestBounce) velocity += normal * (impactSpeed * bounciness);
}

}  // namespace engine
