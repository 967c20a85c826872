#pragma once

#include "engine/scene/component.h"

namespace kestrelfall {

class ViewController;

/// Animates a view in when it is shown and out when it is closed.
class ViewTransition : public engine::Component {
public:
    /// The next show first jumps to its start pose. After a close that was cut short, it goes on from where it is.
    bool shouldResetTransitionBeforeReady = true;

    ViewController* viewController() const;
    /// Stays set when the transition is stopped, until its next play has ended.
    bool isTransitioning() const { return _isTransitioning; }

    virtual void Initialize(ViewController& viewController);
    void StartTransitionViewReady();
    void StartTransitionViewClosed();
    virtual void StopTransition();
    void ResetTransitionBeforeReady();

protected:
    virtual engine::Routine TransitioningViewReady() = 0;
    virtual engine::Routine TransitioningViewClosed() = 0;
    virtual void ResetTransition() {}

private:
    engine::Routine Play(engine::Routine animation);

    engine::Ref<ViewController> _viewController;
    engine::RoutineHandle _playing;
    bool _isTransitioning = false;
};

}  // namespace kestrelfall
