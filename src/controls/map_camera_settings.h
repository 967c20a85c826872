#pragma once

#include "engine/core/maths.h"

namespace kestrelfall {

/// How a map wants the camera rig turned.
struct MapCameraSettings {
    engine::Vec3 cameraViewAngles;  ///< Pitch, yaw and roll in degrees.
};

}  // namespace kestrelfall
