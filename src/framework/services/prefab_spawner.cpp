/*
 * Spawns copies of a template on demand and sends them back after a time. The spawner takes copies
 * from the object pool, then adjusts parent and local pose, and raises its event last, when the
 * copy is in its final place. The recycler counts frame time on its own node and returns that node
 * to the pool once its duration has passed.
 */
#include "framework/services/prefab_spawner.h"

#include "engine/core/clock.h"
#include "engine/core/registry.h"
#include "framework/services/object_pool.h"

namespace kestrelfall {

using engine::Node;
using engine::Quat;
using engine::Vec3;

ENGINE_TYPE(PrefabSpawner, engine::Component) {
    type.Field("prefab", &PrefabSpawner::prefab);
    type.Field("setParent", &PrefabSpawner::setParent);
    type.Field("worldPositionStays", &PrefabSpawner::worldPositionStays);
    type.Field("parent", &PrefabSpawner::parent);
    type.Field("resetPosition", &PrefabSpawner::resetPosition);
    type.Field("resetRotation", &PrefabSpawner::resetRotation);
    type.Field("resetScale", &PrefabSpawner::resetScale);
    type.Field("createObjectPool", &PrefabSpawner::createObjectPool);
    type.Field("initialPoolSize", &PrefabSpawner::initialPoolSize);
    type.Field("dontSpawnWhenDisabled", &PrefabSpawner::dontSpawnWhenDisabled);
    type.Method("Initialize", &PrefabSpawner::Initialize);
    type.Method("Spawn", [](PrefabSpawner& spawner) { spawner.Spawn(); });
}

// Runs at the first spawn unless it was called before; calling it early fills the pool ahead of
// need. A repeated call is harmless, as an existing pool is kept.
void PrefabSpawner::Initialize() {
    _isInitialized = true;
    if (createObjectPool) ObjectPool::CreatePool(prefab, initialPoolSize);
}

Node* PrefabSpawner::Spawn() { return Spawn(node().position(), node().rotation()); }

Node* PrefabSpawner::Spawn(Vec3 position, Quat rotation) { return Spawn(prefab.get(), position, rotation); }

// The pool made by `Initialize` is for the `prefab` field; another template given here uses a pool
// only if it already has one.
Node* PrefabSpawner::Spawn(Node* original, Vec3 position, Quat rotation) {
    if (dontSpawnWhenDisabled && !isActiveAndEnabled()) return nullptr;
    if (!_isInitialized) Initialize();
    Node* copy = ObjectPool::Spawn(original, position, rotation);
    if (!copy) return nullptr;

    // The copy was spawned without a parent. For a spawn at x = 5 and an unrotated, unscaled
    // parent at x = 2, keeping the world pose gives a local x of 3; keeping the local pose leaves
    // 5, which is 7 in the world.
    if (setParent)
        copy->SetParent(parent.get(), worldPositionStays ? engine::Keep::WorldPose : engine::Keep::LocalPose);
    // The resets follow the change of parent, so they are relative to the new one.
    if (resetPosition) copy->setLocalPosition({});
    if (resetRotation) copy->setLocalRotation(engine::kNoRotation);
    if (resetScale) copy->setLocalScale(Vec3(1.0f));
    // Listeners get the requested pose, which differs from the copy's own after a reset.
    spawnedEvent.Raise(*copy, position, rotation);
    return copy;
}

ENGINE_TYPE(AutoRecycle, engine::Component) {
    type.Field("duration", &AutoRecycle::duration);
    type.Field("resetOnEnable", &AutoRecycle::resetOnEnable);
    type.Field("recycleOnDisable", &AutoRecycle::recycleOnDisable);
    type.Method("Recycle", &AutoRecycle::Recycle);
}

void AutoRecycle::Recycle() { ObjectPool::Recycle(node()); }

void AutoRecycle::OnEnable() {
    // The mark is cleared as it is read, so one disabling causes one recycling.
    if (std::exchange(_pendingRecycleOnEnable, false)) {
        Recycle();
    } else if (resetOnEnable) {
        // Without `resetOnEnable`, time from earlier use keeps counting.
        _elapsed = 0.0f;
    }
}

void AutoRecycle::OnFrame() {
    _elapsed += engine::Clock::deltaTime();
    // The duration must be exceeded: with 1 second and frames of 0.25, the fifth frame recycles,
    // not the fourth.
    if (_elapsed > duration) Recycle();
}

void AutoRecycle::OnDisable() {
    // An active node here means that a parent or the component itself was switched off. Recycling
    // then waits for the next `OnEnable`; a copy that the pool switches off is inactive itself and
    // is not marked.
    if (!_isApplicationQuit && recycleOnDisable && node().activeSelf()) _pendingRecycleOnEnable = true;
}

}  // namespace kestrelfall
