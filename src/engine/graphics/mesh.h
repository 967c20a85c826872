#pragma once

#include <span>

#include "engine/graphics/geometry.h"
#include "engine/graphics/mesh_shape.h"
#include "engine/scene/asset.h"

namespace engine {

struct MeshVertex {
    Vec3 position;
    Vec3 normal;
    Vec2 uv;
    Color32 color;
};

/// Triangles of one look. `Cross(b - a, c - a)` points out of a triangle's front.
struct MeshSection {
    int material = 0;
    std::string paint;
    float glow = 0.0f;
    std::vector<MeshVertex> vertices;
    std::vector<std::uint32_t> indices;
};

/// A shape as an asset. Its triangles are made when first asked for, so a server never pays for them.
class Mesh : public Asset, public MeshShape {
public:
    std::span<const MeshSection> sections() const;
    /// Replaces what the shape describes.
    void setSections(std::vector<MeshSection> sections);
    const BoundingBox& bounds() const;
    int triangleCount() const;

    /// Gives every vertex this colour.
    void SetColors(Color vertexColor);

private:
    enum class Stage : std::uint8_t { Described, Building, Built };

    void Adopt(std::vector<MeshSection> sections) const;

    mutable std::vector<MeshSection> _sections;
    mutable BoundingBox _bounds;
    mutable Stage _stage = Stage::Described;
};

}  // namespace engine
