#pragma once

#include "engine/scene/component.h"

namespace engine {

/// A component that takes part in the frame's animation step, in the order in which they were enabled.
class AnimationDriver : public Component {
public:
    bool isUnscaled = false;  ///< Plays on while game time stands still.

    void OnEnable() override;
    void OnDisable() override;

protected:
    virtual void Advance(float seconds) = 0;

private:
    friend struct AnimationStep;

    int _advancedFrame = -1;  ///< One that is re-enabled by its own event does not advance twice.
};

}  // namespace engine
