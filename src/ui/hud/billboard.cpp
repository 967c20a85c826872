/*
 * Each late frame, gives the node the main camera's rotation and scales it so that
 * `unitsPerScreenHeight` of its units span the view's height at its depth.
 */
#include "ui/hud/billboard.h"

#include "engine/core/registry.h"
#include "engine/graphics/camera.h"
#include "engine/scene/node.h"

namespace kestrelfall {

ENGINE_TYPE(Billboard, engine::Component) { type.Field("unitsPerScreenHeight", &Billboard::unitsPerScreenHeight); }

void Billboard::OnLateFrame() {
    const engine::Camera* camera = engine::Camera::main();
    if (!camera) return;
    const engine::Node& eye = camera->node();
    // Depth runs along the view direction. The clamp to the near plane keeps the scale positive
    // when the node is beside or behind the camera.
    const float depth = std::max(engine::Dot(node().position() - eye.position(), eye.forward()), camera->nearClip);
    const float screenHeight = 2.0f * depth * std::tan(0.5f * camera->fieldOfView * engine::kDegToRad);
    const engine::Vec3 inherited = node().parent() ? node().parent()->worldScale() : engine::Vec3(1.0f);
    node().setRotation(eye.rotation());
    // At depth 10 with a 90 degree field of view the view is 20 high, so 720 units give 1/36.
    // Dividing by the parent's scale cancels what the node inherits, and the floor avoids division
    // by zero.
    node().setLocalScale(screenHeight / unitsPerScreenHeight / glm::max(inherited, 1e-3f));
}

}  // namespace kestrelfall
