/*
 * Repeats pooled spawns and recycles on other peers by events that carry ids instead of objects.
 * The sending peer files its object under a new network instance id, and each receiver files its
 * own copy under the same id, so that a later recycle can find it. Prefab ids and spawner ids
 * select what to spawn and who does it, with the plain object pool as the fallback.
 * `NetworkPrefabSpawner` links a local spawner to this in both directions.
 */
#include "netmatch/views/network_pool.h"

#include "engine/core/clock.h"
#include "engine/core/log.h"
#include "engine/core/registry.h"
#include "framework/helpers/guid.h"
#include "framework/services/object_pool.h"
#include "framework/services/prefab_spawner.h"
#include "framework/views/singleton.h"

namespace kestrelfall {
namespace {

using engine::Node;
using engine::Quat;
using engine::Vec3;

/// A copy, since a handler may change the table. Empty when there is none.
template <class Value>
Value Lookup(const std::map<int, Value>& table, int id) {
    const auto found = table.find(id);
    return found == table.end() ? Value() : found->second;
}

}  // namespace

ENGINE_TYPE(NetworkPoolManager, NetworkGlobalListenerBase) {
    type.Field("spawnedObjectTableCleanUpInterval", &NetworkPoolManager::spawnedObjectTableCleanUpInterval);
}

NetworkPoolManager* NetworkPoolManager::instance() { return SingletonSlot<NetworkPoolManager>::registered(); }

void NetworkPoolManager::OnCreate() {
    if (!instance()) return SingletonSlot<NetworkPoolManager>::Register(this);
    // Destruction is not immediate, and `GetPrefab` reads the registered manager's table, so a
    // second manager still listening could spawn another copy for the same event.
    setEnabled(false);
    node().Destroy();
}

void NetworkPoolManager::OnFrame() {
    if (engine::Clock::time() - _lastSpawnedObjectTableCleanUpTime <= spawnedObjectTableCleanUpInterval) return;
    _lastSpawnedObjectTableCleanUpTime = engine::Clock::time();
    // An object destroyed by other means leaves an empty reference under its id. The sweep only
    // keeps the table small, as the handlers treat such an entry as none.
    std::erase_if(_networkSpawnedObjectTable, [](const auto& entry) { return !entry.second; });
}

// Tables

int NetworkPoolManager::GetPrefabId(Node& prefab) { return ObjectPool::GetPrefabId(prefab); }

// The event names a prefab only by its id, so the receiving peer must have registered it too, or
// the spawn is dropped there.
void NetworkPoolManager::RegisterPrefab(Node& prefab) {
    if (instance()) instance()->_prefabTable[GetPrefabId(prefab)] = prefab;
}

void NetworkPoolManager::DeregisterPrefab(Node& prefab) {
    if (instance()) instance()->_prefabTable.erase(GetPrefabId(prefab));
}

Node* NetworkPoolManager::GetPrefab(int prefabId) {
    return instance() ? Lookup(instance()->_prefabTable, prefabId).get() : nullptr;
}

// A spawner id has one handler, and a later registration replaces the earlier.
void NetworkPoolManager::RegisterSpawnHandler(int spawnerId, SpawnHandler handler) {
    if (instance()) instance()->_spawnHandlerTable[spawnerId] = std::move(handler);
}

void NetworkPoolManager::DeregisterSpawnHandler(int spawnerId) {
    if (instance()) instance()->_spawnHandlerTable.erase(spawnerId);
}

void NetworkPoolManager::RegisterRecycleHandler(int recyclerId, RecycleHandler handler) {
    if (instance()) instance()->_recycleHandlerTable[recyclerId] = std::move(handler);
}

void NetworkPoolManager::DeregisterRecycleHandler(int recyclerId) {
    if (instance()) instance()->_recycleHandlerTable.erase(recyclerId);
}

// Announcing

int NetworkPoolManager::GenerateNetworkInstanceId() { return GUIDHelper::CreateGuidHashCode(); }

void NetworkPoolManager::Spawn(Node& spawnedObject, int spawnerId, Node& prefab, Vec3 position, Quat rotation,
                               engine::GlobalEventTargets targets, engine::EventReliability reliability) {
    if (!instance()) return;
    auto event = NetworkPoolSpawnEvent::Create(targets, reliability);
    event.spawnerId = spawnerId;
    event.networkInstanceId = GenerateNetworkInstanceId();
    event.prefabId = GetPrefabId(prefab);
    event.position = position;
    // Sent as Euler angles; the receiver turns them back into a quaternion.
    event.rotation = engine::ToEuler(rotation);
    // The sender's own object is filed before the event goes out, so a recycle event from another
    // peer can find it here. `second` is false when the id was already in use, and the older entry
    // is then lost.
    if (!instance()->_networkSpawnedObjectTable.insert_or_assign(event.networkInstanceId, spawnedObject).second) {
        engine::log::Warning("Duplicate network instance id, existing spawned instance will be overwritten.");
    }
    event.Send();
}

void NetworkPoolManager::Recycle(int recyclerId, int networkInstanceId, engine::GlobalEventTargets targets,
                                 engine::EventReliability reliability) {
    if (!instance()) return;
    // An event to the others does not come back, so the entry is dropped here and the object
    // itself is left to the caller. With any other target the entry stays, since this peer's own
    // handler may need it to find the object.
    if (targets == engine::GlobalEventTargets::Others) instance()->_networkSpawnedObjectTable.erase(networkInstanceId);
    auto event = NetworkPoolRecycleEvent::Create(targets, reliability);
    event.recyclerId = recyclerId;
    event.networkInstanceId = networkInstanceId;
    event.Send();
}

// Repeating

void NetworkPoolManager::OnEvent(const NetworkPoolSpawnEvent& event) {
    Node* prefab = GetPrefab(event.prefabId);
    if (!prefab) return;
    // The older object would otherwise lose its only entry here and could no longer be recycled by
    // an event.
    if (const auto existing = Lookup(_networkSpawnedObjectTable, event.networkInstanceId)) {
        engine::log::Warning("Destroy existing spawned object with duplicate network instance id.");
        existing->Destroy();
    }
    const Quat rotation = engine::FromEuler(event.rotation);
    const SpawnHandler handler = Lookup(_spawnHandlerTable, event.spawnerId);
    // With no handler for the id, as for a spawner without a guid, the pool makes the copy. A
    // handler may return null, which leaves an empty entry for the sweep.
    _networkSpawnedObjectTable[event.networkInstanceId] =
        handler ? handler(*prefab, event.position, rotation) : ObjectPool::Spawn(prefab, event.position, rotation);
}

void NetworkPoolManager::OnEvent(const NetworkPoolRecycleEvent& event) {
    const auto spawned = Lookup(_networkSpawnedObjectTable, event.networkInstanceId);
    if (!spawned) return;
    // Erased before the object is handed over, so that a repeated event finds nothing and cannot
    // recycle it twice.
    _networkSpawnedObjectTable.erase(event.networkInstanceId);
    const RecycleHandler handler = Lookup(_recycleHandlerTable, event.recyclerId);
    handler ? handler(*spawned) : ObjectPool::Recycle(spawned);
}

ENGINE_TYPE(NetworkPrefabSpawner, engine::Component) {
    type.Field("prefabSpawner", &NetworkPrefabSpawner::prefabSpawner);
    type.Field("guidComponent", &NetworkPrefabSpawner::guidComponent);
    type.Field("reliability", &NetworkPrefabSpawner::reliability);
}

// The guid's hash lets the same spawner be found on each peer without sending a reference to it.
int NetworkPrefabSpawner::GetSpawnerId() const { return guidComponent ? guidComponent->hashCode() : kNoSpawnerId; }

void NetworkPrefabSpawner::OnEnable() {
    if (!prefabSpawner) return;
    prefabSpawner->spawnedEvent.AddUnique(this, &NetworkPrefabSpawner::OnPrefabSpawned);
    // Without a guid the spawner still announces what it spawns, but receivers cannot pick out its
    // counterpart and use the pool.
    if (!guidComponent) return;
    // The reference is tested at each call, so a handler that outlasts its component returns null
    // instead of reaching into a destroyed one.
    NetworkPoolManager::RegisterSpawnHandler(GetSpawnerId(), [self = engine::Ref(this)](Node& prefab, auto... pose) {
        return self ? self->OnNetworkSpawnEventReceived(prefab, pose...) : nullptr;
    });
}

void NetworkPrefabSpawner::OnFirstFrame() {
    // `OnDisable` does not take this back: an event that arrives while the spawner is off still
    // finds the prefab, and the pool serves it.
    if (prefabSpawner && prefabSpawner->prefab) NetworkPoolManager::RegisterPrefab(*prefabSpawner->prefab);
}

void NetworkPrefabSpawner::OnDisable() {
    if (guidComponent) NetworkPoolManager::DeregisterSpawnHandler(GetSpawnerId());
    if (prefabSpawner) prefabSpawner->spawnedEvent.RemoveAll(this);
}

void NetworkPrefabSpawner::OnPrefabSpawned(Node& spawned, Vec3 position, Quat rotation) const {
    // The prefab can have been cleared since the subscription, and without it there is no id to
    // send.
    if (!prefabSpawner->prefab) return;
    NetworkPoolManager::Spawn(spawned, GetSpawnerId(), *prefabSpawner->prefab, position, rotation,
                              engine::GlobalEventTargets::Others, reliability);
}

// Still subscribed, `Spawn` would announce the copy to the other peers, which would repeat it and
// announce theirs in turn, without end. The subscription must be restored before returning, or
// later local spawns would go unannounced.
Node* NetworkPrefabSpawner::OnNetworkSpawnEventReceived(Node& prefab, Vec3 position, Quat rotation) {
    prefabSpawner->spawnedEvent.RemoveAll(this);  // A repeat is not announced again.
    Node* spawned = prefabSpawner->Spawn(&prefab, position, rotation);
    prefabSpawner->spawnedEvent.Add(this, &NetworkPrefabSpawner::OnPrefabSpawned);
    return spawned;
}

}  // namespace kestrelfall
