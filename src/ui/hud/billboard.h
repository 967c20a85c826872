#pragma once

#include "engine/scene/component.h"

namespace kestrelfall {

/// Turns a canvas in the world to the main camera, and keeps it the same size on the screen at any distance.
class Billboard : public engine::Component {
public:
    float unitsPerScreenHeight = 720.0f;

    void OnLateFrame() override;
};

}  // namespace kestrelfall
