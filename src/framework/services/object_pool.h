#pragma once

#include <unordered_map>
#include <vector>

#include "engine/core/enum.h"
#include "engine/scene/node.h"

namespace kestrelfall {

/// A parameter that takes a node or any of its components: as a reference, a pointer or a `Ref`.
class AnyNode {
public:
    AnyNode(engine::Node* node) : _node(node) {}
    AnyNode(engine::Node& node) : _node(&node) {}
    AnyNode(const engine::Component* component) : _node(component ? &component->node() : nullptr) {}
    AnyNode(const engine::Component& component) : _node(&component.node()) {}
    template <class T>
    AnyNode(const engine::Ref<T>& target) : AnyNode(target.get()) {}

    engine::Node* get() const { return _node; }

private:
    engine::Node* _node;
};

/// Keeps inactive copies of templates for reuse, first in, first out. It belongs to its scene. Without one, and for a
/// template that has no pool, spawning makes a plain copy and recycling destroys it.
class ObjectPool final : public engine::Component {
public:
    enum class StartupPoolMode { Create, Start, CallManually };
    ENGINE_NESTED_ENUM(StartupPoolMode, Create, Start, CallManually)

    struct StartupPool {
        int size = 0;
        engine::Ref<engine::Node> prefab;
    };

    /// Where a copy goes; the pose is local to the parent.
    struct Placement {
        explicit Placement(engine::Node* parent = nullptr, engine::Vec3 position = {}, engine::Quat rotation = {})
            : parent(parent), position(position), rotation(rotation) {}
        explicit Placement(engine::Vec3 position, engine::Quat rotation = {})
            : Placement(nullptr, position, rotation) {}

        engine::Node* parent;
        engine::Vec3 position;
        engine::Quat rotation;
    };

    StartupPoolMode startupPoolMode = StartupPoolMode::Create;
    std::vector<StartupPool> startupPools;

    static ObjectPool* instance();

    static void CreateStartupPools();
    /// Does nothing for a template that has a pool.
    static void CreatePool(AnyNode prefab, int initialPoolSize);

    /// `Spawn(prefab[, parent][, position[, rotation]])`. Given a component of a template, it answers that component
    /// of the copy. Null for no template, as a client-only one is on the server.
    template <class T, class... Where>
    static T* Spawn(T* prefab, Where... where) {
        return Part<T>(SpawnNode(AnyNode(prefab).get(), Placement(where...)));
    }
    template <class T, class... Where>
    static T* Spawn(const engine::Ref<T>& prefab, Where... where) {
        return Spawn(prefab.get(), where...);
    }
    template <std::derived_from<engine::Tracked> T, class... Where>
    static T* Spawn(T& prefab, Where... where) {
        return Spawn(&prefab, where...);
    }

    /// Destroys an object that is not out of a pool at the moment.
    static void Recycle(AnyNode object);
    static void Recycle(AnyNode object, AnyNode prefab);
    static void RecycleAll(AnyNode prefab);
    static void RecycleAll();

    /// The template keeps its pool.
    static void DestroyPooled(AnyNode prefab);
    static void DestroyAll(AnyNode prefab);

    static bool IsSpawned(AnyNode object);
    static int CountPooled(AnyNode prefab) { return static_cast<int>(PooledNodes(prefab).size()); }
    static int CountSpawned(AnyNode prefab) { return static_cast<int>(SpawnedNodes(prefab).size()); }
    static int CountAllPooled();

    template <class T>
    static std::vector<T*> GetPooled(T& prefab, std::vector<T*> list = {}, bool appendList = false) {
        return Fill(std::move(list), appendList, PooledNodes(prefab));
    }
    template <class T>
    static std::vector<T*> GetSpawned(T& prefab, std::vector<T*> list = {}, bool appendList = false) {
        return Fill(std::move(list), appendList, SpawnedNodes(prefab));
    }

    static engine::Node* GetStartupPoolPrefab(int index);
    /// -1 when absent.
    static int GetStartupPoolPrefabIndex(AnyNode prefab);

    /// The hash of the template's name, which is the same on every peer.
    static std::int32_t GetPrefabId(AnyNode prefab);
    /// Among the templates that have a pool.
    static engine::Node* GetPrefab(std::int32_t prefabId);

    void OnCreate() override;
    void OnFirstFrame() override;

private:
    struct Spawned {
        engine::Ref<engine::Node> copy;
        engine::Ref<engine::Node> prefab;
    };
    using Copies = std::vector<engine::Ref<engine::Node>>;

    template <class T>
    static T* Part(engine::Node* copy) {
        if constexpr (std::is_same_v<T, engine::Node>) {
            return copy;
        } else {
            return copy ? copy->Get<T>() : nullptr;
        }
    }

    template <class T>
    static std::vector<T*> Fill(std::vector<T*> list, bool appendList, const std::vector<engine::Node*>& copies) {
        if (!appendList) list.clear();
        for (engine::Node* copy : copies) list.push_back(Part<T>(copy));
        return list;
    }

    static engine::Node* SpawnNode(engine::Node* prefab, const Placement& placement);
    static std::vector<engine::Node*> PooledNodes(AnyNode prefab);
    static std::vector<engine::Node*> SpawnedNodes(AnyNode prefab);
    static Copies* PoolOf(AnyNode prefab);
    static engine::Node* PrefabOf(AnyNode object);
    /// Every spawned copy, for a null template.
    void RecycleCopiesOf(const engine::Node* prefab);

    std::unordered_map<engine::Ref<engine::Node>, Copies> _pooledObjects;
    std::vector<Spawned> _spawnedObjects;  ///< In order of spawning. A list, because a map would allocate each time.
    std::unordered_map<std::int32_t, engine::Ref<engine::Node>> _prefabTable;
    Copies _tempList;
    bool _startupPoolsCreated = false;
};

}  // namespace kestrelfall
