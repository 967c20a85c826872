#pragma once

#include <string_view>

/// The GLSL sources, in the form that `gl::Program` takes. They must run on a processor as well as on a graphics card,
/// so whatever can be worked out for each vertex is, and every texture read in them has been weighed.
namespace display::shaders {

inline constexpr int kMaxPointLights = 6;

/// Lit meshes; with `TEXTURED` or `GROUND`, those. `NO_POINT_LIGHTS` leaves out their loop, which a processor pays for
/// on every vertex or pixel even when it runs no turn.
extern const std::string_view kSurface;
extern const std::string_view kEffect;
extern const std::string_view kShadowCaster;
/// With `MASKED`, also clips; and with `SHAPED` masks, with `SHIFTED` shifts colours.
extern const std::string_view kCanvas;
extern const std::string_view kCopy;  ///< A texture over the viewport; with `SMOOTH`, its edges filtered.

}  // namespace display::shaders
