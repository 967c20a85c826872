#pragma once

#include <string_view>

/// The GLSL sources, in the form that `gl::Program` takes. They must run on a processor as well as on a graphics card,
/// so whatever can be worked out for each vertex is, and every texture read in them has been weighed.
namespace display::shaders {

inline constexpr int kMaxPointLights = 6;

extern const std::string_view kSurface;  ///< Lit meshes; with `TEXTURED` or `GROUND`, those.
extern const std::string_view kEffect;
extern const std::string_view kShadowCaster;
extern const std::string_view kCanvas;  ///< With `MASKED`, also clips, masks and shifts colours.
extern const std::string_view kCopy;    ///< A texture over the viewport; with `SMOOTH`, its edges filtered.

}  // namespace display::shaders
