#pragma once

#include <optional>
#include <span>
#include <vector>

#include "engine/core/maths.h"
#include "engine/scene/layers.h"

namespace engine {

class Collider;

/// Whether a query sees trigger colliders.
enum class Triggers { Hit, Ignore };

struct RaycastHit {
    Collider* collider = nullptr;  ///< Good for this frame; keep a `Ref` for longer.
    Vec3 point;                    ///< On the collider.
    Vec3 normal;
    float distance = 0.0f;  ///< How far the ray, or the sphere's centre, has travelled.
};

/// Queries see every transform write at once and allocate nothing. Their results do not depend on the order in which
/// the colliders were made. Casts skip the colliders in which they start; `direction` may have any length, and a zero
/// one hits nothing.
namespace physics {

Vec3 gravity();
/// Whether colliders on these layers block and trigger each other. Queries go by their own mask instead.
bool LayersCollide(int layer, int otherLayer);

std::optional<RaycastHit> Raycast(Vec3 origin, Vec3 direction, float maxDistance, LayerMask layers = LayerMask::All(),
                                  Triggers triggers = Triggers::Hit);
std::optional<RaycastHit> SphereCast(Vec3 origin, float radius, Vec3 direction, float maxDistance,
                                     LayerMask layers = LayerMask::All(), Triggers triggers = Triggers::Hit);

/// These fill the buffer with as many of the nearest as it holds, nearest first, and answer the filled part.
std::span<RaycastHit> SphereCastAll(Vec3 origin, float radius, Vec3 direction, float maxDistance,
                                    std::span<RaycastHit> buffer, LayerMask layers = LayerMask::All(),
                                    Triggers triggers = Triggers::Hit);
std::span<Collider*> OverlapSphere(Vec3 center, float radius, std::span<Collider*> buffer,
                                   LayerMask layers = LayerMask::All(), Triggers triggers = Triggers::Hit);

/// The closed, convex surface of one collider in world space. Round ones are faceted.
struct ColliderMesh {
    Collider* collider = nullptr;
    std::vector<Vec3> vertices;
    std::vector<int> indices;  ///< Three to a triangle (a, b, c), with (b - a) x (c - a) pointing outwards.
};

/// The scenery: every enabled collider on these layers that is no trigger, no mover and on no rigid body.
std::vector<ColliderMesh> StaticMeshes(LayerMask layers);

}  // namespace physics
}  // namespace engine
