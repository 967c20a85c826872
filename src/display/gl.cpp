/*
 * Wraps the OpenGL ES calls that the passes share: building programs, making textures and
 * framebuffers, switching the drawing state and drawing indexed triangles. All of it needs a
 * current context and works on whatever is bound, so each operation binds what it needs first and
 * often leaves it bound. A geometry keeps its buffers under one vertex array and adds its draws to
 * the statistics it was given, which must outlive it.
 */
#include "display/gl.h"

#include <fmt/core.h>

#include <array>
#include <stdexcept>
#include <string>

namespace display::gl {
namespace {

void Switch(GLenum capability, bool isOn) { isOn ? glEnable(capability) : glDisable(capability); }

// The `#version` line has to come first in a shader, so the preamble, the stage's macros and
// `defines` are joined in front of the source here. A failed compilation throws with at most 1023
// characters of the driver's log.
void AttachShader(GLuint program, GLenum stage, std::string_view source, std::string_view defines) {
    const std::string text = fmt::format(
        "#version 300 es\nprecision highp float;\nprecision highp int;\nprecision highp sampler2DShadow;\n{}\n{}\n{}",
        stage == GL_VERTEX_SHADER ? "#define VERTEX\n#define VARYING out" : "#define VARYING in", defines, source);
    const char* start = text.c_str();
    const GLuint shader = glCreateShader(stage);
    glShaderSource(shader, 1, &start, nullptr);
    glCompileShader(shader);
    glAttachShader(program, shader);
    glDeleteShader(shader);  // It stays for as long as it is attached.

    GLint isCompiled = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &isCompiled);
    if (isCompiled) return;
    std::array<char, 1024> message{};
    glGetShaderInfoLog(shader, message.size(), nullptr, message.data());
    throw std::runtime_error(fmt::format("The graphics driver refuses a shader: {}", message.data()));
}

}  // namespace

void Bind(Unit unit, GLuint texture) {
    glActiveTexture(GL_TEXTURE0 + static_cast<GLint>(unit));
    glBindTexture(GL_TEXTURE_2D, texture);
}

// The size, `format` and number of levels are fixed for good by glTexStorage2D, which takes only
// sized formats such as GL_RGBA8. Levels above the first are merely reserved: filling them is left
// to the caller.
Texture MakeTexture(glm::ivec2 size, GLenum format, GLint wrap, int levels) {
    Texture texture;
    Bind(Unit::Upload, texture);
    glTexStorage2D(GL_TEXTURE_2D, levels, format, size.x, size.y);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, levels > 1 ? GL_LINEAR_MIPMAP_NEAREST : GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
    return texture;
}

// With 0 samples the storage is an ordinary single-sampled one, so callers need no second path.
Renderbuffer MakeRenderbuffer(glm::ivec2 size, GLenum format, int samples) {
    Renderbuffer buffer;
    glBindRenderbuffer(GL_RENDERBUFFER, buffer);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, format, size.x, size.y);
    return buffer;
}

Target::Target(glm::ivec2 size, GLenum format) : size(size), format(format), texture(MakeTexture(size, format)) {
    const bool isDepth = format == GL_DEPTH_COMPONENT16;
    // This reaches the new texture because MakeTexture leaves it bound to the active unit. With
    // the comparison on, a `sampler2DShadow` gets the result of a depth test instead of the depth
    // itself.
    if (isDepth) glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, isDepth ? GL_DEPTH_ATTACHMENT : GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture,
                           0);
    // Clearing obeys the depth mask, which an earlier Set may have left off.
    glDepthMask(GL_TRUE);
    glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

void Set(const Mode& mode) {
    Switch(GL_BLEND, mode.blends);
    // The source colour is already multiplied by its alpha. Half-transparent red, (0.5, 0, 0,
    // 0.5), over opaque white gives (1, 0.5, 0.5, 1).
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    Switch(GL_DEPTH_TEST, mode.testsDepth);
    glDepthFunc(GL_LEQUAL);
    // OpenGL writes no depth while the depth test is off, so `writesDepth` has an effect only
    // together with `testsDepth`.
    glDepthMask(mode.writesDepth);
    Switch(GL_CULL_FACE, mode.culled != GL_NONE);
    // GL_NONE is no face that glCullFace accepts, so the old choice is left in place while culling
    // is off.
    if (mode.culled != GL_NONE) glCullFace(mode.culled);
    glFrontFace(GL_CW);  // The world is left-handed.
}

bool IsSoftware() {
    const std::string_view renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    return renderer.starts_with("llvmpipe") || renderer.starts_with("softpipe");
}

void HandOver() {
    // The driver is asked on the first call only, and the answer is kept for the life of the
    // process.
    static const bool isSoftware = IsSoftware();
    if (isSoftware) glFlush();
}

Program::Program(std::string_view source, std::string_view defines) : _name(glCreateProgram()) {
    AttachShader(_name, GL_VERTEX_SHADER, source, defines);
    AttachShader(_name, GL_FRAGMENT_SHADER, source, defines);
    glLinkProgram(_name);
    GLint isLinked = 0;
    glGetProgramiv(_name, GL_LINK_STATUS, &isLinked);
    if (!isLinked) throw std::runtime_error("The graphics driver cannot link a shader");

    // Uniforms are written to the program in use, hence Use before Set. They stay with the
    // program, so the samplers need their units only once.
    Use();
    Set("mainTexture", static_cast<int>(Unit::Main));
    Set("secondTexture", static_cast<int>(Unit::Second));
    Set("shadowMap", static_cast<int>(Unit::Shadow));
    Set("groundLight", static_cast<int>(Unit::GroundLight));
}

Program::~Program() { glDeleteProgram(_name); }

void Program::Use() const { glUseProgram(_name); }
void Program::Set(const char* name, int value) const { glUniform1i(glGetUniformLocation(_name, name), value); }
void Program::Set(const char* name, float value) const { glUniform1f(glGetUniformLocation(_name, name), value); }

void Program::Set(const char* name, engine::Vec2 value) const {
    glUniform2fv(glGetUniformLocation(_name, name), 1, &value.x);
}

void Program::Set(const char* name, engine::Vec3 value) const {
    glUniform3fv(glGetUniformLocation(_name, name), 1, &value.x);
}

void Program::Set(const char* name, engine::Vec4 value) const { Set(name, std::span(&value, 1)); }

void Program::Set(const char* name, std::span<const engine::Vec4> values) const {
    // An empty span has no first element whose address could be passed.
    if (!values.empty())
        glUniform4fv(glGetUniformLocation(_name, name), static_cast<GLsizei>(values.size()), &values[0].x);
}

void Program::Set(const char* name, const engine::Mat4& value) const {
    glUniformMatrix4fv(glGetUniformLocation(_name, name), 1, GL_FALSE, &value[0].x);
}

Geometry::Geometry(std::size_t stride, std::initializer_list<Attribute> attributes, FrameStatistics& statistics)
    : _statistics(statistics) {
    // The vertex array records the index buffer bound to it, and for each attribute the vertex
    // buffer bound when its pointer is set. Both buffers must therefore be bound before the loop.
    glBindVertexArray(_layout);
    glBindBuffer(GL_ARRAY_BUFFER, _vertices);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, _indices);
    for (GLuint location = 0; const auto& [count, type, offset] : attributes) {
        // Attributes take locations 0, 1, 2 and so on in the order of the list, which the shader's
        // inputs have to match. Types other than floats are normalised: an unsigned byte of 255
        // arrives as 1.0.
        glEnableVertexAttribArray(location);
        glVertexAttribPointer(location++, count, type, type != GL_FLOAT, static_cast<GLsizei>(stride),
                              reinterpret_cast<const void*>(offset));
    }
}

void Geometry::Fill(std::span<const std::byte> vertices, std::span<const std::uint32_t> indices, GLenum usage) {
    // The index buffer is reached through the vertex array, so without this line the indices would
    // land in whichever geometry was bound last. The vertex buffer is not restored that way and is
    // bound by hand.
    glBindVertexArray(_layout);
    glBindBuffer(GL_ARRAY_BUFFER, _vertices);
    glBufferData(GL_ARRAY_BUFFER, std::ssize(vertices), vertices.data(), usage);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size_bytes()), indices.data(), usage);
}

void Geometry::Draw(std::uint32_t firstIndex, std::uint32_t indexCount) const {
    if (indexCount == 0) return;
    glBindVertexArray(_layout);
    // The start is given in bytes: a first index of 6 becomes an offset of 24.
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(indexCount), GL_UNSIGNED_INT,
                   reinterpret_cast<const void*>(firstIndex * sizeof(std::uint32_t)));
    ++_statistics.drawCalls;
    _statistics.triangles += static_cast<int>(indexCount / 3);
}

void Geometry::DrawStreamed(std::span<const std::uint32_t> indices) const {
    if (indices.empty()) return;
    glBindVertexArray(_layout);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, _streamedIndices);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size_bytes()), indices.data(),
                 GL_STREAM_DRAW);
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(indices.size()), GL_UNSIGNED_INT, nullptr);
    // The streamed buffer has replaced `_indices` in the vertex array. Unless that is undone, the
    // next Draw would read the streamed indices and the next Fill would overwrite the wrong
    // buffer.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, _indices);
    ++_statistics.drawCalls;
    _statistics.triangles += static_cast<int>(indices.size() / 3);
}

}  // namespace display::gl
