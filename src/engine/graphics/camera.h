#pragma once

#include <optional>
#include <span>

#include "engine/graphics/geometry.h"
#include "engine/scene/component.h"
#include "engine/scene/layers.h"

namespace engine {

class RenderTexture;

/// Looks along its node's forward axis. A screen point is in pixels from the bottom-left corner, a viewport point runs
/// from 0 to 1 across the camera's rectangle, and the z of either is the distance in front of the camera.
class Camera : public Component {
public:
    bool orthographic = false;
    float fieldOfView = 60.0f;      ///< Degrees from bottom to top.
    float orthographicSize = 5.0f;  ///< Half the height that is seen.
    float nearClip = 0.3f;
    float farClip = 200.0f;
    LayerMask cullingMask = LayerMask::All();
    int depth = 0;                         ///< Cameras draw from the lowest to the highest.
    bool clearsColor = true;               ///< Off to draw over an earlier camera's picture.
    std::optional<Color> backgroundColor;  ///< Without it, the lighting's sky.
    Rect viewport = kUnitRect;             ///< Its share of the target.
    Ref<RenderTexture> targetTexture;      ///< Without it, the screen.
    std::optional<Mat4> customProjection;  ///< Overrides the projection that the fields above describe.

    /// The first enabled camera tagged "MainCamera", or null.
    static Camera* main();
    /// The enabled cameras, in the order in which they became so.
    static std::span<Camera* const> all();

    static Mat4 Perspective(float fieldOfView, float aspect, float nearClip, float farClip);
    static Mat4 Orthographic(float size, float aspect, float nearClip, float farClip);

    Rect pixelRect() const;
    void setPixelRect(const Rect& pixels);
    float aspect() const;

    Mat4 viewMatrix() const;
    Mat4 projectionMatrix() const;

    Vec3 WorldToViewportPoint(Vec3 point) const;
    Vec3 WorldToScreenPoint(Vec3 point) const;
    Vec3 ViewportToWorldPoint(Vec3 point) const;
    Vec3 ScreenToWorldPoint(Vec3 point) const;
    /// From the near plane.
    Ray ScreenPointToRay(Vec2 point) const;

    void OnEnable() override;
    void OnDisable() override;

private:
    Vec2 targetSize() const;
    Ray ViewportPointToRay(Vec2 point) const;
};

}  // namespace engine
