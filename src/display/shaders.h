#pragma once

#include <string_view>

/// The GLSL sources, in the form that `gl::Program` takes. They must run on a processor as well as on a graphics card,
/// so whatever can be worked out for each vertex is, and every texture read in them has been weighed.
namespace display::shaders {

inline constexpr int kMaxPointLights = 6;

/// The sun's shadow, softened, at a place in the shadow map. Goes among the defines of the sources that call it.
extern const std::string_view kSunlight;
/// Lit meshes; with `TEXTURED` or `GROUND`, those. `NO_POINT_LIGHTS` leaves out their loop, which a processor pays for
/// on every vertex or pixel even when it runs no turn. `BAKED_SUNLIGHT` reads the ground's light in place of the shadow
/// map.
extern const std::string_view kSurface;
extern const std::string_view kEffect;
extern const std::string_view kShadowCaster;
/// Draws the ground seen from the sun, as the light that falls on it; with `AGAIN`, works that out afresh where it was
/// drawn, over the rectangles that it is given.
extern const std::string_view kGroundLight;
/// With `MASKED`, also clips; and with `SHAPED` masks, with `SHIFTED` shifts colours.
extern const std::string_view kCanvas;
extern const std::string_view kCopy;  ///< A texture over the viewport; with `SMOOTH`, its edges filtered.

}  // namespace display::shaders
