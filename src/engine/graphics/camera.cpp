/*
 * Keeps the list of enabled cameras and converts points between world, viewport and screen. The
 * viewport is stored as fractions of the target and turned into pixels on demand, so it follows a
 * change of target size. World points go through the view and projection matrices; the way back
 * builds a ray from the inverse projection and the node's rotation and position, and picks a point
 * on it by depth.
 */
#include "engine/graphics/camera.h"

#include <algorithm>
#include <glm/ext/matrix_clip_space.hpp>

#include "engine/core/global.h"
#include "engine/core/registry.h"
#include "engine/graphics/screen.h"
#include "engine/graphics/texture.h"
#include "engine/scene/node.h"

namespace engine {
namespace {

Global<std::vector<Camera*>> cameras;

}  // namespace

// `customProjection` is not among these fields, so a copy made field by field does not carry it
// over.
ENGINE_TYPE(Camera, Component) {
    type.Field("orthographic", &Camera::orthographic);
    type.Field("fieldOfView", &Camera::fieldOfView);
    type.Field("orthographicSize", &Camera::orthographicSize);
    type.Field("nearClip", &Camera::nearClip);
    type.Field("farClip", &Camera::farClip);
    type.Field("cullingMask", &Camera::cullingMask);
    type.Field("depth", &Camera::depth);
    type.Field("clearsColor", &Camera::clearsColor);
    type.Field("backgroundColor", &Camera::backgroundColor);
    type.Field("viewport", &Camera::viewport);
    type.Field("targetTexture", &Camera::targetTexture);
}

// The camera enabled first wins when several bear the tag; null when none does.
Camera* Camera::main() {
    const auto found = std::ranges::find_if(*cameras, [](Camera* each) { return each->node().tag == "MainCamera"; });
    return found == cameras->end() ? nullptr : *found;
}

// A view of the live list, so enabling or disabling a camera while holding it can invalidate it.
std::span<Camera* const> Camera::all() { return *cameras; }

void Camera::OnEnable() { cameras->push_back(this); }
void Camera::OnDisable() { std::erase(*cameras, this); }

Mat4 Camera::Perspective(float fieldOfView, float aspect, float nearClip, float farClip) {
    return glm::perspectiveRH_NO(fieldOfView * kDegToRad, aspect, nearClip, farClip);
}

// `size` is half the height: 5 with an aspect of 2 spans -5 to 5 vertically and -10 to 10
// horizontally.
Mat4 Camera::Orthographic(float size, float aspect, float nearClip, float farClip) {
    return glm::orthoRH_NO(-size * aspect, size * aspect, -size, size, nearClip, farClip);
}

Vec2 Camera::targetSize() const { return targetTexture ? targetTexture->size() : screen::size(); }

Rect Camera::pixelRect() const {
    return Rect::FromCorners(viewport.min() * targetSize(), viewport.max() * targetSize());
}

void Camera::setPixelRect(const Rect& pixels) {
    viewport = Rect::FromCorners(pixels.min() / targetSize(), pixels.max() / targetSize());
}

float Camera::aspect() const {
    const Rect pixels = pixelRect();
    // An empty rectangle counts as square, which avoids a division by zero height.
    return pixels.isEmpty() ? 1.0f : pixels.width / pixels.height;
}

Mat4 Camera::viewMatrix() const {
    Mat4 view = glm::mat4_cast(Inverse(node().rotation()));
    // `view` holds only the inverse rotation at this point, so this yields the rotated, negated
    // position. The node's scale plays no part.
    view[3] = view * Vec4(-node().position(), 1.0f);
    for (int column = 0; column < 4; ++column) view[column].z *= -1.0f;  // Projections look down the negative z axis.
    return view;
}

Mat4 Camera::projectionMatrix() const {
    if (customProjection) return *customProjection;
    return orthographic ? Orthographic(orthographicSize, aspect(), nearClip, farClip)
                        : Perspective(fieldOfView, aspect(), nearClip, farClip);
}

Vec3 Camera::WorldToViewportPoint(Vec3 point) const {
    const Vec4 seen = viewMatrix() * Vec4(point, 1.0f);
    const Vec4 clip = projectionMatrix() * seen;
    // Under a perspective projection, w is 0 for a point level with the camera, where the division
    // has no result. The returned z is the distance ahead of the camera, negative behind it.
    return {clip.w == 0.0f ? Vec2() : Vec2(clip) / clip.w * 0.5f + 0.5f, -seen.z};
}

Vec3 Camera::WorldToScreenPoint(Vec3 point) const {
    const Vec3 inViewport = WorldToViewportPoint(point);
    const Rect pixels = pixelRect();
    return {pixels.min() + Vec2(inViewport) * pixels.size(), inViewport.z};
}

Ray Camera::ViewportPointToRay(Vec2 point) const {
    const Mat4 fromClip = glm::inverse(projectionMatrix());
    const auto unproject = [&](float depth) {
        const Vec4 seen = fromClip * Vec4(point * 2.0f - 1.0f, depth, 1.0f);
        // Negating z undoes the flip in `viewMatrix`. The result is turned to world axes but still
        // relative to the node's position.
        return node().rotation() * (Vec3(seen.x, seen.y, -seen.z) / seen.w);
    };
    const Vec3 near = unproject(-1.0f);
    // The ray starts on the near plane, not at the camera. Its direction is taken before the
    // position is added, so a distant camera costs it no precision.
    return {node().position() + near, Normalized(unproject(0.9f) - near)};
}

Vec3 Camera::ViewportToWorldPoint(Vec3 point) const {
    const Ray ray = ViewportPointToRay(point);
    const Vec3 forward = node().forward();
    // `point.z` is measured along the camera's forward axis, not along the ray. With a near plane
    // at 0.3 and z of 10, a ray whose direction has a forward part of 0.8 is followed for 9.7 /
    // 0.8 = 12.125 units.
    return ray.At((point.z - Dot(ray.origin - node().position(), forward)) / Dot(ray.direction, forward));
}

Vec3 Camera::ScreenToWorldPoint(Vec3 point) const {
    const Rect pixels = pixelRect();
    // The lower bound of one pixel keeps an empty rectangle from dividing by zero.
    return ViewportToWorldPoint({(Vec2(point) - pixels.min()) / glm::max(pixels.size(), 1.0f), point.z});
}

Ray Camera::ScreenPointToRay(Vec2 point) const {
    const Rect pixels = pixelRect();
    return ViewportPointToRay((point - pixels.min()) / glm::max(pixels.size(), 1.0f));
}

}  // namespace engine
