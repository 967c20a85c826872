#pragma once

#include "engine/scene/layers.h"

namespace engine {

/// A size of walker. Each has a mesh of its own.
struct AgentType {
    float radius = 0.5f;  ///< The distance that its paths keep from walls.
    float height = 1.8f;
    float stepHeight = 0.3f;                  ///< The highest ledge that it walks onto.
    float slopeLimit = 45.0f;                 ///< Degrees.
    float jumpHeight = 1.0f;                  ///< The highest sheer ledge that it hops onto.
    float dropHeight = 3.0f;                  ///< The deepest fall that it takes on purpose.
    LayerMask jumpLayers = LayerMask::All();  ///< Of the ledges that it may hop onto.
};

}  // namespace engine
