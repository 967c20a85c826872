#pragma once

#include "engine/core/enum.h"
#include "engine/graphics/camera.h"

namespace kestrelfall {

enum class Anchor {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight
};
ENGINE_ENUM(Anchor, UpperLeft, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight, LowerLeft, LowerCenter,
            LowerRight)

/// Points of a camera's picture, at a distance in front of it.
namespace PositionHelper {

inline constexpr float DefaultCameraDistance = 10.0f;

engine::Vec3 GetScreenBottomLeftWorldPoint(const engine::Camera& camera, float distance = DefaultCameraDistance);
engine::Vec3 GetScreenTopRightWorldPoint(const engine::Camera& camera, float distance = DefaultCameraDistance);
/// For a camera that looks along +Z. Margins are world units, and apply only at the edges.
engine::Vec3 GetAnchorWorldPosition(const engine::Camera& camera, Anchor anchor, float marginX, float marginY,
                                    float distance = DefaultCameraDistance);
float GetWorldUnitPerPixel(const engine::Camera& camera, float distance = DefaultCameraDistance);

}  // namespace PositionHelper

namespace CameraHelper {
/// Among the enabled cameras.
engine::Camera* FindCameraByTag(std::string_view tag, engine::Camera* defaultCamera = engine::Camera::main());
}  // namespace CameraHelper

/// Routines that blend a camera's projection matrix over scaled seconds; its other settings stay. The first half of a
/// blend runs `firstHalfAdjust` times as fast as an even one, and the second makes up for it.
namespace CameraProjectionSwitcher {

engine::Routine SwitchOrthographic(engine::Ref<engine::Camera> camera, int orthographicSize, float duration,
                                   float firstHalfAdjust = 1.9f);
engine::Routine SwitchPerspective(engine::Ref<engine::Camera> camera, float duration, float firstHalfAdjust = 0.5f);
engine::Routine LerpProjection(engine::Ref<engine::Camera> camera, engine::Mat4 dest, float duration,
                               float firstHalfAdjust = 1.0f);
engine::Mat4 MatrixLerp(const engine::Mat4& from, const engine::Mat4& to, float time, float firstHalfAdjust = 1.0f);

}  // namespace CameraProjectionSwitcher
}  // namespace kestrelfall
