#pragma once

#include "engine/core/enum.h"
#include "engine/graphics/camera.h"

// Components that fit cameras and objects to the screen.
namespace kestrelfall {

/// Boxes the picture of the camera on its node to a ratio, once.
class CameraViewportRatioController : public engine::Component {
public:
    enum class AspectType { Width, Height };
    ENGINE_NESTED_ENUM(AspectType, Width, Height)

    AspectType aspectType = AspectType::Width;  ///< The side that fills the screen.
    float aspectRatioWidth = 2.0f;
    float aspectRatioHeight = 3.0f;

    void OnCreate() override;
};

/// Aligns its node with the edges of a camera's picture, or stretches it between them. The camera looks along +Z.
class ObjectPlacementController : public engine::Component {
public:
    enum class HorizontalAlignment { None, Left, Center, Right, Stretch };
    ENGINE_NESTED_ENUM(HorizontalAlignment, None, Left, Center, Right, Stretch)
    enum class VerticalAlignment { None, Top, Center, Bottom, Stretch };
    ENGINE_NESTED_ENUM(VerticalAlignment, None, Top, Center, Bottom, Stretch)
    enum class ObjectPlane { XY, XZ };
    ENGINE_NESTED_ENUM(ObjectPlane, XY, XZ)

    /// World units.
    struct Margin {
        float left = 0.0f;
        float top = 0.0f;
        float right = 0.0f;
        float bottom = 0.0f;
    };

    engine::Ref<engine::Camera> renderCamera;  ///< Found by its tag when not set.
    std::string renderCameraTag = "MainCamera";
    HorizontalAlignment horizontalAlignment = HorizontalAlignment::None;
    VerticalAlignment verticalAlignment = VerticalAlignment::None;
    Margin margin;
    bool constrainProportions = true;           ///< Stretching along one axis scales the other alike.
    ObjectPlane objectPlane = ObjectPlane::XY;  ///< The object's own axes that are horizontal and vertical.
    float scalePerMeter = 1.0f;
    bool isRelative = false;  ///< Sets the local position.
    bool setPlacementInUpdate = false;

    void SetPlacement();

    /// On the plane at that z.
    static engine::Vec3 GetScreenBottomLeftWorldPoint(const engine::Camera& camera, float positionZ);
    static engine::Vec3 GetScreenTopRightWorldPoint(const engine::Camera& camera, float positionZ);

    void OnCreate() override;
    void OnFirstFrame() override;
    void OnFrame() override;

private:
    int verticalAxis() const { return objectPlane == ObjectPlane::XZ ? 2 : 1; }
    engine::Vec3 Aligned(engine::Vec3 position, engine::Vec3 low, engine::Vec3 high) const;
    engine::Vec2 StretchedScale(engine::Vec3 span) const;

    engine::Vec2 _originalScale;  ///< Horizontal and vertical.
};

/// Scales its node, once, by how much wider the screen is than the ratio that it was made for.
class TransformScaleAspectRatioController : public engine::Component {
public:
    float aspectRatioWidth = 3.0f;
    float aspectRatioHeight = 4.0f;
    bool updateTransformScale = true;
    bool clampScale = false;
    float scaleMin = 0.0f;
    float scaleMax = 1.0f;

    float scaleModifier() const;

    void OnCreate() override;
};

}  // namespace kestrelfall
