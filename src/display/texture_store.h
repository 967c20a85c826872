#pragma once

#include <optional>
#include <unordered_map>

#include "display/gl.h"
#include "engine/core/ref.h"

namespace engine {
class RenderTexture;
class Texture;
}  // namespace engine

namespace display {

/// The device's copies of the engine's textures, each in a texture of its own that repeats and has smaller levels.
class TextureStore {
public:
    /// Up to date with the original. An SVG is drawn at least `svgWidth` wide.
    GLuint Get(const engine::Texture& texture, int svgWidth = 0);
    gl::Target& TargetOf(const engine::RenderTexture& texture);

    /// Frees the copies of textures that are gone.
    void Sweep();

private:
    struct Copy {
        gl::Texture texture;
        int revision = 0;
        int svgWidth = 0;
    };

    std::unordered_map<engine::Ref<const engine::Texture>, Copy> _copies;
    std::unordered_map<engine::Ref<const engine::Texture>, gl::Target> _targets;
};

}  // namespace display
