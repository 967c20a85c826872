/*
 * Keeps a pool of offscreen buffers, told apart by size and depth bits, in which cameras draw.
 * Begin picks or makes one and clears it; Finish resolves its samples if it has any and draws the
 * result into the destination as a textured rectangle. Sweep drops the buffers that no Begin has
 * asked for since the Sweep before, so it belongs after the last Finish of a picture.
 */
#include "display/scene_buffers.h"

#include <algorithm>

#include "display/shaders.h"

namespace display {

namespace {

GLenum DepthFormatOf(int bits) {
    return bits <= 16 ? GL_DEPTH_COMPONENT16 : bits <= 24 ? GL_DEPTH_COMPONENT24 : GL_DEPTH_COMPONENT32F;
}

}  // namespace

SceneBuffers::Buffer::Buffer(glm::ivec2 size, int samples, int depthBits)
    : picture(size, GL_RGBA8), depthBits(depthBits) {
    // Making `picture` has bound that target's own framebuffer, so this one must be bound before
    // anything is attached.
    glBindFramebuffer(GL_FRAMEBUFFER, drawnInto);
    // Without a depth buffer the depth test passes everywhere: what is drawn last is in front.
    if (depthBits > 0) {
        depth = gl::MakeRenderbuffer(size, DepthFormatOf(depthBits), samples);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, *depth);
    }
    // Samples cannot be read as a plain texture, so they get a renderbuffer that Finish resolves
    // into `picture`. Without them the drawing goes straight into the texture.
    if (samples > 0) {
        sampledColor = gl::MakeRenderbuffer(size, GL_RGBA8, samples);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, *sampledColor);
    } else {
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, picture.texture, 0);
    }
}

SceneBuffers::SceneBuffers(Antialiasing antialiasing, FrameStatistics& statistics)
    : _samples(antialiasing == Antialiasing::Multisample ? 4 : 0),
      _copy(shaders::kCopy, antialiasing == Antialiasing::Filter ? "#define SMOOTH" : ""),
      _cover(sizeof(engine::Vec2), {{2, GL_FLOAT, 0}}, statistics) {
    constexpr engine::Vec2 kCorners[] = {{-1.0f, -1.0f}, {1.0f, -1.0f}, {1.0f, 1.0f}, {-1.0f, 1.0f}};
    constexpr std::uint32_t kIndices[] = {0, 1, 2, 0, 2, 3};
    _cover.Fill(std::as_bytes(std::span(kCorners)), kIndices, GL_STATIC_DRAW);
}

void SceneBuffers::Begin(glm::ivec2 size, engine::Color background, int depthBits) {
    const auto found = std::ranges::find_if(
        _buffers, [&](const Buffer& each) { return each.picture.size == size && each.depthBits == depthBits; });
    // The list never moves its elements, so adding a buffer leaves pointers to the others valid.
    _current = found != _buffers.end() ? &*found : &_buffers.emplace_back(size, _samples, depthBits);
    _current->isInUse = true;

    glBindFramebuffer(GL_FRAMEBUFFER, _current->drawnInto);
    glViewport(0, 0, size.x, size.y);
    glDepthMask(GL_TRUE);
    // The background is premultiplied like everything blended over it: red at alpha 0.5 clears to
    // (0.5, 0, 0, 0.5).
    glClearColor(background.r * background.a, background.g * background.a, background.b * background.a, background.a);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

void SceneBuffers::Finish(GLuint destination, glm::ivec2 corner, bool blends) {
    const glm::ivec2 size = _current->picture.size;
    if (_samples > 0) {
        // Only the drawing side is rebound. The blit reads from the framebuffer that Begin bound,
        // so that one must be bound again if anything in between, such as making a gl::Target, has
        // changed it.
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, _current->picture.framebuffer);
        glBlitFramebuffer(0, 0, size.x, size.y, 0, 0, size.x, size.y, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, destination);
    glViewport(corner.x, corner.y, size.x, size.y);
    gl::Set({.blends = blends});
    gl::Bind(gl::Unit::Main, _current->picture.texture);
    _copy.Use();
    _copy.Set("pixel", 1.0f / engine::Vec2(size));
    _cover.Draw(0, 6);
}

void SceneBuffers::Sweep() {
    // The exchange tests the mark and clears it for the next round in one step.
    _buffers.remove_if([](Buffer& buffer) { return !std::exchange(buffer.isInUse, false); });
}

}  // namespace display
