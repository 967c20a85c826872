/*
 * Counts the duration down frame by frame and deactivates the node on the frame that brings it to
 * 0 or below; a countdown that starts there never runs.
 */
#include "entities/presentation/auto_disable.h"

#include "engine/core/clock.h"
#include "engine/core/registry.h"
#include "engine/scene/node.h"

namespace kestrelfall {

ENGINE_TYPE(AutoDisable, engine::Component) { type.Field("duration", &AutoDisable::duration); }

void AutoDisable::OnFrame() {
    if (_disableCountdown <= 0.0f) return;
    _disableCountdown -= engine::Clock::deltaTime();
    if (_disableCountdown <= 0.0f) node().SetActive(false);
}

}  // namespace kestrelfall
