/*
 * Registers a map's camera angles as a named field with the engine.
 */
#include "controls/map_camera_settings.h"

#include "engine/core/registry.h"

namespace kestrelfall {

ENGINE_TYPE(MapCameraSettings) { type.Field("cameraViewAngles", &MapCameraSettings::cameraViewAngles); }

}  // namespace kestrelfall
