/*
 * Resets a node's local pose, turns it towards a point, and moves it along a wave over several
 * frames.
 */
#include "framework/helpers/transform_helper.h"

#include "engine/core/clock.h"

namespace kestrelfall {

using engine::Vec3;

void TransformExtensions::Reset(engine::Node& node) {
    node.setLocalPosition({});
    node.setLocalRotation(engine::kNoRotation);
    node.setLocalScale(Vec3(1.0f));
}

void TransformExtensions::LookAtPlanar(engine::Node& node, Vec3 position) {
    const Vec3 direction = engine::Flattened(position - node.position());
    // A point straight above or below leaves no direction to face, so the rotation stays.
    if (direction != Vec3()) node.setRotation(engine::LookRotation(direction));
}

engine::Routine TransformUtility::SineMoveTowards(engine::Ref<engine::Node> target, Vec3 to, float duration,
                                                  float period, float amplitude, bool local) {
    // `to` must be in the same space as `from`, which `local` chooses.
    const Vec3 from = local ? target->localPosition() : target->position();
    const float distance = engine::Distance(from, to);
    for (float elapsed = 0.0f; elapsed < duration && target;) {
        elapsed = std::min(elapsed + engine::Clock::deltaTime(), duration);
        const float progress = elapsed / duration;
        const float lift = std::sin(progress * period * engine::kPi) * amplitude;
        // Only the distance to `to` counts: from the origin to (3, 4, 0) the move ends at x = 5.
        // With a `period` of 1 the lift peaks halfway and ends at about 0.
        const Vec3 position(from.x + progress * distance, from.y + lift, 0.0f);
        local ? target->setLocalPosition(position) : target->setPosition(position);
        co_await engine::NextFrame();
    }
}

}  // namespace kestrelfall
