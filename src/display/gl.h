#pragma once

#include <GLES3/gl3.h>

#include <cstdint>
#include <initializer_list>
#include <span>
#include <string_view>
#include <utility>

#include "display/frame_statistics.h"
#include "engine/graphics/geometry.h"

/// Owners for the objects of OpenGL, and the few operations that every pass needs.
namespace display::gl {

template <void (*kCreate)(GLsizei, GLuint*), void (*kDelete)(GLsizei, const GLuint*)>
class Object {
public:
    Object() { kCreate(1, &_name); }
    Object(Object&& other) noexcept : _name(std::exchange(other._name, 0)) {}
    Object& operator=(Object&& other) noexcept {
        std::swap(_name, other._name);
        return *this;
    }
    ~Object() { kDelete(1, &_name); }

    operator GLuint() const { return _name; }

private:
    GLuint _name = 0;
};

using Buffer = Object<glGenBuffers, glDeleteBuffers>;
using Framebuffer = Object<glGenFramebuffers, glDeleteFramebuffers>;
using Renderbuffer = Object<glGenRenderbuffers, glDeleteRenderbuffers>;
using Texture = Object<glGenTextures, glDeleteTextures>;
using VertexArray = Object<glGenVertexArrays, glDeleteVertexArrays>;

/// The texture units. Textures are made and filled on `Upload`, so that doing so disturbs no pass.
enum class Unit : GLint { Main, Second, Shadow, GroundLight, Upload };
void Bind(Unit unit, GLuint texture);

/// Left bound to `Unit::Upload`; filters linearly.
Texture MakeTexture(glm::ivec2 size, GLenum format, GLint wrap = GL_CLAMP_TO_EDGE, int levels = 1);
Renderbuffer MakeRenderbuffer(glm::ivec2 size, GLenum format, int samples);

/// A texture that can be drawn into. Making one binds its framebuffer.
struct Target {
    Target(glm::ivec2 size, GLenum format);

    glm::ivec2 size;
    GLenum format;
    Texture texture;
    Framebuffer framebuffer;
};

/// Blending is always of premultiplied colours.
struct Mode {
    bool blends = false;
    bool testsDepth = false;
    bool writesDepth = false;
    GLenum culled = GL_NONE;
};
void Set(const Mode& mode);

/// Whether the processor does the drawing.
bool IsSoftware();

/// On a processor, starts the filling of what has been drawn so far on the renderer's own threads, which otherwise
/// begins only when a picture is read, another framebuffer is bound or the picture is finished. The caller can set up
/// the next draws meanwhile. A graphics card needs no such push.
void HandOver();

class Program {
public:
    /// One source holds both stages, with `VERTEX` defined for the first; `VARYING` declares what passes between them.
    /// The samplers `mainTexture`, `secondTexture`, `shadowMap` and `groundLight` read their units.
    Program(std::string_view source, std::string_view defines = {});
    Program(const Program&) = delete;
    ~Program();

    void Use() const;
    /// For the program in use. A name that it lacks is passed over.
    void Set(const char* name, int value) const;
    void Set(const char* name, float value) const;
    void Set(const char* name, engine::Vec2 value) const;
    void Set(const char* name, engine::Vec3 value) const;
    void Set(const char* name, engine::Vec4 value) const;
    void Set(const char* name, std::span<const engine::Vec4> values) const;
    void Set(const char* name, const engine::Mat4& value) const;

private:
    GLuint _name;
};

/// Indexed triangles on the device.
class Geometry {
public:
    struct Attribute {
        int count;
        GLenum type;  ///< Floats, or bytes that stand for 0 to 1.
        std::size_t offset;
    };

    Geometry(std::size_t stride, std::initializer_list<Attribute> attributes, FrameStatistics& statistics);

    void Fill(std::span<const std::byte> vertices, std::span<const std::uint32_t> indices, GLenum usage);
    void Draw(std::uint32_t firstIndex, std::uint32_t indexCount) const;
    /// Draws other indices of the same vertices, which are sent again each time.
    void DrawStreamed(std::span<const std::uint32_t> indices) const;

private:
    VertexArray _layout;
    Buffer _vertices;
    Buffer _indices;
    Buffer _streamedIndices;
    FrameStatistics& _statistics;
};

}  // namespace display::gl
