#pragma once

#include "engine/core/clock.h"
#include "engine/scene/node.h"

namespace kestrelfall {

class AIController;

/// One part of a bot's controller template.
class AIComponent : public engine::Component {
public:
    engine::Ref<AIController> owner;
};

/// Seconds that run down only while their holder counts them, and so not while the bot is dead or paused.
struct Cooldown {
    float remaining = 0.0f;

    bool isRunning() const { return remaining > 0.0f; }
    void CountFrame() {
        if (isRunning()) remaining -= engine::Clock::deltaTime();
    }
};

template <class T>
bool IsActive(const engine::Ref<T>& component) {
    return component && component->node().activeInHierarchy();
}

inline float SqrDistance(const engine::Component& from, const engine::Component& to) {
    return engine::LengthSquared(to.node().position() - from.node().position());
}

/// Of the `Ref`s for which `counts` holds, the one nearest to `origin`; the earlier of equals. Null without any.
template <class Refs, class Predicate>
auto* FindNearest(const Refs& candidates, const engine::Component& origin, Predicate counts) {
    decltype(candidates.front().get()) nearest = nullptr;
    for (const auto& candidate : candidates) {
        if (!candidate || !counts(candidate)) continue;
        if (!nearest || SqrDistance(origin, *candidate) < SqrDistance(origin, *nearest)) nearest = candidate.get();
    }
    return nearest;
}

}  // namespace kestrelfall
