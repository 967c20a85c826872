#include "framework/helpers/screen_fitting.h"

#include "engine/core/registry.h"
#include "engine/graphics/screen.h"
#include "engine/scene/node.h"
#include "framework/helpers/camera_helper.h"

namespace kestrelfall {

using engine::Vec2;
using engine::Vec3;

ENGINE_TYPE(CameraViewportRatioController, engine::Component) {
    type.Field("aspectType", &CameraViewportRatioController::aspectType);
    type.Field("aspectRatioWidth", &CameraViewportRatioController::aspectRatioWidth);
    type.Field("aspectRatioHeight", &CameraViewportRatioController::aspectRatioHeight);
}

void CameraViewportRatioController::OnCreate() {
    const Vec2 screen = engine::screen::size();
    const Vec2 ratio(aspectRatioWidth, aspectRatioHeight);
    const Vec2 size = ratio * (aspectType == AspectType::Width ? screen.x / ratio.x : screen.y / ratio.y);
    if (auto* camera = node().Get<engine::Camera>()) {
        camera->setPixelRect(engine::Rect::FromCorners((screen - size) / 2.0f, (screen + size) / 2.0f));
    }
}

ENGINE_TYPE(ObjectPlacementController::Margin) {
    type.Field("left", &ObjectPlacementController::Margin::left);
    type.Field("top", &ObjectPlacementController::Margin::top);
    type.Field("right", &ObjectPlacementController::Margin::right);
    type.Field("bottom", &ObjectPlacementController::Margin::bottom);
}

ENGINE_TYPE(ObjectPlacementController, engine::Component) {
    type.Field("renderCamera", &ObjectPlacementController::renderCamera);
    type.Field("renderCameraTag", &ObjectPlacementController::renderCameraTag);
    type.Field("horizontalAlignment", &ObjectPlacementController::horizontalAlignment);
    type.Field("verticalAlignment", &ObjectPlacementController::verticalAlignment);
    type.Field("margin", &ObjectPlacementController::margin);
    type.Field("constrainProportions", &ObjectPlacementController::constrainProportions);
    type.Field("objectPlane", &ObjectPlacementController::objectPlane);
    type.Field("scalePerMeter", &ObjectPlacementController::scalePerMeter);
    type.Field("isRelative", &ObjectPlacementController::isRelative);
    type.Field("setPlacementInUpdate", &ObjectPlacementController::setPlacementInUpdate);
    type.Method("SetPlacement", &ObjectPlacementController::SetPlacement);
}

void ObjectPlacementController::OnCreate() {
    _originalScale = {node().localScale().x, node().localScale()[verticalAxis()]};
    SetPlacement();
}

void ObjectPlacementController::OnFirstFrame() {
    if (!renderCamera) SetPlacement();  // A camera of the same scene was not yet enabled at `OnCreate`.
}

void ObjectPlacementController::OnFrame() {
    if (setPlacementInUpdate) SetPlacement();
}

Vec3 ObjectPlacementController::GetScreenBottomLeftWorldPoint(const engine::Camera& camera, float positionZ) {
    return PositionHelper::GetScreenBottomLeftWorldPoint(camera, positionZ - camera.node().position().z);
}

Vec3 ObjectPlacementController::GetScreenTopRightWorldPoint(const engine::Camera& camera, float positionZ) {
    return PositionHelper::GetScreenTopRightWorldPoint(camera, positionZ - camera.node().position().z);
}

void ObjectPlacementController::SetPlacement() {
    if (!renderCamera) renderCamera = CameraHelper::FindCameraByTag(renderCameraTag, nullptr);
    if (!renderCamera) return;
    const Vec3 low = GetScreenBottomLeftWorldPoint(*renderCamera, node().position().z);
    const Vec3 high = GetScreenTopRightWorldPoint(*renderCamera, node().position().z);
    if (isRelative) {
        node().setLocalPosition(Aligned(node().localPosition(), low, high));
    } else {
        node().setPosition(Aligned(node().position(), low, high));
    }

    const Vec2 stretched = StretchedScale(high - low);
    Vec3 scale = node().localScale();
    scale.x = stretched.x;
    scale[verticalAxis()] = stretched.y;
    node().setLocalScale(scale);
}

Vec3 ObjectPlacementController::Aligned(Vec3 position, Vec3 low, Vec3 high) const {
    const Vec3 middle = (low + high) / 2.0f;
    // In the order of the two enumerations.
    const float xs[] = {position.x, low.x + margin.left, middle.x, high.x - margin.right,
                        middle.x + (margin.left - margin.right) / 2.0f};
    const float ys[] = {position.y, high.y - margin.top, middle.y, low.y + margin.bottom, middle.y};
    return {xs[static_cast<int>(horizontalAlignment)], ys[static_cast<int>(verticalAlignment)], position.z};
}

Vec2 ObjectPlacementController::StretchedScale(Vec3 span) const {
    const bool isWide = horizontalAlignment == HorizontalAlignment::Stretch;
    const bool isTall = verticalAlignment == VerticalAlignment::Stretch;
    Vec2 scale = _originalScale;
    if (isWide) scale.x = span.x * scalePerMeter - (margin.left + margin.right);
    if (isTall) scale.y = span.y * scalePerMeter;
    if (!constrainProportions || isWide == isTall) return scale;
    return _originalScale * (isWide ? scale.x / _originalScale.x : scale.y / _originalScale.y);
}

ENGINE_TYPE(TransformScaleAspectRatioController, engine::Component) {
    type.Field("aspectRatioWidth", &TransformScaleAspectRatioController::aspectRatioWidth);
    type.Field("aspectRatioHeight", &TransformScaleAspectRatioController::aspectRatioHeight);
    type.Field("updateTransformScale", &TransformScaleAspectRatioController::updateTransformScale);
    type.Field("clampScale", &TransformScaleAspectRatioController::clampScale);
    type.Field("scaleMin", &TransformScaleAspectRatioController::scaleMin);
    type.Field("scaleMax", &TransformScaleAspectRatioController::scaleMax);
}

float TransformScaleAspectRatioController::scaleModifier() const {
    return engine::screen::aspect() / (aspectRatioWidth / aspectRatioHeight);
}

void TransformScaleAspectRatioController::OnCreate() {
    if (!updateTransformScale) return;
    const Vec3 scale = node().localScale() * scaleModifier();
    node().setLocalScale(clampScale ? glm::clamp(scale, scaleMin, scaleMax) : scale);
}

}  // namespace kestrelfall
