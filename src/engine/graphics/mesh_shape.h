#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/core/enum.h"
#include "engine/core/maths.h"
#include "engine/core/ref.h"

namespace engine {

class Mesh;

enum class MirrorAxes { None, X, Z, XZ };
ENGINE_ENUM(MirrorAxes, None, X, Z, XZ)

/// One form, or a group of them, with its place, its colour and its copies. Solids are centred on the origin and stand
/// along Y.
struct MeshShape {
    // The form: exactly one of these.
    std::optional<Vec3> box;       ///< Its size.
    std::optional<Vec3> sphere;    ///< Its radii.
    std::optional<Vec3> dome;      ///< The upper half of a sphere of these radii.
    std::optional<Vec3> rock;      ///< A faceted lump of about these radii.
    std::optional<Vec2> capsule;   ///< Radius and whole height.
    std::optional<Vec2> cylinder;  ///< Radius and height.
    std::optional<Vec2> cone;      ///< Radius and height.
    std::optional<Vec2> torus;     ///< The radii of the ring and of its tube.
    std::optional<Vec2> ring;      ///< Flat and facing up: the inner and outer radius.
    std::optional<float> disc;     ///< Flat and facing up: the radius.
    std::optional<Vec2> quad;      ///< Flat and facing -Z: width and height.
    std::vector<Vec2> lathe;       ///< [radius, y] points, turned about Y.
    std::vector<Vec2> extrude;     ///< An [x, y] outline, `depth` thick along Z.
    std::vector<Vec2> prism;       ///< An [x, z] outline, raised from the ground by `depth`; flat if that is 0.
    std::vector<Vec3> ribbon;      ///< [x, z, width] points of a flat band; a point without a width keeps the last.
    std::vector<Vec4> tube;        ///< [x, y, z, radius] points.
    Ref<Mesh> mesh;
    std::vector<MeshShape> shapes;

    // Its details.
    float round = 0.0f;  ///< The radius of the edges of a box, cylinder, extrusion or prism.
    float depth = 0.0f;
    float arc = 360.0f;        ///< Degrees that a turned form covers, centred on +Z.
    std::optional<int> sides;  ///< Round a turned form; without it, as many as its size calls for.
    Vec2 taper{1.0f};          ///< Scales X and Z at the top.
    float jitter = 0.0f;       ///< Moves each corner by up to this much.
    int seed = 0;
    bool curved = false;  ///< Rounds the corners of an outline or path.
    bool flat = false;    ///< Shows every facet.
    bool open = false;    ///< Has no end caps, and shows both sides.

    // Its look. A group's colour multiplies those inside it; the rest holds for those that have none of their own.
    Color color;
    std::optional<Color> top;  ///< The colour fades to this one towards its highest point.
    std::string paint;         ///< A colour of the material that multiplies it.
    float glow = 0.0f;         ///< 1 ignores the light.
    int material = 0;          ///< Its place in the renderer's materials.

    // Its place, and then its copies, in this order.
    Vec3 scale{1.0f};
    Quat turn = kNoRotation;
    Vec3 at;
    std::vector<Vec4> spots;  ///< [x, y, z, yaw]: a copy moved to each.
    int scatter = 0;          ///< Copies at random places and yaws in `area`.
    Vec2 area;                ///< X and Z.
    float vary = 0.0f;        ///< The share by which those two kinds of copy differ in size, and half that in shade.
    int repeat = 1;           ///< Copies in a row, `step` apart.
    Vec3 step;
    int around = 1;  ///< Copies evenly round Y.
    MirrorAxes mirror = MirrorAxes::None;
};

}  // namespace engine
