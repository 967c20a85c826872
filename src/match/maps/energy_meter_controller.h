#pragma once

#include <functional>
#include <optional>
#include <string>

#include "engine/scene/component.h"

namespace engine {
class Image;
class Text;
}  // namespace engine

namespace kestrelfall {

/// A bar or ring with its numbers, refreshed each frame from getters or from the values last set. Each of the three
/// displays may be absent.
class EnergyMeterController : public engine::Component {
public:
    using Getter = std::function<float()>;

    engine::Ref<engine::Image> meterCurrentRatio;
    engine::Ref<engine::Text> textCurrentValue;
    engine::Ref<engine::Text> textCurrentPercent;
    std::string percentTextFormat = "{0}%";

    void Initialize(Getter currentRatioGetter);
    void Initialize(Getter currentValueGetter, Getter maxValueGetter);

    /// A bound getter wins over what was set.
    float currentValue();
    void setCurrentValue(float value) { _currentValue = value; }
    float maxValue();
    void setMaxValue(float value) { _maxValue = value; }
    /// Not clamped; 0 unless the maximum is above 0.
    float currentRatio();

    void OnLateFrame() override;

private:
    ENGINE_FRIEND(EnergyMeterController);

    Getter _currentRatioGetter;
    Getter _currentValueGetter;
    Getter _maxValueGetter;
    float _currentValue = 0.0f;
    float _maxValue = 0.0f;

    // What the texts say now, so that a steady meter formats nothing.
    std::optional<int> _shownPercent;
    std::optional<float> _shownValue;
};

}  // namespace kestrelfall
