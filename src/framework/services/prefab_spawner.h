#pragma once

#include "engine/core/event.h"
#include "engine/scene/node.h"

namespace kestrelfall {

/// Spawns a template through the `ObjectPool`.
class PrefabSpawner : public engine::Component {
public:
    /// The copy, with the position and rotation that were asked for.
    engine::Event<engine::Node&, engine::Vec3, engine::Quat> spawnedEvent;

    engine::Ref<engine::Node> prefab;
    bool setParent = false;          ///< Moves the copy under `parent`.
    bool worldPositionStays = true;  ///< When it does.
    engine::Ref<engine::Node> parent;
    bool resetPosition = false;  ///< These three reset the copy's local pose, after the move.
    bool resetRotation = false;
    bool resetScale = false;
    bool createObjectPool = true;  ///< Gives `prefab` a pool at the first spawn.
    int initialPoolSize = 0;
    bool dontSpawnWhenDisabled = false;

    void Initialize();

    /// Null when nothing was spawned. Without a pose, at this node's.
    engine::Node* Spawn();
    engine::Node* Spawn(engine::Vec3 position, engine::Quat rotation);
    engine::Node* Spawn(engine::Node* original, engine::Vec3 position, engine::Quat rotation);

private:
    bool _isInitialized = false;
};

/// Hands its node back to the `ObjectPool` when its time is up.
class AutoRecycle : public engine::Component {
public:
    float duration = 0.0f;  ///< Scaled seconds.
    bool resetOnEnable = true;
    bool recycleOnDisable = false;  ///< If switched off from above, it is recycled when it next comes on.

    void Recycle();

    void OnEnable() override;
    void OnFrame() override;
    void OnDisable() override;
    void OnQuit() override { _isApplicationQuit = true; }

private:
    float _elapsed = 0.0f;
    bool _isApplicationQuit = false;
    bool _pendingRecycleOnEnable = false;
};

namespace PrefabCreationHelper {

/// Grows or shrinks a list of plain copies at its end. New copies keep the template's pose in the world.
template <class T>
void FillElementsList(const T& elementPrefab, std::vector<engine::Ref<T>>& elementsList, int requiredAmount,
                      engine::Node* elementsParent) {
    while (std::ssize(elementsList) < requiredAmount) {
        elementsList.emplace_back(engine::Instantiate(elementPrefab))->node().SetParent(elementsParent);
    }
    for (; !elementsList.empty() && std::ssize(elementsList) > requiredAmount; elementsList.pop_back()) {
        if (T* last = elementsList.back().get()) last->node().Destroy();
    }
}

}  // namespace PrefabCreationHelper
}  // namespace kestrelfall
