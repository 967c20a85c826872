/*
 * Drives a meter's fill, percentage and value text late in each frame, from bound getters or from
 * stored numbers. The two Initialize overloads choose between a ratio source and a
 * value-and-maximum source, and each clears the other's getters. Readings from the value getters
 * are written into the stored fields, so the last one remains once its getter is dropped.
 */
#include "match/maps/energy_meter_controller.h"

#include "engine/core/registry.h"
#include "engine/core/text.h"
#include "engine/widgets/image.h"
#include "engine/widgets/text.h"

namespace kestrelfall {

ENGINE_TYPE(EnergyMeterController, engine::Component) {
    type.Field("meterCurrentRatio", &EnergyMeterController::meterCurrentRatio);
    type.Field("textCurrentValue", &EnergyMeterController::textCurrentValue);
    type.Field("textCurrentPercent", &EnergyMeterController::textCurrentPercent);
    type.Field("percentTextFormat", &EnergyMeterController::percentTextFormat);
    type.Field("currentValue", &EnergyMeterController::_currentValue);
    type.Field("maxValue", &EnergyMeterController::_maxValue);
}

void EnergyMeterController::Initialize(Getter currentRatioGetter) {
    _currentRatioGetter = std::move(currentRatioGetter);
    _currentValueGetter = _maxValueGetter = nullptr;
}

void EnergyMeterController::Initialize(Getter currentValueGetter, Getter maxValueGetter) {
    _currentRatioGetter = nullptr;
    _currentValueGetter = std::move(currentValueGetter);
    _maxValueGetter = std::move(maxValueGetter);
}

float EnergyMeterController::currentValue() {
    if (_currentValueGetter) _currentValue = _currentValueGetter();
    return _currentValue;
}

float EnergyMeterController::maxValue() {
    if (_maxValueGetter) _maxValue = _maxValueGetter();
    return _maxValue;
}

float EnergyMeterController::currentRatio() {
    if (_currentRatioGetter) return _currentRatioGetter();
    // maxValue() has to run before _maxValue is read, since it refreshes that field; 30 of 120
    // gives 0.25.
    return maxValue() > 0.0f ? currentValue() / _maxValue : 0.0f;
}

void EnergyMeterController::OnLateFrame() {
    const float ratio = currentRatio();
    if (meterCurrentRatio) meterCurrentRatio->fillAmount = ratio;

    const int percent = engine::RoundToInt(ratio * 100.0f);
    // The text is tested first, so an absent one records nothing and is still filled if assigned
    // later. An empty optional differs from any number, which makes the first frame write.
    if (textCurrentPercent && std::exchange(_shownPercent, percent) != percent) {
        textCurrentPercent->setText(engine::text::Format(percentTextFormat, percent));
    }
    if (!textCurrentValue) return;
    const float value = currentValue();
    if (std::exchange(_shownValue, value) != value) textCurrentValue->setText(engine::text::ToString(value));
}

}  // namespace kestrelfall
