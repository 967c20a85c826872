/*
 * Picks the node to aim at: an explicit lock goes before the detector's stored result, and
 * disabling the component suppresses both. PlayerController uses that switch while the player aims
 * by hand.
 */
#include "entities/motion/entity_targeting_controller.h"

#include "engine/core/registry.h"
#include "engine/scene/node.h"
#include "entities/motion/entity_target_detector.h"

namespace kestrelfall {

ENGINE_TYPE(EntityTargetingController, engine::Component) {
    type.Field("targetDetector", &EntityTargetingController::targetDetector);
    type.Field("lockOnTarget", &EntityTargetingController::lockOnTarget);
    type.Method("ToggleTargetDetector", &EntityTargetingController::ToggleTargetDetector);
}

engine::Node* EntityTargetingController::currentTarget() const {
    if (!enabled()) return nullptr;
    if (lockOnTarget) return lockOnTarget.get();
    // Reads the last result without starting a search, so its freshness depends on the detector's
    // own updates.
    return targetDetector ? targetDetector->nearestTarget() : nullptr;
}

void EntityTargetingController::ToggleTargetDetector(bool active) {
    if (targetDetector) targetDetector->setEnabled(active);
}

}  // namespace kestrelfall
