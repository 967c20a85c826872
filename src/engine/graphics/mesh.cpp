/*
 * Turns a described shape into triangles the first time a mesh is asked for them. `Build`
 * recurses: it takes a form from another mesh, from nested shapes or from `BuildForm`, then places
 * it, paints it and appends it once per copy. `Append` merges sections of the same look on the
 * way. `Check` runs after a shape is read, so the building code can rely on its rules. The mesh
 * keeps the result and its bounds in mutable fields, and a stage tells whether they are there yet.
 */
#include "engine/graphics/mesh.h"

#include <fmt/core.h>

#include <algorithm>
#include <glm/ext/matrix_transform.hpp>

#include "engine/core/data_error.h"
#include "engine/core/random.h"
#include "engine/core/registry.h"
#include "engine/graphics/mesh_forms.h"

namespace engine {
namespace {

using Sections = std::vector<MeshSection>;

constexpr int kMaxCopies = 4096;
constexpr int kMaxSides = 256;

/// One placing of a shape.
struct Copy {
    Mat4 matrix{1.0f};
    float shade = 1.0f;
};

Mat4 Moved(Vec3 offset) { return glm::translate(Mat4(1.0f), offset); }
Mat4 Scaled(Vec3 scale) { return glm::scale(Mat4(1.0f), scale); }
Mat4 Yawed(float degrees) { return glm::mat4_cast(AngleAxis(degrees, kUp)); }

BoundingBox BoundsOf(const Sections& sections) {
    BoundingBox bounds;
    for (const MeshSection& section : sections) {
        for (const MeshVertex& vertex : section.vertices) bounds.Include(vertex.position);
    }
    return bounds;
}

// The look is material, paint and glow together. The reference is good only until another section
// is added to the same list, so `Append` finishes one source before it asks for the next target.
MeshSection& SectionLike(Sections& sections, const MeshSection& model) {
    for (MeshSection& section : sections) {
        if (section.material == model.material && section.paint == model.paint && section.glow == model.glow) {
            return section;
        }
    }
    return sections.emplace_back(MeshSection{model.material, model.paint, model.glow});
}

// `to` grows while `from` is read, so they must be different lists.
void Append(Sections& to, const Sections& from, const Copy& copy = {}) {
    // The inverse transpose keeps normals square to a stretched surface: at scale (2, 1, 1) a
    // normal along (1, 1, 0) becomes (0.5, 1, 0) before it is normalized. It needs a matrix that
    // can be inverted.
    const glm::mat3 forNormals = glm::transpose(glm::inverse(glm::mat3(copy.matrix)));
    const bool isMirrored = glm::determinant(forNormals) < 0.0f;
    const Color shade{copy.shade, copy.shade, copy.shade};
    for (const MeshSection& source : from) {
        MeshSection& target = SectionLike(to, source);
        // Indices count from the start of their own section, so those added are shifted past the
        // vertices the target already has.
        const auto base = static_cast<std::uint32_t>(target.vertices.size());
        for (const MeshVertex& vertex : source.vertices) {
            target.vertices.push_back({copy.matrix * Vec4(vertex.position, 1.0f),
                                       Normalized(forNormals * vertex.normal), vertex.uv,
                                       Color32::From(vertex.color.ToColor() * shade)});
        }
        for (const std::uint32_t index : source.indices) target.indices.push_back(base + index);
        // Mirroring turns triangles inside out. Reading the new indices backwards makes each (a,
        // b, c) a (c, b, a), which faces outwards again.
        if (isMirrored) std::reverse(target.indices.end() - std::ssize(source.indices), target.indices.end());
    }
}

// Inner shapes are painted before the groups around them, so an inner material, paint or glow wins
// and the group fills in only what is still 0 or empty. Colours multiply instead: a group's tint
// lies over those of its parts.
void Paint(Sections& sections, const MeshShape& shape) {
    const BoundingBox bounds = BoundsOf(sections);
    for (MeshSection& section : sections) {
        if (section.material == 0) section.material = shape.material;
        if (section.paint.empty()) section.paint = shape.paint;
        if (section.glow == 0.0f) section.glow = shape.glow;
        for (MeshVertex& vertex : section.vertices) {
            // Measured across all sections after placing, so the blend to `top` follows the turned
            // shape, and in a group it spans the whole group.
            const float height = InverseLerp(bounds.min.y, bounds.max.y, vertex.position.y);
            const Color tint = shape.top ? Lerp(shape.color, *shape.top, height) : shape.color;
            vertex.color = Color32::From(vertex.color.ToColor() * tint);
        }
    }
}

// Spots and scatter give the first copies, then each later step multiplies all there are so far: 2
// spots with `repeat` 3, `around` 4 and both mirrors make 2 * 3 * 4 * 2 * 2 = 96.
std::vector<Copy> CopiesOf(const MeshShape& shape) {
    // Seeded from the shape, so that it comes out the same each time. The added 1 keeps these
    // draws apart from those that rough up the form itself.
    Random random(shape.seed + 1);
    std::vector<Copy> copies;
    const auto addVaried = [&](Vec3 place, float yaw) {
        // The order of the draws is part of the result: another draw in between would change the
        // layouts after it. With `vary` 0.2 sizes run from 0.8 to 1.2 and shades from 0.9 to 1.1.
        const float size = 1.0f + random.Range(-shape.vary, shape.vary);
        const float shade = 1.0f + random.Range(-shape.vary, shape.vary) * 0.5f;
        copies.push_back({Moved(place) * Yawed(yaw) * Scaled(Vec3(size)), shade});
    };
    for (const Vec4& spot : shape.spots) addVaried(spot, spot.w);
    for (int index = 0; index < shape.scatter; ++index) {
        // `area` is centred on the origin: an x of 10 spreads copies from -5 to 5. Its y is the
        // extent along Z.
        const Vec3 place{random.Range(-0.5f, 0.5f) * shape.area.x, 0.0f, random.Range(-0.5f, 0.5f) * shape.area.y};
        addVaried(place, random.Range(0.0f, 360.0f));
    }
    // Without spots or scatter there is one plain copy, which `vary` does not touch.
    if (copies.empty()) copies.emplace_back();

    const auto multiply = [&](int count, auto matrixOf) {
        // Fixed before the loop, so that new copies are not multiplied again. The originals stand
        // for index 0, and a count of 0 or 1 adds nothing.
        const std::size_t originals = copies.size();
        for (int index = 1; index < count; ++index) {
            for (std::size_t original = 0; original < originals; ++original) {
                copies.push_back(
                    {matrixOf(static_cast<float>(index)) * copies[original].matrix, copies[original].shade});
            }
        }
    };
    const auto mirror = [&](MirrorAxes axis, Vec3 scale) {
        if (shape.mirror == axis || shape.mirror == MirrorAxes::XZ) multiply(2, [&](float) { return Scaled(scale); });
    };
    multiply(shape.repeat, [&](float index) { return Moved(shape.step * index); });
    // With `around` 4 the further copies are turned by 90, 180 and 270 degrees. As this follows
    // `repeat`, a whole row is turned about the origin.
    multiply(shape.around, [&](float index) { return Yawed(360.0f * index / static_cast<float>(shape.around)); });
    mirror(MirrorAxes::X, {-1.0f, 1.0f, 1.0f});
    mirror(MirrorAxes::Z, {1.0f, 1.0f, -1.0f});
    return copies;
}

Sections Build(const MeshShape& shape) {
    Sections form;
    if (shape.mesh) {
        form.assign(shape.mesh->sections().begin(), shape.mesh->sections().end());
    } else if (!shape.shapes.empty()) {
        for (const MeshShape& inner : shape.shapes) Append(form, Build(inner));
    } else {
        form.push_back(BuildForm(shape));
    }

    Sections placed;
    // Scaled first, then turned, then moved. The copies' matrices come on top of this, so `step`,
    // `spots` and the mirrors use the surrounding axes and not the shape's turned ones.
    Append(placed, form, {Moved(shape.at) * glm::mat4_cast(shape.turn) * Scaled(shape.scale)});
    // Before copying, so that the blend to `top` runs over one copy and not over all of them.
    Paint(placed, shape);

    Sections all;
    for (const Copy& copy : CopiesOf(shape)) Append(all, placed, copy);
    return all;
}

void Check(const MeshShape& shape) {
    const bool forms[] = {!!shape.box,          !!shape.sphere,         !!shape.dome,         !!shape.rock,
                          !!shape.capsule,      !!shape.cylinder,       !!shape.cone,         !!shape.torus,
                          !!shape.ring,         !!shape.disc,           !!shape.quad,         !!shape.mesh,
                          !shape.lathe.empty(), !shape.extrude.empty(), !shape.prism.empty(), !shape.ribbon.empty(),
                          !shape.tube.empty(),  !shape.shapes.empty()};
    if (const auto count = std::ranges::count(forms, true); count != 1) {
        throw DataError(fmt::format("a shape needs exactly one form (box, sphere, shapes, ...), and has {}", count));
    }
    if (shape.lathe.size() == 1 || shape.ribbon.size() == 1 || shape.tube.size() == 1) {
        throw DataError("a path needs at least two points");
    }
    // Only one form is set by now, so the sum is the size of whichever outline is used, and 0
    // means neither.
    if (const std::size_t corners = shape.extrude.size() + shape.prism.size(); corners == 1 || corners == 2) {
        throw DataError("an outline needs at least three points");
    }
    if (shape.sides && (*shape.sides < 3 || *shape.sides > kMaxSides)) {
        throw DataError(fmt::format("sides: expected 3 to {}", kMaxSides));
    }
    if (std::max({shape.scatter, shape.repeat, shape.around}) > kMaxCopies) {
        throw DataError(fmt::format("expected at most {} copies", kMaxCopies));
    }
    // A scale of 0 flattens the matrix, and `Append` has to invert it for the normals.
    if (shape.scale.x * shape.scale.y * shape.scale.z == 0.0f) throw DataError("scale: no part of it may be 0");
}

/// A mesh is itself a shape, so both have these.
template <class T>
void DescribeShape(TypeBuilder<T>& type) {
    type.Field("box", &MeshShape::box);
    type.Field("sphere", &MeshShape::sphere);
    type.Field("dome", &MeshShape::dome);
    type.Field("rock", &MeshShape::rock);
    type.Field("capsule", &MeshShape::capsule);
    type.Field("cylinder", &MeshShape::cylinder);
    type.Field("cone", &MeshShape::cone);
    type.Field("torus", &MeshShape::torus);
    type.Field("ring", &MeshShape::ring);
    type.Field("disc", &MeshShape::disc);
    type.Field("quad", &MeshShape::quad);
    type.Field("lathe", &MeshShape::lathe);
    type.Field("extrude", &MeshShape::extrude);
    type.Field("prism", &MeshShape::prism);
    type.Field("ribbon", &MeshShape::ribbon);
    type.Field("tube", &MeshShape::tube);
    type.Field("mesh", &MeshShape::mesh);
    type.Field("shapes", &MeshShape::shapes);
    type.Field("round", &MeshShape::round);
    type.Field("depth", &MeshShape::depth);
    type.Field("arc", &MeshShape::arc);
    type.Field("sides", &MeshShape::sides);
    type.Field("taper", &MeshShape::taper);
    type.Field("jitter", &MeshShape::jitter);
    type.Field("seed", &MeshShape::seed);
    type.Field("curved", &MeshShape::curved);
    type.Field("flat", &MeshShape::flat);
    type.Field("open", &MeshShape::open);
    type.Field("color", &MeshShape::color);
    type.Field("top", &MeshShape::top);
    type.Field("paint", &MeshShape::paint);
    type.Field("glow", &MeshShape::glow);
    type.Field("material", &MeshShape::material);
    type.Field("scale", &MeshShape::scale);
    type.Field("turn", &MeshShape::turn);
    type.Field("at", &MeshShape::at);
    type.Field("spots", &MeshShape::spots);
    type.Field("scatter", &MeshShape::scatter);
    type.Field("area", &MeshShape::area);
    type.Field("vary", &MeshShape::vary);
    type.Field("repeat", &MeshShape::repeat);
    type.Field("step", &MeshShape::step);
    type.Field("around", &MeshShape::around);
    type.Field("mirror", &MeshShape::mirror);
    type.AfterRead([](T& shape) { Check(shape); });
}

}  // namespace

ENGINE_TYPE(MeshShape) { DescribeShape(type); }
ENGINE_TYPE(Mesh, Asset) { DescribeShape(type); }

std::span<const MeshSection> Mesh::sections() const {
    // Reached when `Build` comes back to the mesh it is building, through `mesh` in the shape or
    // in one nested in it. Without this the recursion would not end.
    if (_stage == Stage::Building) throw DataError(fmt::format("The mesh {} contains itself", path()));
    if (_stage == Stage::Described) {
        _stage = Stage::Building;
        Adopt(Build(*this));
    }
    return _sections;
}

void Mesh::setSections(std::vector<MeshSection> sections) { Adopt(std::move(sections)); }

// Sets sections, bounds and stage together, so they agree. It is const because `sections` builds
// on demand from const calls.
void Mesh::Adopt(std::vector<MeshSection> sections) const {
    _sections = std::move(sections);
    _bounds = BoundsOf(_sections);
    _stage = Stage::Built;
}

const BoundingBox& Mesh::bounds() const {
    // Called for its effect: `_bounds` is filled only once the sections are made.
    sections();
    return _bounds;
}

int Mesh::triangleCount() const {
    std::size_t indices = 0;
    for (const MeshSection& section : sections()) indices += section.indices.size();
    return static_cast<int>(indices / 3);
}

void Mesh::SetColors(Color vertexColor) {
    // Built first, or there would be no vertices to colour yet and the later build would bring
    // back the shape's own colours.
    sections();
    for (MeshSection& section : _sections) {
        for (MeshVertex& vertex : section.vertices) vertex.color = Color32::From(vertexColor);
    }
}

}  // namespace engine
