#pragma once

#include "display/gl.h"

namespace display {

/// The tile that mottles the ground. Red is a smooth field whose contours are the edges of its patches; green is a fine
/// shading about one half.
gl::Texture MakeGroundNoise();

}  // namespace display
