/*
 * Reuses copies of templates instead of creating and destroying them. A template's waiting copies
 * sit inactive under the pool's node; spawning takes the oldest, or makes one when none is left,
 * and notes it with its template in the spawned list. Recycling looks the template up there and
 * moves the copy back. The static operations find the scene's pool through `instance()` and cope
 * with there being none. Hooks of the copies can call back into the pool while it works, which is
 * why the order of steps matters.
 */
#include "framework/services/object_pool.h"

#include <algorithm>

#include "engine/core/registry.h"
#include "framework/views/singleton.h"

namespace kestrelfall {

using engine::Node;
using engine::Ref;

namespace {

// The parent comes first, so that the pose set after it is the final one within that parent.
void Place(Node& copy, const ObjectPool::Placement& placement) {
    copy.SetParent(placement.parent);
    copy.setLocalPosition(placement.position);
    copy.setLocalRotation(placement.rotation);
}

Node& MakeCopy(const Node& prefab, const ObjectPool::Placement& placement) {
    Node& copy = engine::Instantiate(prefab, placement.position, placement.rotation);
    Place(copy, placement);
    return copy;
}

/// Passes over the copies that other code has destroyed meanwhile.
Node* TakeOldest(std::vector<Ref<Node>>& pool) {
    while (!pool.empty()) {
        Node* copy = pool.front().get();
        pool.erase(pool.begin());
        if (copy && !copy->isDoomed()) return copy;
    }
    return nullptr;
}

}  // namespace

ENGINE_TYPE(ObjectPool::StartupPool) {
    type.Field("size", &ObjectPool::StartupPool::size);
    type.Field("prefab", &ObjectPool::StartupPool::prefab);
}

ENGINE_TYPE(ObjectPool, engine::Component) {
    type.Field("startupPoolMode", &ObjectPool::startupPoolMode);
    type.Field("startupPools", &ObjectPool::startupPools);
    type.Method("CreateStartupPools", [](ObjectPool&) { ObjectPool::CreateStartupPools(); });
    type.Method("RecycleAll", [](ObjectPool&) { ObjectPool::RecycleAll(); });
}

ObjectPool* ObjectPool::instance() { return SingletonSlot<ObjectPool>::Find(); }

void ObjectPool::OnCreate() {
    // Registered before any pool is made, because `CreateStartupPools` reaches this object through
    // `instance()`.
    SingletonSlot<ObjectPool>::Register(this);
    if (startupPoolMode == StartupPoolMode::Create) CreateStartupPools();
}

void ObjectPool::OnFirstFrame() {
    if (startupPoolMode == StartupPoolMode::Start) CreateStartupPools();
}

void ObjectPool::CreateStartupPools() {
    ObjectPool* self = instance();
    // The flag is set before the pools are filled, so a further call does nothing, whether it
    // comes from a startup mode or from bound data.
    if (!self || std::exchange(self->_startupPoolsCreated, true)) return;
    for (const StartupPool& pool : self->startupPools) CreatePool(pool.prefab, pool.size);
}

void ObjectPool::CreatePool(AnyNode prefab, int initialPoolSize) {
    ObjectPool* self = instance();
    Node* original = prefab.get();
    if (!self || !original || PoolOf(original)) return;
    // Filling the pool keeps using this reference: elements of an `unordered_map` stay where they
    // are even if others are added.
    Copies& pool = self->_pooledObjects[original];
    // Identifiers come from names, so of two templates with the same name the later one is found
    // by `GetPrefab`.
    self->_prefabTable[GetPrefabId(original)] = original;
    // A size below 1 still leaves an empty pool, so copies of this template are kept when
    // recycled.
    if (initialPoolSize < 1) return;

    const bool wasActive = original->activeSelf();
    original->SetActive(false);  // So that the copies' hooks wait for their first spawn.
    while (std::ssize(pool) < initialPoolSize) {
        Node& copy = engine::Instantiate(*original);
        copy.SetParent(&self->node());
        pool.emplace_back(copy);
    }
    // Only the template gets its state back; the copies stay inactive.
    original->SetActive(wasActive);
}

ObjectPool::Copies* ObjectPool::PoolOf(AnyNode prefab) {
    ObjectPool* self = instance();
    if (!self) return nullptr;
    const auto found = self->_pooledObjects.find(prefab.get());
    return found == self->_pooledObjects.end() ? nullptr : &found->second;
}

// Searches the spawned list from the start, so the cost grows with the number of copies that are
// out.
Node* ObjectPool::PrefabOf(AnyNode object) {
    const ObjectPool* self = instance();
    if (!self) return nullptr;
    const auto found = std::ranges::find(self->_spawnedObjects, Ref<Node>(object.get()), &Spawned::copy);
    return found == self->_spawnedObjects.end() ? nullptr : found->prefab.get();
}

Node* ObjectPool::SpawnNode(Node* prefab, const Placement& placement) {
    if (!prefab) return nullptr;
    ObjectPool* self = instance();
    // While the pool is disabled or inactive, spawning makes plain copies. These are not entered
    // in the spawned list, so `Recycle(object)` destroys them.
    Copies* pool = self && self->enabled() && self->node().activeInHierarchy() ? PoolOf(prefab) : nullptr;
    if (!pool) return &MakeCopy(*prefab, placement);

    Node* copy = TakeOldest(*pool);
    if (copy) {
        // Placed while still inactive, so hooks that run on activation see the new parent and
        // pose.
        Place(*copy, placement);
        copy->SetActive(true);
    } else {
        // A copy that is destroyed instead of recycled is replaced here, so this is where its entry is let go.
        std::erase_if(self->_spawnedObjects, [](const Spawned& entry) { return !entry.copy; });
        copy = &MakeCopy(*prefab, placement);
    }
    self->_spawnedObjects.push_back({copy, prefab});
    return copy;
}

// An object that is not in the spawned list has a null template here, and `CreatePool` makes no
// pool for null, so the call ends in `Destroy`.
void ObjectPool::Recycle(AnyNode object) { Recycle(object, PrefabOf(object)); }

void ObjectPool::Recycle(AnyNode object, AnyNode prefab) {
    Node* copy = object.get();
    if (!copy) return;
    Copies* pool = PoolOf(prefab);
    if (!pool) return copy->Destroy();

    ObjectPool& self = *instance();
    // Both lists are updated before the copy is moved and switched off, so its hooks already find
    // it pooled and no longer spawned.
    const Ref<Node> recycled = pool->emplace_back(copy);
    std::erase_if(self._spawnedObjects, [&](const Spawned& entry) { return entry.copy == recycled; });
    copy->SetParent(&self.node());
    copy->SetActive(false);
}

void ObjectPool::RecycleCopiesOf(const Node* prefab) {
    // The hooks of a recycled copy may spawn, recycle or come back here, so the list is ours alone meanwhile.
    Copies copies = std::move(_tempList);
    // The copies are gathered first because each `Recycle` removes an entry from the list being
    // read here.
    for (const Spawned& entry : _spawnedObjects) {
        if (!prefab || entry.prefab == prefab) copies.push_back(entry.copy);
    }
    for (const Ref<Node>& copy : copies) {
        // A hook of an earlier copy may have recycled this one already. Recycling it again would
        // find no template and destroy a copy that waits in the pool.
        if (IsSpawned(copy)) Recycle(copy);
    }
    copies.clear();
    // Hands the emptied list back with its memory, so the next call need not allocate.
    _tempList = std::move(copies);
}

void ObjectPool::RecycleAll(AnyNode prefab) {
    // A template without a pool is passed over, and its plain copies stay.
    if (PoolOf(prefab)) instance()->RecycleCopiesOf(prefab.get());
}

void ObjectPool::RecycleAll() {
    if (ObjectPool* self = instance()) self->RecycleCopiesOf(nullptr);
}

void ObjectPool::DestroyPooled(AnyNode prefab) {
    // `PooledNodes` returns a list of its own, so this loop does not depend on the pool staying
    // unchanged while copies are destroyed.
    for (Node* copy : PooledNodes(prefab)) copy->Destroy();
    if (Copies* pool = PoolOf(prefab)) pool->clear();
}

void ObjectPool::DestroyAll(AnyNode prefab) {
    // Recycling comes first: it brings the spawned copies into the pool, where the next step
    // destroys them too.
    RecycleAll(prefab);
    DestroyPooled(prefab);
}

bool ObjectPool::IsSpawned(AnyNode object) { return PrefabOf(object) != nullptr; }

int ObjectPool::CountAllPooled() {
    int count = 0;
    if (const ObjectPool* self = instance()) {
        // Counts through `PooledNodes`, which leaves out copies destroyed while they waited, so
        // the sum can be lower than the number of entries.
        for (const auto& [prefab, pool] : self->_pooledObjects) count += CountPooled(prefab);
    }
    return count;
}

std::vector<Node*> ObjectPool::PooledNodes(AnyNode prefab) {
    std::vector<Node*> copies;
    if (const Copies* pool = PoolOf(prefab)) {
        for (const Ref<Node>& copy : *pool) {
            if (copy) copies.push_back(copy.get());
        }
    }
    return copies;
}

std::vector<Node*> ObjectPool::SpawnedNodes(AnyNode prefab) {
    std::vector<Node*> copies;
    if (const ObjectPool* self = instance()) {
        for (const Spawned& entry : self->_spawnedObjects) {
            if (entry.copy && entry.prefab == prefab.get()) copies.push_back(entry.copy.get());
        }
    }
    return copies;
}

Node* ObjectPool::GetStartupPoolPrefab(int index) {
    const ObjectPool* self = instance();
    if (!self || index < 0 || index >= std::ssize(self->startupPools)) return nullptr;
    return self->startupPools[index].prefab.get();
}

int ObjectPool::GetStartupPoolPrefabIndex(AnyNode prefab) {
    const ObjectPool* self = instance();
    for (int index = 0; self && index < std::ssize(self->startupPools); ++index) {
        // When a template is listed twice, the first index is returned.
        if (self->startupPools[index].prefab == prefab.get()) return index;
    }
    return -1;
}

// Depends on the name alone, so renaming a template changes its identifier; null gives 0.
std::int32_t ObjectPool::GetPrefabId(AnyNode prefab) { return prefab.get() ? engine::NameHash(prefab.get()->name) : 0; }

Node* ObjectPool::GetPrefab(std::int32_t prefabId) {
    const ObjectPool* self = instance();
    if (!self) return nullptr;
    const auto found = self->_prefabTable.find(prefabId);
    return found == self->_prefabTable.end() ? nullptr : found->second.get();
}

}  // namespace kestrelfall
