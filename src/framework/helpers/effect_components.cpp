/*
 * Ties rotation, particles and trails to a node's callbacks, so that they turn, restart, clear or
 * end without further code. Each component works alone. Those with a target look it up through
 * SetOrOwn when they need it, and do nothing if there is none.
 */
#include "framework/helpers/effect_components.h"

#include "engine/core/clock.h"
#include "engine/core/registry.h"
#include "engine/graphics/line_renderer.h"
#include "engine/graphics/particle_system.h"
#include "framework/helpers/own_component.h"

namespace kestrelfall {

using engine::Clock;

ENGINE_TYPE(AutoRotate, engine::Component) {
    type.Field("angles", &AutoRotate::angles);
    type.Field("unscaledTimeUpdate", &AutoRotate::unscaledTimeUpdate);
}

void AutoRotate::OnFrame() {
    const float seconds = unscaledTimeUpdate ? Clock::unscaledDeltaTime() : Clock::deltaTime();
    // The step is multiplied on the right, so the node turns about its own axes. Angles are per
    // second: 90 over a frame of 0.02 seconds turns 1.8. Normalizing stops rounding errors from
    // building up over many frames.
    node().setLocalRotation(glm::normalize(node().localRotation() * engine::FromEuler(angles * seconds)));
}

ENGINE_TYPE(AutoDestroyParticleSystem, engine::Component) {
    type.Field("targetParticleSystem", &AutoDestroyParticleSystem::targetParticleSystem);
}

void AutoDestroyParticleSystem::OnCreate() {
    // The duration is read once, on creation, and the whole node goes, not just the particles.
    // Without a particle system it stays.
    if (const auto* particles = SetOrOwn(targetParticleSystem, *this)) node().DestroyAfter(particles->duration);
}

ENGINE_TYPE(ResetParticleSystemOnEnable, engine::Component) {
    type.Field("target", &ResetParticleSystemOnEnable::target);
}

void ResetParticleSystemOnEnable::OnEnable() {
    if (auto* particles = SetOrOwn(target, *this)) particles->Restart();
}

ENGINE_TYPE(UnscaledTimeParticleSystemSimulator, engine::Component) {
    type.Field("target", &UnscaledTimeParticleSystemSimulator::target);
}

void UnscaledTimeParticleSystemSimulator::OnFrame() {
    // Stepped by unscaled time, so the particles also move while the time scale is 0.
    if (auto* particles = SetOrOwn(target, *this)) particles->Simulate(Clock::unscaledDeltaTime());
}

ENGINE_TYPE(ClearTrailOnEnable, engine::Component) {
    type.Field("trail", &ClearTrailOnEnable::trail);
    type.Field("delayClearTrail", &ClearTrailOnEnable::delayClearTrail);
    type.Method("ClearTrail", &ClearTrailOnEnable::ClearTrail);
}

void ClearTrailOnEnable::OnEnable() {
    if (delayClearTrail) {
        // Clearing a frame later also removes what the trail picks up when the node is moved just
        // after it was enabled.
        Start(DelayClearTrail());
    } else {
        ClearTrail();
    }
}

void ClearTrailOnEnable::ClearTrail() {
    if (SetOrOwn(trail, *this)) trail->Clear();
}

engine::Routine ClearTrailOnEnable::DelayClearTrail() {
    co_await engine::NextFrame();
    ClearTrail();
}

ENGINE_TYPE(DeactivateOnDisable, engine::Component) {}

// Disabling this component alone switches off its whole node.
void DeactivateOnDisable::OnDisable() { node().SetActive(false); }

}  // namespace kestrelfall
