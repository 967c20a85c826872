#pragma once

#include <BulletCollision/BroadphaseCollision/btDbvt.h>

#include <array>
#include <bit>
#include <deque>
#include <vector>

#include "engine/physics/collider.h"
#include "engine/physics/contact_listener.h"
#include "engine/physics/physics.h"
#include "engine/physics/shape.h"
#include "engine/scene/node.h"

namespace engine::physics {

/// A collider for as long as it is enabled. Bodies are reused and never freed, so a pointer and a serial tell whether
/// a collider has been switched off, and perhaps on again, in the meantime.
struct Body {
    Collider* collider = nullptr;
    std::uint64_t serial = 0;  ///< 0 while unused.
    Shape shape;
    Bounds bounds;
    btDbvtNode* leaf = nullptr;
    int filedLayer = 0;  ///< The layer whose tree holds the leaf.
    bool isStale = false;
    bool isListedTrigger = false;
    bool isCountedSolid = false;

    /// The listeners on its node, as of when `newestComponent` was the last there.
    std::vector<std::pair<Handle, ContactListener*>> listeners;
    Handle newestComponent;

    int layer() const { return collider->node().layer(); }
    bool Matches(LayerMask layers, Triggers triggers) const {
        return (triggers == Triggers::Hit || !collider->isTrigger()) && layers.Contains(layer());
    }
};

/// Every enabled collider, and where it is. Internal to engine/physics.
class Space {
public:
    Space();
    static Space& Get();

    Vec3 gravity() const { return _gravity; }
    LayerMask LayersMetBy(int layer) const { return _layersMet[layer & (layers::kCount - 1)]; }

    void Add(Collider& collider);
    void Remove(Collider& collider);
    void MarkStale(Body& body);

    /// Up to date; null for a collider that is not enabled.
    Body* BodyOf(const Collider& collider);

    template <class Visit>
    void ForEachBody(Visit visit) {
        Refresh();
        for (Body& body : _bodies) {
            if (body.collider) visit(body);
        }
    }

    /// The triggers that are somewhere, in no particular order: a map holds far more bodies than triggers.
    template <class Visit>
    void ForEachTrigger(Visit visit) {
        Refresh();
        for (Body* body : _triggers) visit(*body);
    }

    /// Visits, in no particular order, the bodies on those layers whose bounds pass a test that larger bounds pass too.
    /// Without triggers, it may leave out trigger bodies or not.
    template <class Test, class Visit>
    void Search(LayerMask layers, Triggers triggers, const Test& isReached, const Visit& visit) {
        Refresh();
        // Each layer has a tree of its own, so that a query skips whole layers that it cannot meet: the scenery is most
        // of a map, and most triggers pass through it; and walking skips the layers that hold nothing but triggers.
        const LayerMask held = triggers == Triggers::Hit ? _filledLayers : _solidLayers;
        for (std::uint32_t left = layers.bits & held.bits; left != 0; left &= left - 1) {
            Descend(*_trees[std::countr_zero(left)].m_root, isReached, visit);
        }
    }

    template <class Visit>
    void ForEachWithin(LayerMask layers, Triggers triggers, const Bounds& area, const Visit& visit) {
        Search(layers, triggers, [&](const Bounds& bounds) { return bounds.Overlaps(area); }, visit);
    }

    /// The bodies of other nodes in an area that the layers allow `body` to meet.
    template <class Visit>
    void ForEachNeighbour(const Body& body, const Bounds& area, Triggers triggers, const Visit& visit) {
        const LayerMask layers = LayersMetBy(body.layer());
        ForEachWithin(layers, triggers, area, [&](Body& other) {
            if (other.Matches(layers, triggers) && &other.collider->node() != &body.collider->node()) visit(other);
        });
    }

private:
    template <class Test, class Visit>
    static void Descend(const btDbvtNode& branch, const Test& isReached, const Visit& visit) {
        const btVector3& min = branch.volume.Mins();
        const btVector3& max = branch.volume.Maxs();
        if (!isReached(Bounds{{min.x(), min.y(), min.z()}, {max.x(), max.y(), max.z()}})) return;
        if (branch.isinternal()) {
            Descend(*branch.childs[0], isReached, visit);
            Descend(*branch.childs[1], isReached, visit);
        } else if (Body& body = *static_cast<Body*>(branch.data); isReached(body.bounds)) {
            visit(body);
        }
    }

    void Refresh() {
        if (!_stale.empty()) PlaceStaleBodies();
    }
    void PlaceStaleBodies();
    /// True if it has just joined a tree.
    bool Place(Body& body);
    void RemoveLeaf(Body& body);
    void ListAsTrigger(Body& body, bool isListed);
    void CountAsSolid(Body& body, bool isCounted);

    Vec3 _gravity;
    std::array<LayerMask, layers::kCount> _layersMet;

    std::deque<Body> _bodies;
    std::vector<Body*> _unused;
    std::vector<Body*> _stale;
    std::vector<Body*> _triggers;
    std::uint64_t _lastSerial = 0;
    std::array<btDbvt, layers::kCount> _trees;
    LayerMask _filledLayers;                         ///< Those whose tree has a leaf.
    std::array<int, layers::kCount> _solidLeaves{};  ///< Of bodies that are no trigger, by layer.
    LayerMask _solidLayers;                          ///< Those that have some.
};

}  // namespace engine::physics
