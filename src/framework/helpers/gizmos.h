#pragma once

#include <string>

#include "engine/core/maths.h"
#include "engine/scene/component.h"

// Markers that designers leave in scenes. The game draws nothing for them.
namespace kestrelfall {

class GizmosCube : public engine::Component {
public:
    bool shaded = true;
    engine::Color shadeColor{0.5f, 0.5f, 0.5f};
    bool wireframe = true;
    engine::Color wireframeColor{0.0f, 1.0f, 0.0f};
    bool drawOnSelected = false;
};

class GizmosIcon : public engine::Component {
public:
    std::string icon;  ///< A file name.
    engine::Vec3 offset;
    bool allowScaling = false;
    bool drawOnSelected = false;
};

}  // namespace kestrelfall
