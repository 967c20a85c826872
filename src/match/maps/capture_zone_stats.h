#pragma once

namespace kestrelfall {

/// In progress a second, where 1 is a whole capture.
struct CaptureZoneStats {
    float baseCaptureRate = 0.0f;               ///< With one occupant.
    float teammateCaptureRateIncrement = 0.0f;  ///< For each further one.
};

}  // namespace kestrelfall
