/*
 * Animates what a surface shows: flip books of sprites or textures, scrolling textures, vertex
 * colours and a crossfade between two textures. The two flip books share the timing in
 * FrameAnimator: their frame hooks call ShowFirst and then Advance, which choose an index and hand
 * it to the subclass through Show. The scrollers and the mesh tint work from their own OnFrame and
 * look on their node for a target that is not set. Crossfade is a routine that keeps its progress
 * in local variables and moves one step a frame.
 */
#include "framework/helpers/surface_animation.h"

#include <algorithm>

#include "engine/core/clock.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/registry.h"
#include "engine/graphics/mesh.h"
#include "engine/graphics/mesh_renderer.h"
#include "engine/graphics/sprite_renderer.h"
#include "engine/graphics/texture.h"
#include "engine/widgets/image.h"
#include "framework/helpers/own_component.h"

namespace kestrelfall {

using engine::Clock;
using engine::Ref;
using engine::Vec2;

namespace {

// Empty references count as an empty name and come first; equal names keep their order. Names
// compare character by character, so "walk10" comes before "walk2".
template <class T>
void SortByName(std::vector<Ref<T>>& frames) {
    std::ranges::stable_sort(frames, {}, [](const Ref<T>& frame) { return frame ? frame->name : std::string(); });
}

/// Within one texture length of zero, so that it never grows too large to move smoothly.
Vec2 Scrolled(Vec2 offset, Vec2 step) { return offset + step - glm::trunc(offset + step); }

}  // namespace

ENGINE_TYPE(FrameAnimator, engine::Component) {
    type.Field("frameRate", &FrameAnimator::frameRate);
    type.Field("loop", &FrameAnimator::loop);
}

// The index is kept even for an empty list, but Show is then skipped, as it would read past the
// end.
void FrameAnimator::ShowFirst(int frame) {
    _currentFrameIndex = frame;
    if (frame < frameCount()) Show(frame);
}

// Spends the elapsed time in steps of one picture and keeps the rest in `_timer`. At 10 pictures a
// second, 0.25 s on an empty timer moves on two pictures and carries 0.05 s over. The early return
// also keeps a rate of zero out of the division below.
void FrameAnimator::Advance() {
    const int last = frameCount() - 1;
    if (last < 0 || frameRate <= 0.0f || (!loop && _currentFrameIndex >= last)) return;
    const float secondsPerFrame = 1.0f / frameRate;
    for (_timer += Clock::deltaTime(); _timer > secondsPerFrame; _timer -= secondsPerFrame) {
        // A run without loop that ends within a long frame stays on the last picture while the
        // remaining time is used up. With loop, an index beyond a shortened list returns to 0.
        _currentFrameIndex = _currentFrameIndex < last ? _currentFrameIndex + 1 : loop ? 0 : last;
        Show(_currentFrameIndex);
    }
}

ENGINE_TYPE(SimpleSpriteAnimator, FrameAnimator) {
    type.Field("targetSpriteRenderer", &SimpleSpriteAnimator::targetSpriteRenderer);
    type.Field("targetImage", &SimpleSpriteAnimator::targetImage);
    type.Field("frames", &SimpleSpriteAnimator::frames);
    type.Method("SetSprite", &SimpleSpriteAnimator::SetSprite);
    type.Method("SortFrames", &SimpleSpriteAnimator::SortFrames);
}

void SimpleSpriteAnimator::SetSprite(engine::Sprite* sprite) {
    if (targetSpriteRenderer) {
        targetSpriteRenderer->sprite = sprite;
    } else if (targetImage) {
        targetImage->sprite = sprite;
    }
}

void SimpleSpriteAnimator::SortFrames() { SortByName(frames); }

void SimpleSpriteAnimator::Show(int frame) { SetSprite(frames[frame].get()); }

ENGINE_TYPE(SimpleTextureAnimator, FrameAnimator) {
    type.Field("targetRenderer", &SimpleTextureAnimator::targetRenderer);
    type.Field("randomStartFrame", &SimpleTextureAnimator::randomStartFrame);
    type.Field("updateWhenInvisible", &SimpleTextureAnimator::updateWhenInvisible);
    type.Field("frames", &SimpleTextureAnimator::frames);
    type.Method("SortFrames", &SimpleTextureAnimator::SortFrames);
}

void SimpleTextureAnimator::SortFrames() { SortByName(frames); }

void SimpleTextureAnimator::OnFirstFrame() {
    ShowFirst(randomStartFrame ? engine::Random::cosmetic().Range(0, frameCount()) : 0);
}

// No time is added while the renderer is out of sight, so the flip book resumes from the picture
// it stopped at.
void SimpleTextureAnimator::OnFrame() {
    if (updateWhenInvisible || (targetRenderer && targetRenderer->isVisible())) Advance();
}

void SimpleTextureAnimator::Show(int frame) {
    if (SetOrOwn(targetRenderer, *this)) targetRenderer->material().texture = frames[frame];
}

ENGINE_TYPE(TextureOffsetScroller, engine::Component) {
    type.Field("scrollSpeed", &TextureOffsetScroller::scrollSpeed);
    type.Field("unscaledTimeUpdate", &TextureOffsetScroller::unscaledTimeUpdate);
}

// `offset` refers into the material, so assigning it moves the texture. Scrolled drops whole
// texture lengths and keeps the sign: 0.9 plus 0.3 gives 0.2, and -0.9 minus 0.3 gives -0.2.
void TextureOffsetScroller::OnFrame() {
    if (!SetOrOwn(_renderer, *this)) return;
    Vec2& offset = _renderer->material().textureOffset;
    offset = Scrolled(offset, scrollSpeed * (unscaledTimeUpdate ? Clock::unscaledDeltaTime() : Clock::deltaTime()));
}

ENGINE_TYPE(RawImageUVRectScroller, engine::Component) {
    type.Field("rawImage", &RawImageUVRectScroller::rawImage);
    type.Field("scrollSpeed", &RawImageUVRectScroller::scrollSpeed);
}

void RawImageUVRectScroller::OnFrame() {
    if (!SetOrOwn(rawImage, *this)) return;
    engine::Rect& rect = rawImage->uvRect;
    // Only the corner moves; width and height carry over, so the picture keeps its scale.
    const Vec2 corner = Scrolled(rect.min(), scrollSpeed * Clock::deltaTime());
    rect = {corner.x, corner.y, rect.width, rect.height};
}

ENGINE_TYPE(MeshColorModifier, engine::Component) {
    type.Field("meshFilter", &MeshColorModifier::meshFilter);
    type.Field("color", &MeshColorModifier::color);
    type.Field("alwaysUpdating", &MeshColorModifier::alwaysUpdating);
    type.Method("SetColor", &MeshColorModifier::SetColor);
    type.Method("UpdateMeshColors", &MeshColorModifier::UpdateMeshColors);
}

void MeshColorModifier::SetColor(engine::Color newColor) {
    color = newColor;
    UpdateMeshColors();
}

void MeshColorModifier::UpdateMeshColors() {
    // Without a renderer or a mesh nothing is tinted, but `color` keeps its value for the next
    // call.
    if (engine::Mesh* mesh = SetOrOwn(meshFilter, *this) ? meshFilter->OwnMesh() : nullptr) mesh->SetColors(color);
}

void MeshColorModifier::OnFrame() {
    if (alwaysUpdating) UpdateMeshColors();
}

// `renderer` must be set; it is read once, and after that only the material matters. A duration of
// zero or less skips the blending and swaps the textures at once.
engine::Routine RendererHelper::Crossfade(Ref<engine::Renderer> renderer, Ref<engine::Texture> targetTexture,
                                          float duration) {
    const Ref<engine::Material> material = renderer->material();
    if (!material->blend) {
        engine::log::Error("Crossfade function requires shader which has the _Blend property.");
        co_return;
    }
    material->secondTexture = targetTexture;
    for (float elapsed = 0.0f; elapsed < duration;) {
        // The cap makes the last blend exactly 1: frames of 0.2 s over 0.5 s give 0.4, 0.8 and 1.
        elapsed = std::min(elapsed + Clock::deltaTime(), duration);
        material->blend = elapsed / duration;
        co_await engine::NextFrame();
        // The material may have gone during the wait, so it is tested before the next use.
        if (!material) co_return;
    }
    // Blend 1 before the swap and blend 0 after it show the same picture, so both change with no
    // wait in between. The former texture stays behind in `secondTexture`.
    material->secondTexture = std::exchange(material->texture, targetTexture);
    material->blend = 0.0f;
    co_await engine::NextFrame();
}

}  // namespace kestrelfall
