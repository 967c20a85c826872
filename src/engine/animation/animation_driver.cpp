/*
 * Advances the enabled drivers, each at most once a frame, from one list that the animation phase
 * runs; enabling appends to it and disabling only blanks the entry, so that a change from inside a
 * step shifts no index.
 */
#include "engine/animation/animation_driver.h"

#include <algorithm>

#include "engine/core/clock.h"
#include "engine/core/global.h"
#include "engine/core/registry.h"
#include "engine/scene/engine.h"

namespace engine {

struct AnimationStep {
    /// A driver that is disabled leaves a gap, because that may happen in the middle of a step.
    std::vector<AnimationDriver*> drivers;

    void Run() {
        // By index, with the size read anew, since an `Advance` that enables a driver may grow the
        // vector and move its elements.
        for (std::size_t index = 0; index < drivers.size(); ++index) {
            AnimationDriver* driver = drivers[index];
            if (!driver || driver->_advancedFrame == Clock::frame()) continue;
            driver->_advancedFrame = Clock::frame();
            driver->Advance(driver->isUnscaled ? Clock::unscaledDeltaTime() : Clock::deltaTime());
        }
        std::erase(drivers, nullptr);
    }
};

namespace {
Global<AnimationStep> step;
const FrameSystem animationSystem(Phase::Animation, [] { step->Run(); });
}  // namespace

ENGINE_TYPE(AnimationDriver, Component) { type.Field("isUnscaled", &AnimationDriver::isUnscaled); }

void AnimationDriver::OnEnable() { step->drivers.push_back(this); }

void AnimationDriver::OnDisable() { std::ranges::replace(step->drivers, this, nullptr); }

}  // namespace engine
