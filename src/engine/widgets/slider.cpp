/*
 * Maps a pointer's place along a track to a value, and the value back to a fill amount and a
 * handle position. Presses and drags both go through the setter, which limits the value, refreshes
 * the picture and then raises the event if the value changed.
 */
#include "engine/widgets/slider.h"

#include "engine/widgets/image.h"

namespace engine {

ENGINE_TYPE(Slider, Selectable) {
    type.Field("minValue", &Slider::minValue);
    type.Field("maxValue", &Slider::maxValue);
    type.Field("wholeNumbers", &Slider::wholeNumbers);
    type.Field("value", &Slider::_value, &Slider::setValue);
    type.Field("fill", &Slider::fill);
    type.Field("handle", &Slider::handle);
    type.Field("onValueChanged", &Slider::onValueChanged);
}

void Slider::setValue(float value) {
    // Rounding comes before the limits, so they win: with a maximum of 2.5, 2.6 rounds to 3 and
    // ends at 2.5. NaN is replaced first, since limits would not reliably catch it.
    value = std::isnan(value) ? minValue : Clamp(wholeNumbers ? Round(value) : value, minValue, maxValue);
    const bool hasChanged = std::exchange(_value, value) != value;
    ShowValue();  // The limits may have changed, even if the value has not.
    if (hasChanged) onValueChanged.Raise(value);
}

void Slider::OnEnable() {
    Selectable::OnEnable();
    ShowValue();
}

void Slider::OnPointerDown(const PointerEvent& event) {
    // Has to come first: it records the pointer that `OnDrag` checks for. The value then jumps to
    // the pressed spot without waiting for movement.
    Selectable::OnPointerDown(event);
    OnDrag(event);
}

void Slider::OnDrag(const PointerEvent& event) {
    if (!IsHeldBy(event)) return;
    Widget& track = handle && handle->parent() ? *handle->parent() : widget();
    const float along = InverseLerp(track.rect().x, track.rect().max().x, track.ScreenToLocal(event.position).x);
    setValue(Lerp(minValue, maxValue, along));
}

void Slider::ShowValue() {
    if (fill) fill->fillAmount = normalizedValue();
    if (!handle) return;
    Anchor anchor = handle->anchor();
    // Equal anchors pin the handle to one point of the track's width; its vertical anchors stay as
    // they were.
    anchor.min.x = anchor.max.x = normalizedValue();
    handle->setPivot(Vec2(0.5f));
    handle->setAnchor(anchor);
}

}  // namespace engine
