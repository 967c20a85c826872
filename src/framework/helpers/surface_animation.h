#pragma once

#include <vector>

#include "engine/core/maths.h"
#include "engine/scene/component.h"

namespace engine {
class Image;
class MeshRenderer;
class RawImage;
class Renderer;
class Sprite;
class SpriteRenderer;
class Texture;
}  // namespace engine

// Ways to move what a surface shows.
namespace kestrelfall {

/// The base of the flip books, which run on scaled time.
class FrameAnimator : public engine::Component {
public:
    float frameRate = 30.0f;  ///< Pictures a second.
    bool loop = true;

protected:
    void ShowFirst(int frame);
    void Advance();

private:
    virtual int frameCount() const = 0;
    virtual void Show(int frame) = 0;

    int _currentFrameIndex = 0;
    float _timer = 0.0f;
};

class SimpleSpriteAnimator : public FrameAnimator {
public:
    engine::Ref<engine::SpriteRenderer> targetSpriteRenderer;
    engine::Ref<engine::Image> targetImage;  ///< Used without a sprite renderer.
    std::vector<engine::Ref<engine::Sprite>> frames;

    void SetSprite(engine::Sprite* sprite);
    /// By name.
    void SortFrames();

    void OnFirstFrame() override { ShowFirst(0); }
    void OnFrame() override { Advance(); }

private:
    int frameCount() const override { return static_cast<int>(frames.size()); }
    void Show(int frame) override;
};

class SimpleTextureAnimator : public FrameAnimator {
public:
    engine::Ref<engine::Renderer> targetRenderer;
    bool randomStartFrame = false;
    bool updateWhenInvisible = true;
    std::vector<engine::Ref<engine::Texture>> frames;

    /// By name.
    void SortFrames();

    void OnFirstFrame() override;
    void OnFrame() override;

private:
    int frameCount() const override { return static_cast<int>(frames.size()); }
    void Show(int frame) override;
};

/// Scrolls the texture of the renderer on its node.
class TextureOffsetScroller : public engine::Component {
public:
    engine::Vec2 scrollSpeed;  ///< Texture lengths a second.
    bool unscaledTimeUpdate = false;

    void OnFrame() override;

private:
    engine::Ref<engine::Renderer> _renderer;
};

class RawImageUVRectScroller : public engine::Component {
public:
    engine::Ref<engine::RawImage> rawImage;  ///< Without it, the one on this node.
    engine::Vec2 scrollSpeed;                ///< Texture lengths a scaled second.

    void OnFrame() override;
};

/// Tints a mesh through its vertex colours.
class MeshColorModifier : public engine::Component {
public:
    engine::Ref<engine::MeshRenderer> meshFilter;  ///< Without it, the one on this node.
    engine::Color color;
    bool alwaysUpdating = false;  ///< For a colour that a clip animates.

    void SetColor(engine::Color newColor);
    void UpdateMeshColors();

    void OnFrame() override;
};

namespace RendererHelper {
/// Blends the renderer's own material to another main texture, over scaled seconds.
engine::Routine Crossfade(engine::Ref<engine::Renderer> renderer, engine::Ref<engine::Texture> targetTexture,
                          float duration);
}  // namespace RendererHelper

}  // namespace kestrelfall
