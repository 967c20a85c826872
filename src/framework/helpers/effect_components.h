#pragma once

#include "engine/core/maths.h"
#include "engine/scene/component.h"

namespace engine {
class ParticleSystem;
class TrailRenderer;
}  // namespace engine

// Small aids for effects and props. A particle system or trail that is not set is the one on the same node.
namespace kestrelfall {

class AutoRotate : public engine::Component {
public:
    engine::Vec3 angles;  ///< Degrees a second about its own axes.
    bool unscaledTimeUpdate = false;

    void OnFrame() override;
};

/// Destroys its node when the system's duration has passed.
class AutoDestroyParticleSystem : public engine::Component {
public:
    engine::Ref<engine::ParticleSystem> targetParticleSystem;

    void OnCreate() override;
};

class ResetParticleSystemOnEnable : public engine::Component {
public:
    engine::Ref<engine::ParticleSystem> target;

    void OnEnable() override;
};

/// Keeps particles moving while the game is paused.
class UnscaledTimeParticleSystemSimulator : public engine::Component {
public:
    engine::Ref<engine::ParticleSystem> target;

    void OnFrame() override;
};

/// Keeps a reused object from drawing a streak from where it last was.
class ClearTrailOnEnable : public engine::Component {
public:
    engine::Ref<engine::TrailRenderer> trail;
    bool delayClearTrail = false;  ///< By a frame, for an object that is placed after it was activated.

    void ClearTrail();
    engine::Routine DelayClearTrail();

    void OnEnable() override;
};

/// Stays off when what is above it comes on again.
class DeactivateOnDisable : public engine::Component {
public:
    void OnDisable() override;
};

}  // namespace kestrelfall
