#pragma once

#include <optional>

#include "engine/core/bound_event.h"
#include "engine/widgets/pointer_events.h"
#include "engine/widgets/widget.h"

namespace engine {

/// Lets the player drag, fling or wheel a widget about inside that widget's parent, the viewport. It gives a little at
/// the ends and springs back. It needs an image on its node to be grabbed, and a `Mask` to hide what is outside.
class ScrollView : public WidgetPart, public DragHandler, public WheelHandler {
public:
    Ref<Widget> content;
    bool horizontal = false;
    bool vertical = true;
    float friction = 3.0f;            ///< A fling loses all but 1/e of its speed this many times a second.
    float wheelStep = 80.0f;          ///< Canvas units a notch.
    BoundEvent<Vec2> onValueChanged;  ///< With the normalised position.

    Widget& viewport() const;

    /// (0, 0) shows the content's bottom left, and (1, 1) its top right.
    Vec2 normalizedPosition() const;
    void setNormalizedPosition(Vec2 position);
    void StopMovement() { _velocity = {}; }

    void OnLateFrame() override;
    void OnDisable() override;
    void OnGrab(const PointerEvent&) override { StopMovement(); }
    void OnBeginDrag(const PointerEvent& event) override;
    void OnDrag(const PointerEvent& event) override;
    void OnEndDrag(const PointerEvent& event) override;
    void OnWheel(Vec2 notches) override;

private:
    /// The offsets at which the content covers the viewport. Content that is too small has one, which its pivot
    /// decides.
    Rect Range() const;
    Vec2 Nearest(Vec2 offset) const;
    /// Along the axes that scroll.
    void MoveTo(Vec2 offset);

    std::optional<int> _pointerId;
    Vec2 _grip;  ///< From the finger to the content's offset.
    Vec2 _velocity;
    Vec2 _lastOffset;
};

}  // namespace engine
