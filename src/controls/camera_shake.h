#pragma once

#include "engine/scene/component.h"

namespace kestrelfall {

struct CameraShakeSettings {
    float duration = 0.3f;             ///< Seconds.
    float strength = 0.5f;             ///< The first jolt's reach; later ones fade.
    int vibrato = 30;                  ///< Jolts a second.
    bool isIndependentUpdate = false;  ///< Runs on unscaled time.

    /// Finishes the node's running tweens first, so that overlapping shakes never leave it displaced.
    void Shake(engine::Node& node) const;
};

/// Shakes the main camera, if the scene has a rig.
class CameraShakeBehaviour : public engine::Component {
public:
    CameraShakeSettings settings;

    void Shake();
};

class CameraShakeOnEnable : public CameraShakeBehaviour {
public:
    void OnEnable() override { Shake(); }
};

/// Shakes when a renderer on its node comes into view, so that what happens off screen is not felt.
class CameraShakeOnVisible : public CameraShakeBehaviour {
public:
    bool shakeOnce = true;  ///< Until it has been disabled.

    void OnCreate() override;
    void OnDisable() override { _shook = false; }

private:
    void OnBecameVisible();

    bool _shook = false;
};

/// Shakes any node.
class ShakeTargetOnEnable : public engine::Component {
public:
    engine::Ref<engine::Node> target;
    CameraShakeSettings settings;

    void OnEnable() override;
};

}  // namespace kestrelfall
