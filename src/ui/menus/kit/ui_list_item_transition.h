#pragma once

#include "engine/scene/component.h"

namespace engine {
class TweenAnimation;
}

namespace kestrelfall {

class UIListItem;

/// Staggers the entrance of a list's entries.
class UIListItemTransition : public engine::Component {
public:
    engine::Ref<UIListItem> listItem;  ///< The one on its own node by default.
    float delay = 0.0f;                ///< Seconds before the first entry.
    float interval = 0.0f;             ///< Seconds from one entry to the next.

    float CalculateTransitionDelay() const;

    void OnCreate() override;
};

class UIListItemTransition_TweenAnimation : public UIListItemTransition {
public:
    engine::Ref<engine::TweenAnimation> tweenAnimation;  ///< With `playOnEnable` off, or it would not wait its turn.

    void OnFirstFrame() override;
};

}  // namespace kestrelfall
