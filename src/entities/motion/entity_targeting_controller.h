#pragma once

#include "engine/scene/component.h"

namespace kestrelfall {

class EntityTargetDetector;

/// Tells abilities whom to aim at when the player does not aim.
class EntityTargetingController : public engine::Component {
public:
    engine::Ref<EntityTargetDetector> targetDetector;
    engine::Ref<engine::Node> lockOnTarget;

    /// The locked-on target, or else the detector's nearest. Null while this component is disabled.
    engine::Node* currentTarget() const;

    /// A detector that is switched off keeps its last result.
    void ToggleTargetDetector(bool active);
};

}  // namespace kestrelfall
