#pragma once

#include "engine/core/bound_event.h"
#include "engine/widgets/selectable.h"

namespace engine {

class Image;

/// A value along a track, from left to right. As a progress bar it simply has no graphic that catches pointers.
class Slider : public Selectable, public DragHandler {
public:
    float minValue = 0.0f;
    float maxValue = 1.0f;
    bool wholeNumbers = false;
    Ref<Image> fill;     ///< Its fill amount follows the value.
    Ref<Widget> handle;  ///< Its anchor travels across its parent, which is then the track.
    BoundEvent<float> onValueChanged;

    Slider() { DisablePressFeedback(); }

    float value() const { return _value; }
    void setValue(float value);
    float normalizedValue() const { return InverseLerp(minValue, maxValue, _value); }

    void OnEnable() override;
    void OnPointerDown(const PointerEvent& event) override;
    void OnDrag(const PointerEvent& event) override;

private:
    ENGINE_FRIEND(Slider);

    void ShowValue();

    float _value = 0.0f;
};

}  // namespace engine
