#pragma once

#include "engine/graphics/mesh.h"

namespace engine {

/// The white triangles of a shape that is no group, before it is placed, painted and copied.
MeshSection BuildForm(const MeshShape& shape);

}  // namespace engine
