/*
 * Works out world points in a camera's view, finds cameras by tag and blends one projection into
 * another. The anchor positions build on the two corner functions. Both Switch functions only
 * compute a destination matrix and hand it to LerpProjection, which asks MatrixLerp for the matrix
 * of each frame. The result is written to the camera's customProjection, which stays set after the
 * blend.
 */
#include "framework/helpers/camera_helper.h"

#include "engine/core/clock.h"
#include "engine/graphics/screen.h"
#include "engine/scene/node.h"

namespace kestrelfall {

using engine::Camera;
using engine::Mat4;
using engine::Ref;
using engine::Routine;
using engine::Vec3;

Vec3 PositionHelper::GetScreenBottomLeftWorldPoint(const Camera& camera, float distance) {
    return camera.ViewportToWorldPoint({0.0f, 0.0f, distance});
}

Vec3 PositionHelper::GetScreenTopRightWorldPoint(const Camera& camera, float distance) {
    return camera.ViewportToWorldPoint({1.0f, 1.0f, distance});
}

Vec3 PositionHelper::GetAnchorWorldPosition(const Camera& camera, Anchor anchor, float marginX, float marginY,
                                            float distance) {
    const float z = camera.node().position().z + distance;
    // A number cast to Anchor that matches no enumerator would index past the arrays below, so it
    // gets x and y of 0 instead.
    if (engine::EnumName(anchor).empty()) return {0.0f, 0.0f, z};
    const Vec3 low = GetScreenBottomLeftWorldPoint(camera, distance);
    const Vec3 high = GetScreenTopRightWorldPoint(camera, distance);
    // Margins point inwards: with edges at -8 and 8 and a margin of 1, the columns are -7, 0 and
    // 7.
    const float columns[] = {low.x + marginX, (low.x + high.x) / 2.0f, high.x - marginX};
    const float rows[] = {high.y - marginY, (low.y + high.y) / 2.0f, low.y + marginY};
    // Relies on the enumerators running row by row from the top, three to a row. MiddleRight is 5,
    // so 5 % 3 = 2 is the right column and 5 / 3 = 1 the middle row.
    return {columns[static_cast<int>(anchor) % 3], rows[static_cast<int>(anchor) / 3], z};
}

float PositionHelper::GetWorldUnitPerPixel(const Camera& camera, float distance) {
    // Distance matters only in perspective. An orthographic size of 5 on a screen 1000 pixels high
    // gives 0.01 units a pixel.
    const float halfHeight = camera.orthographic ? camera.orthographicSize
                                                 : distance * std::tan(camera.fieldOfView * 0.5f * engine::kDegToRad);
    return 2.0f * halfHeight / engine::screen::size().y;
}

Camera* CameraHelper::FindCameraByTag(std::string_view tag, Camera* defaultCamera) {
    for (Camera* camera : Camera::all()) {
        if (camera->node().tag == tag) return camera;
    }
    return defaultCamera;
}

Routine CameraProjectionSwitcher::SwitchOrthographic(Ref<Camera> camera, int orthographicSize, float duration,
                                                     float firstHalfAdjust) {
    // Computed at the call and not when the routine runs, so the camera must be set by then, and a
    // later change of aspect or clip planes is not followed.
    const Mat4 dest = Camera::Orthographic(static_cast<float>(orthographicSize), engine::screen::aspect(),
                                           camera->nearClip, camera->farClip);
    return LerpProjection(camera, dest, duration, firstHalfAdjust);
}

Routine CameraProjectionSwitcher::SwitchPerspective(Ref<Camera> camera, float duration, float firstHalfAdjust) {
    const Mat4 dest =
        Camera::Perspective(camera->fieldOfView, engine::screen::aspect(), camera->nearClip, camera->farClip);
    return LerpProjection(camera, dest, duration, firstHalfAdjust);
}

// The parameters are taken by value because the coroutine outlives the call, and references could
// dangle after the first wait.
Routine CameraProjectionSwitcher::LerpProjection(Ref<Camera> camera, Mat4 dest, float duration, float firstHalfAdjust) {
    const Mat4 start = camera->projectionMatrix();
    // With a duration of 0 the loop is skipped, which also avoids the division, and the
    // destination applies at once.
    for (float elapsed = 0.0f; elapsed < duration; elapsed += engine::Clock::deltaTime()) {
        camera->customProjection = MatrixLerp(start, dest, elapsed / duration, firstHalfAdjust);
        co_await engine::NextFrame();
        // The camera may have gone during the wait, so it is tested before it is touched again.
        if (!camera) co_return;
    }
    // The last step of the loop falls short of the full duration, so the exact destination is set
    // here.
    camera->customProjection = dest;
}

Mat4 CameraProjectionSwitcher::MatrixLerp(const Mat4& from, const Mat4& to, float time, float firstHalfAdjust) {
    // Two straight pieces that meet at the middle. With an adjust of 1.9, time 0.25 gives 0.475,
    // 0.5 gives 0.95, 0.75 gives 0.975 and 1 gives 1.
    const float eased =
        time <= 0.5f ? time * firstHalfAdjust : firstHalfAdjust * 0.5f + (time - 0.5f) * (2.0f - firstHalfAdjust);
    // The clamp keeps the blend between both matrices, even for a time outside 0 to 1 or an adjust
    // above 2.
    return engine::LerpUnclamped(from, to, engine::Clamp01(eased));
}

}  // namespace kestrelfall
