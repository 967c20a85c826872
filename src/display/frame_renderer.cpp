#include "display/frame_renderer.h"

#include <algorithm>
#include <glm/ext/matrix_clip_space.hpp>

#include "engine/graphics/camera.h"
#include "engine/graphics/lighting.h"
#include "engine/graphics/material.h"
#include "engine/graphics/mesh.h"
#include "engine/graphics/screen.h"
#include "engine/graphics/texture.h"
#include "engine/scene/node.h"
#include "engine/scene/scenes.h"

namespace display {
namespace {

using namespace engine;

constexpr Color kNothing{0.0f, 0.0f, 0.0f, 0.0f};

/// Stable, and unlike `std::stable_sort` it takes no memory.
template <class T, class Key>
void InsertionSort(std::vector<T>& items, Key key) {
    for (auto next = items.begin(); next != items.end(); ++next) {
        std::rotate(std::ranges::upper_bound(items.begin(), next, key(*next), {}, key), next, next + 1);
    }
}

void AddEverySurface(DrawQueue& queue, Texture& sample) {
    const struct {
        Shading shading;
        Blending blending;
        bool isDepthTested;
        Texture* texture;
    } surfaces[] = {
        {Shading::Lit, Blending::Opaque, true},   {Shading::Lit, Blending::Opaque, true, &sample},
        {Shading::Lit, Blending::Alpha, true},    {Shading::Ground, Blending::Opaque, true},
        {Shading::Unlit, Blending::Alpha, true},  {Shading::Unlit, Blending::Alpha, true, &sample},
        {Shading::Unlit, Blending::Alpha, false},
    };
    Mesh cube;
    cube.box = Vec3(0.5f);
    queue.BeginRenderer(0, cube.bounds());  // By these the shadow map knows what to wipe for the next picture.
    Material material;
    for (const auto& surface : surfaces) {
        material.shading = surface.shading;
        material.blending = surface.blending;
        material.isDepthTested = surface.isDepthTested;
        material.texture = surface.texture;
        queue.AddSection(cube.sections().front(), material, Mat4(1.0f), {}, true);
    }
}

CanvasDrawList EveryPaint(const Texture& repeating) {
    const auto quad = [](float uv) {
        return std::array<CanvasVertex, 4>{{{{-1.0f, -1.0f, 0.0f}, {0.0f, 0.0f}},
                                            {{1.0f, -1.0f, 0.0f}, {uv, 0.0f}},
                                            {{1.0f, 1.0f, 0.0f}, {uv, uv}},
                                            {{-1.0f, 1.0f, 0.0f}, {0.0f, uv}}}};
    };
    CanvasDrawList list;
    list.AddQuads({}, quad(1.0f));
    list.AddQuads({.texture = &repeating}, quad(2.0f));
    list.AddQuads({.texture = &repeating}, quad(1.0f));
    // Each kind of masking has a program of its own.
    const Rect half{-0.5f, -0.5f, 1.0f, 1.0f};
    list.AddQuads({.clip = half}, quad(1.0f));
    list.AddQuads({.hsvShift = Vec3(0.5f)}, quad(1.0f));
    list.AddQuads({.mask = CanvasMask{half, 0.25f}}, quad(1.0f));
    list.AddQuads({.mask = CanvasMask{half, 0.25f}, .hsvShift = Vec3(0.5f)}, quad(1.0f));
    return list;
}

}  // namespace

FrameRenderer::FrameRenderer(Antialiasing antialiasing)
    : _scene(_textures, _statistics), _buffers(antialiasing, _statistics), _canvasPass(_textures, _statistics) {
    WarmUp();
    scenes::LoadedEvent().Add(this, &FrameRenderer::Rehearse);
}

// Drivers finish compiling a shader only when it first draws in a given state. Better now than in a fight.
void FrameRenderer::WarmUp() {
    constexpr glm::ivec2 kSize{24, 20};  // Like most pictures, no power of two: that counts as state.
    Texture sample(kSize.x, kSize.y);
    const CanvasDrawList paints = EveryPaint(sample);
    const auto drawPaints = [&](bool testsDepth) {
        _canvasPass.Add(paints, Mat4(1.0f), Vec2(1024.0f));
        _canvasPass.Flush(testsDepth);
    };

    for (const bool isLampLit : {false, true}) {
        AddEverySurface(_scene.Gather({}), sample);
        _scene.Prepare(isLampLit);
        _buffers.Begin(kSize, kNothing);
        _scene.DrawOpaque();
        drawPaints(true);
        _scene.DrawBlended();
        _buffers.Finish(0, {}, false);
        drawPaints(false);
    }
}

void FrameRenderer::CollectCanvases() {
    if (std::exchange(_areCanvasesCollected, true)) return;
    const std::span sources = CanvasSource::all();
    if (_lists.size() < sources.size()) _lists.resize(sources.size());
    _canvases.clear();
    for (std::size_t index = 0; index < sources.size(); ++index) {
        _lists[index].Clear();
        sources[index]->FillDrawList(_lists[index]);
        if (!_lists[index].pieces().empty()) _canvases.push_back(&_lists[index]);
    }
    InsertionSort(_canvases, [](const CanvasDrawList* list) { return list->sortOrder; });
}

void FrameRenderer::DrawWorldCanvases(const View& view, Vec2 size, bool isDepthTested) {
    _worldCanvases.clear();
    std::ranges::copy_if(_canvases, std::back_inserter(_worldCanvases), [&](const CanvasDrawList* list) {
        return list->space == CanvasSpace::World && list->isDepthTested == isDepthTested &&
               view.layers.Contains(list->layer);
    });
    InsertionSort(_worldCanvases, [&](const CanvasDrawList* list) {
        return std::pair(list->sortOrder, -Distance(Vec3(list->transform[3]), view.viewpoint.position));
    });
    for (const CanvasDrawList* list : _worldCanvases) _canvasPass.Add(*list, view.worldToClip, size);
    _canvasPass.Flush(isDepthTested);
}

void FrameRenderer::DrawCamera(const Camera& camera) {
    const glm::ivec2 corner = glm::round(camera.pixelRect().min());
    const glm::ivec2 size = glm::round(camera.pixelRect().size());
    if (size.x < 1 || size.y < 1) return;
    const View view{{camera.node().position(), camera.node().rotation()},
                    camera.projectionMatrix() * camera.viewMatrix(),
                    camera.cullingMask};

    _scene.Gather(view);
    _scene.Prepare();
    _buffers.Begin(
        size, camera.clearsColor ? camera.backgroundColor.value_or(SceneLighting::activePreset().skyColor) : kNothing,
        camera.targetTexture ? camera.targetTexture->depth() : 24);
    _scene.DrawOpaque();
    // Built while the opaque things fill, on a processor once the ground, drawn last, has handed them over.
    CollectCanvases();
    DrawWorldCanvases(view, size, true);
    _scene.DrawBlended();
    const GLuint destination = camera.targetTexture ? GLuint{_textures.TargetOf(*camera.targetTexture).framebuffer} : 0;
    _buffers.Finish(destination, corner, !camera.clearsColor);
    gl::HandOver();  // The copy fills while the canvases over it are set up.

    // Whatever needs no depth comes after the edges were smoothed, which would blur its text.
    DrawWorldCanvases(view, size, false);
    for (const CanvasDrawList* list : _canvases) {
        if (list->space == CanvasSpace::Camera && list->camera == &camera)
            _canvasPass.Add(*list, view.worldToClip, size);
    }
    _canvasPass.Flush(false);
}

// Whether the first camera that draws on the screen covers all of it with a background of its own, without blending.
bool FrameRenderer::IsScreenCovered(glm::ivec2 screenSize) const {
    const auto first =
        std::ranges::find_if(_cameras, [](const Camera* camera) { return !camera->targetTexture.wasSet(); });
    if (first == _cameras.end() || !(*first)->clearsColor) return false;
    const Rect rect = (*first)->pixelRect();
    const glm::ivec2 corner = glm::round(rect.min());
    const glm::ivec2 size = glm::round(rect.size());
    return corner.x <= 0 && corner.y <= 0 && corner.x + size.x >= screenSize.x && corner.y + size.y >= screenSize.y;
}

// A scene's first picture would otherwise lay out its text, draw its glyphs and pictures, and make its buffers. Drawn
// while it loads behind its curtain, it is never shown: the next picture covers it.
void FrameRenderer::Rehearse() {
    if (screen::width() < 1 || screen::height() < 1) return;
    screen::RehearsalEvent().Raise(true);
    DrawPicture({screen::width(), screen::height()});
    screen::RehearsalEvent().Raise(false);
    glFinish();
}

FrameStatistics FrameRenderer::Draw(glm::ivec2 screenSize) {
    RenderList::Get().BeginPicture();
    DrawPicture(screenSize);
    RenderList::Get().EndPicture();
    return _statistics;
}

void FrameRenderer::DrawPicture(glm::ivec2 screenSize) {
    _statistics = {};
    _areCanvasesCollected = false;

    _cameras.assign(Camera::all().begin(), Camera::all().end());
    InsertionSort(_cameras, [](const Camera* camera) { return std::pair(!camera->targetTexture, camera->depth); });
    // On a processor a clear is a pass over every pixel of its own, and a picture is copied onto the screen whole.
    if (!IsScreenCovered(screenSize)) {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
    }
    for (const Camera* camera : _cameras) {
        const bool hasLostItsTexture = camera->targetTexture.wasSet() && !camera->targetTexture;
        if (!hasLostItsTexture) DrawCamera(*camera);
    }

    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, screenSize.x, screenSize.y);
    const Vec2 size = screenSize;
    const Mat4 pixelsToClip = glm::orthoRH_NO(0.0f, size.x, 0.0f, size.y, -1e5f, 1e5f);
    CollectCanvases();  // If no camera drew.
    for (const CanvasDrawList* list : _canvases) {
        if (list->space == CanvasSpace::Overlay) _canvasPass.Add(*list, pixelsToClip, size);
    }
    _canvasPass.Flush(false);

    _canvasPass.EndPicture();
    _buffers.Sweep();
    _textures.Sweep();
}

}  // namespace display
