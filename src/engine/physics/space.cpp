#include "engine/physics/space.h"

#include <algorithm>

#include "engine/core/global.h"
#include "engine/core/registry.h"
#include "engine/scene/assets.h"

namespace engine::physics {

/// Whatever is on one of `layers` passes through whatever is on one of `ignore`, and the other way round.
struct LayerExemption {
    LayerMask layers;
    LayerMask ignore;
};

struct PhysicsSettings : Asset {
    Vec3 gravity{0.0f, -9.81f, 0.0f};
    std::vector<LayerExemption> exemptions;
};

ENGINE_TYPE(LayerExemption) {
    type.Field("layers", &LayerExemption::layers);
    type.Field("ignore", &LayerExemption::ignore);
}

ENGINE_TYPE(PhysicsSettings, Asset) {
    type.Field("gravity", &PhysicsSettings::gravity);
    type.Field("exemptions", &PhysicsSettings::exemptions);
}

namespace {

/// Room around a body that has moved, so that the tree need not change with each of its steps, nor when a character is
/// put back where a player saw it for one of that player's commands and then returned: most such trips are under 2 m,
/// while at 0.5 m nearly half of all moves rebuilt part of a tree.
constexpr double kRoomToMove = 2.0;
/// So many new bodies at once are a map, and worth a well-balanced tree.
constexpr int kArrivalsToRebalance = 24;

Global<Space> space;

bool IsFinite(const Bounds& bounds) { return engine::IsFinite(Vec3(bounds.max - bounds.min)); }

}  // namespace

Space::Space() {
    const PhysicsSettings defaults;
    const PhysicsSettings* loaded = assets::Load<PhysicsSettings>("PhysicsSettings");
    const PhysicsSettings& settings = loaded ? *loaded : defaults;

    _gravity = settings.gravity;
    for (int layer = 0; layer < layers::kCount; ++layer) {
        LayerMask ignored;
        for (const auto& [layers, ignore] : settings.exemptions) {
            if (layers.Contains(layer)) ignored = ignored | ignore;
            if (ignore.Contains(layer)) ignored = ignored | layers;
        }
        _layersMet[layer] = ~ignored;
    }
}

Space& Space::Get() { return *space; }

void Space::Add(Collider& collider) {
    if (_unused.empty()) _unused.push_back(&_bodies.emplace_back());
    Body& body = *_unused.back();
    _unused.pop_back();
    body.collider = &collider;
    body.serial = ++_lastSerial;
    collider._body = &body;
    MarkStale(body);
}

void Space::Remove(Collider& collider) {
    Body& body = *std::exchange(collider._body, nullptr);
    RemoveLeaf(body);
    body.collider = nullptr;
    body.serial = 0;
    _unused.push_back(&body);
}

void Space::MarkStale(Body& body) {
    if (!std::exchange(body.isStale, true)) _stale.push_back(&body);
}

Body* Space::BodyOf(const Collider& collider) {
    Refresh();
    return collider._body;
}

void Space::PlaceStaleBodies() {
    std::array<int, layers::kCount> arrivals{};
    for (Body* body : _stale) {
        body->isStale = false;
        if (body->collider && Place(*body)) ++arrivals[body->filedLayer];
    }
    _stale.clear();
    for (int layer = 0; layer < layers::kCount; ++layer) {
        if (arrivals[layer] >= kArrivalsToRebalance) _trees[layer].optimizeTopDown();
    }
}

bool Space::Place(Body& body) {
    const Node& node = body.collider->node();
    Shape& shape = body.shape;
    shape.points.clear();
    shape = {.center = node.TransformPoint(body.collider->center()),
             .axes = glm::mat3_cast(glm::normalize(glm::dquat(node.rotation()))),
             .points = std::move(shape.points)};
    body.collider->Measure(shape, node.worldScale());
    body.bounds = shape.bounds();

    // One that is nowhere would spoil the bounds of every branch above it.
    if (!IsFinite(body.bounds)) {
        RemoveLeaf(body);
        return false;
    }

    // The layer is read here, when the collider is enabled or moves.
    const int layer = body.layer() & (layers::kCount - 1);
    if (body.leaf && body.filedLayer != layer) RemoveLeaf(body);
    const auto& [min, max] = body.bounds;
    btDbvtVolume volume = btDbvtVolume::FromMM({min.x, min.y, min.z}, {max.x, max.y, max.z});
    const bool isArrival = !body.leaf;
    if (isArrival) {
        body.filedLayer = layer;
        body.leaf = _trees[layer].insert(volume, &body);
        _filledLayers = _filledLayers | LayerMask::Of(layer);
    } else {
        _trees[layer].update(body.leaf, volume, kRoomToMove);
    }
    ListAsTrigger(body, body.collider->isTrigger());
    CountAsSolid(body, !body.collider->isTrigger());
    return isArrival;
}

void Space::RemoveLeaf(Body& body) {
    ListAsTrigger(body, false);
    CountAsSolid(body, false);
    if (!body.leaf) return;
    btDbvt& tree = _trees[body.filedLayer];
    tree.remove(std::exchange(body.leaf, nullptr));
    if (!tree.m_root) _filledLayers = _filledLayers & ~LayerMask::Of(body.filedLayer);
}

void Space::CountAsSolid(Body& body, bool isCounted) {
    if (std::exchange(body.isCountedSolid, isCounted) == isCounted) return;
    const int layer = body.filedLayer;
    _solidLeaves[layer] += isCounted ? 1 : -1;
    if (_solidLeaves[layer] > 0) {
        _solidLayers = _solidLayers | LayerMask::Of(layer);
    } else {
        _solidLayers = _solidLayers & ~LayerMask::Of(layer);
    }
}

void Space::ListAsTrigger(Body& body, bool isListed) {
    if (std::exchange(body.isListedTrigger, isListed) == isListed) return;
    if (isListed) {
        _triggers.push_back(&body);
    } else {
        const auto listed = std::ranges::find(_triggers, &body);
        *listed = _triggers.back();
        _triggers.pop_back();
    }
}

}  // namespace engine::physics
