#pragma once

#include <list>
#include <optional>

#include "display/antialiasing.h"
#include "display/gl.h"

namespace display {

/// Where a camera's picture is put together before it goes, with smooth edges, to the screen or to a texture.
class SceneBuffers {
public:
    SceneBuffers(Antialiasing antialiasing, FrameStatistics& statistics);

    /// Binds a cleared buffer of that size, with a depth buffer of that many bits (0 for none).
    void Begin(glm::ivec2 size, engine::Color background, int depthBits = 24);
    /// Leaves the destination bound, with the viewport on the picture.
    void Finish(GLuint destination, glm::ivec2 corner, bool blends);

    /// Frees the buffers that the last picture did not use.
    void Sweep();

private:
    struct Buffer {
        Buffer(glm::ivec2 size, int samples, int depthBits);

        gl::Target picture;
        int depthBits;
        std::optional<gl::Renderbuffer> depth;
        std::optional<gl::Renderbuffer> sampledColor;
        gl::Framebuffer drawnInto;
        bool isInUse = true;
    };

    int _samples;
    gl::Program _copy;
    gl::Geometry _cover;
    std::list<Buffer> _buffers;
    Buffer* _current = nullptr;
};

}  // namespace display
