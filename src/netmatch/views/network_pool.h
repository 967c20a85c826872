#pragma once

#include <functional>
#include <map>

#include "netschema/listener_bases.h"

namespace kestrelfall {

class GuidComponent;
class PrefabSpawner;

/// Pooled objects are no replicated entities: the peer that spawns one tells the others, which spawn their own. Any
/// peer may do that with any registered template, so register only what is harmless.
///
/// It belongs to its scene, and the static operations do nothing where there is none.
class NetworkPoolManager : public NetworkGlobalListenerBase {
public:
    using SpawnHandler = std::function<engine::Node*(engine::Node& prefab, engine::Vec3, engine::Quat)>;
    using RecycleHandler = std::function<void(engine::Node& spawned)>;

    float spawnedObjectTableCleanUpInterval = 30.0f;  ///< Scaled seconds.

    static NetworkPoolManager* instance();

    /// The hash of the template's name, which must be unique among those registered.
    static int GetPrefabId(engine::Node& prefab);
    static void RegisterPrefab(engine::Node& prefab);
    static void DeregisterPrefab(engine::Node& prefab);
    static engine::Node* GetPrefab(int prefabId);

    // Without a handler, the object pool does the work.
    static void RegisterSpawnHandler(int spawnerId, SpawnHandler handler);
    static void DeregisterSpawnHandler(int spawnerId);
    static void RegisterRecycleHandler(int recyclerId, RecycleHandler handler);
    static void DeregisterRecycleHandler(int recyclerId);

    static int GenerateNetworkInstanceId();
    /// Announces a spawn that has happened here.
    static void Spawn(engine::Node& spawnedObject, int spawnerId, engine::Node& prefab, engine::Vec3 position,
                      engine::Quat rotation, engine::GlobalEventTargets targets, engine::EventReliability reliability);
    /// With `Others` as the targets, the caller recycles its own copy.
    static void Recycle(int recyclerId, int networkInstanceId, engine::GlobalEventTargets targets,
                        engine::EventReliability reliability);

    void OnCreate() override;
    void OnFrame() override;
    void OnEvent(const NetworkPoolSpawnEvent& event) override;
    void OnEvent(const NetworkPoolRecycleEvent& event) override;

private:
    using NodeTable = std::map<int, engine::Ref<engine::Node>>;

    NodeTable _prefabTable;
    NodeTable _networkSpawnedObjectTable;
    std::map<int, SpawnHandler> _spawnHandlerTable;
    std::map<int, RecycleHandler> _recycleHandlerTable;
    float _lastSpawnedObjectTableCleanUpTime = 0.0f;
};

/// Has every spawn of a `PrefabSpawner` repeated on the other peers, by their copy of that spawner.
class NetworkPrefabSpawner : public engine::Component {
public:
    static constexpr int kNoSpawnerId = -1;

    engine::Ref<PrefabSpawner> prefabSpawner;
    engine::Ref<GuidComponent> guidComponent;  ///< Without one, the others spawn from their plain pool.
    engine::EventReliability reliability = engine::EventReliability::Unreliable;

    int GetSpawnerId() const;

    void OnEnable() override;
    void OnFirstFrame() override;
    void OnDisable() override;

private:
    void OnPrefabSpawned(engine::Node& spawned, engine::Vec3 position, engine::Quat rotation) const;
    engine::Node* OnNetworkSpawnEventReceived(engine::Node& prefab, engine::Vec3 position, engine::Quat rotation);
};

}  // namespace kestrelfall
