#include "framework/helpers/gizmos.h"

#include "engine/core/registry.h"

namespace kestrelfall {

ENGINE_TYPE(GizmosCube, engine::Component) {
    type.Field("shaded", &GizmosCube::shaded);
    type.Field("shadeColor", &GizmosCube::shadeColor);
    type.Field("wireframe", &GizmosCube::wireframe);
    type.Field("wireframeColor", &GizmosCube::wireframeColor);
    type.Field("drawOnSelected", &GizmosCube::drawOnSelected);
}

ENGINE_TYPE(GizmosIcon, engine::Component) {
    type.Field("icon", &GizmosIcon::icon);
    type.Field("offset", &GizmosIcon::offset);
    type.Field("allowScaling", &GizmosIcon::allowScaling);
    type.Field("drawOnSelected", &GizmosIcon::drawOnSelected);
}

}  // namespace kestrelfall
