#pragma once

#include "match/maps/energy_meter_controller.h"

namespace kestrelfall {

/// Lets a meter read a property of something that may go before the meter does; it reads 0 from then on.
template <class Source>
EnergyMeterController::Getter MeterSource(const Source& source, float (Source::*property)() const) {
    return [held = engine::Ref<const Source>(source), property] { return held ? (*held.*property)() : 0.0f; };
}

}  // namespace kestrelfall
