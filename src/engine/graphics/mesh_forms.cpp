/*
 * Makes the triangles of one form, before any placing or painting. `AddForm` picks the builder for
 * the form that is set. Every form but the quad is laid out as a series of loops, which the
 * surface joins into a skin, and many go through `Revolve`, which turns a profile about the Y
 * axis. `Deform` then tapers and jitters the corners, and only after that does `Shade` make the
 * section, so its normals fit the final positions. Open shapes get their back faces last, copied
 * from the shaded front.
 */
#include "engine/graphics/mesh_forms.h"

#include <algorithm>

#include "engine/core/random.h"
#include "engine/graphics/mesh_surface.h"

namespace engine {
namespace {

using Loop = MeshSurface::Loop;
using Outline = std::vector<Vec2>;

constexpr float kSmoothCrease = 62.0f;
constexpr float kFacetCrease = 1.0f;
constexpr float kRockRoughness = 0.2f;

/// Cosine and sine.
Vec2 Bearing(float degrees) { return {std::cos(degrees * kDegToRad), std::sin(degrees * kDegToRad)}; }
float Share(int index, int count) { return static_cast<float>(index) / static_cast<float>(count); }

/// Enough to look round from where the game's camera is, and no more: triangles are the renderer's main cost.
int SidesFor(const MeshShape& shape, float radius) {
    // Each limit belongs to the next step up: a radius of 0.2 gets 12 sides and one of 0.25 gets
    // 16. A shape's own `sides` wins.
    const int natural = radius < 0.06f ? 6 : radius < 0.15f ? 8 : radius < 0.25f ? 12 : radius < 1.0f ? 16 : 24;
    return shape.sides.value_or(natural);
}

// Adds steps + 1 points, both ends included: 0 to 90 degrees in 2 steps gives 0, 45 and 90. A
// radius of 0 still adds them all, in one place, so the count depends on the steps alone.
void AppendArc(Outline& outline, Vec2 center, float radius, float from, float to, int steps) {
    for (int step = 0; step <= steps; ++step) {
        outline.push_back(center + Bearing(Lerp(from, to, Share(step, steps))) * radius);
    }
}

/// Cuts every corner, twice over. The ends of an open path stay.
template <class Point>
std::vector<Point> Curved(std::vector<Point> points, const MeshShape& shape, bool isClosed) {
    // Each edge is replaced by its points at a quarter and three quarters. A closed outline of 4
    // points grows to 8 and then 16; an open path of 3 grows to 4 and then 6. Widths and radii
    // stored in the points are blended along with the positions.
    for (int pass = 0; shape.curved && pass < 2; ++pass) {
        std::vector<Point> cut;
        for (std::size_t index = 0; index + (isClosed ? 0 : 1) < points.size(); ++index) {
            const Point& next = points[(index + 1) % points.size()];
            cut.insert(cut.end(), {glm::mix(points[index], next, 0.25f), glm::mix(points[index], next, 0.75f)});
        }
        if (!isClosed) {
            cut.front() = points.front();
            cut.back() = points.back();
        }
        points = std::move(cut);
    }
    return points;
}

/// Turns a profile that runs upwards on its outside. A solid one is closed at its ends and where the arc cuts it.
void Revolve(MeshSurface& surface, Outline profile, const MeshShape& shape, int sides, bool isSolid = true) {
    const bool isCapped = isSolid && !shape.open;
    // Points on the axis are added at both ends, so the loft itself makes the bottom and the top.
    // A profile whose ends meet, like that of a torus, encloses its own volume and needs none.
    if (isCapped && Distance(profile.front(), profile.back()) > 1e-4f) {
        profile.insert(profile.begin(), {0.0f, profile.front().y});
        profile.emplace_back(0.0f, profile.back().y);
    }
    const float arc = Clamp(shape.arc, 1.0f, 360.0f);
    // A quarter turn of 16 sides takes 4 steps. Rounding up leaves at least one step for the
    // narrowest arc.
    const int steps = CeilToInt(static_cast<float>(sides) * arc / 360.0f);
    // A whole turn starts half a step round, so that a side faces forward and four sides make a square.
    const float start = -arc / 2.0f + (arc == 360.0f && sides % 2 == 0 ? 180.0f / static_cast<float>(sides) : 0.0f);

    std::vector<Loop> loops;
    for (const Vec2& point : profile) {
        Loop& loop = loops.emplace_back();
        for (int step = 0; step <= steps; ++step) {
            // Sine goes to X and cosine to Z, so angle 0 points along +Z and a partial arc is
            // centred there: 90 degrees run from -45 to 45.
            const Vec2 way = Bearing(start + arc * Share(step, steps)) * point.x;
            loop.emplace_back(way.y, point.y, way.x);
        }
        // Rounding could set the two ends of a full turn slightly apart; copying the point closes
        // the seam exactly.
        if (arc == 360.0f) loop.back() = loop.front();
    }
    surface.AddLoft(loops);

    if (!isCapped || arc == 360.0f) return;
    for (const float side : {-1.0f, 1.0f}) {
        Loop cut;
        // The first points of all loops outline the cut where the arc starts, the last points the
        // one where it ends. Each faces away from the solid: with an arc of 180 the front half
        // remains, and both cuts face backwards.
        for (const Loop& loop : loops) cut.push_back(side < 0.0f ? loop.front() : loop.back());
        surface.AddPolygon(cut, AngleAxis(side * (arc / 2.0f + 90.0f), kUp) * kForward);
    }
}

// Makes a ball of radius 1 and stretches it afterwards, so unequal radii give an ellipsoid.
// Starting at latitude 0 gives a dome with its base at height 0.
void AddBall(MeshSurface& surface, const MeshShape& shape, Vec3 radii, float fromLatitude) {
    const int sides = SidesFor(shape, std::max(radii.x, radii.z));
    Outline profile;
    // A dome covers half the latitudes in half the steps: with 16 sides a sphere has 8 and a dome
    // 4, both 22.5 degrees high.
    AppendArc(profile, {}, 1.0f, fromLatitude, 90.0f, std::max(2, sides / (fromLatitude < 0.0f ? 2 : 4)));
    Revolve(surface, profile, shape, sides);
    for (Vec3& corner : surface.corners()) corner *= radii;
}

/// Each loop is half a step round from the last, so that its facets are triangles and not rows of quads.
void AddRock(MeshSurface& surface, const MeshShape& shape) {
    const int sides = shape.sides.value_or(6);
    const int levels = std::max(3, (sides + 2) / 2);
    std::vector<Loop> loops;
    for (int level = 0; level <= levels; ++level) {
        const Vec2 latitude = Bearing(-90.0f + 180.0f * Share(level, levels));
        // Flattens top and bottom: the poles come to 0.92 instead of 1, while a loop at 45 degrees
        // rises from 0.71 to 0.78.
        const float height = Clamp(latitude.y * 1.1f, -0.92f, 0.92f);
        Loop& loop = loops.emplace_back();
        for (int step = 0; step <= sides; ++step) {
            // Counted in half steps: with 6 sides, step 1 lies at 60 degrees on level 0 and at 90
            // on level 1. The remainder makes the last point repeat the first.
            const Vec2 way = Bearing(360.0f * Share(step % sides * 2 + level, sides * 2)) * latitude.x;
            loop.emplace_back(way.y, height, way.x);
        }
    }
    surface.AddLoft(loops);
    Random random(shape.seed);
    // Roughened before it is sized, so the bumps stretch with the rock.
    for (Vec3& corner : surface.corners()) corner = (corner + random.InsideUnitSphere() * kRockRoughness) * *shape.rock;
}

/// The profile of a cylinder with rounded rims: a capsule when `round` is its radius.
Outline RoundedProfile(float radius, float height, float round, int steps) {
    round = Clamp(round, 0.0f, std::min(radius, height / 2.0f));
    Outline profile;
    AppendArc(profile, {radius - round, round - height / 2.0f}, round, -90.0f, 0.0f, steps);
    AppendArc(profile, {radius - round, height / 2.0f - round}, round, 0.0f, 90.0f, steps);
    return profile;
}

int BevelSteps(const MeshShape& shape) { return shape.round < 0.1f ? 1 : 2; }

void AddBox(MeshSurface& surface, const MeshShape& shape) {
    const Vec3 half = *shape.box / 2.0f;
    const float round = Clamp(shape.round, 0.0f, std::min({half.x, half.y, half.z}));
    const int steps = shape.sides ? std::max(1, *shape.sides / 4) : BevelSteps(shape);
    constexpr Vec2 kCorners[] = {{1.0f, 1.0f}, {-1.0f, 1.0f}, {-1.0f, -1.0f}, {1.0f, -1.0f}};

    std::vector<Loop> loops;
    // Here the profile's x is the radius of the upright corners at each height. It is 0 in the
    // first and last loop, which leaves plain rectangles set in by `round`, and reaches `round` in
    // between.
    for (const Vec2& level : RoundedProfile(round, half.y * 2.0f, round, steps)) {
        Outline outline;  // As [z, x].
        for (int corner = 0; corner < 4; ++corner) {
            const float from = 90.0f * static_cast<float>(corner);
            AppendArc(outline, kCorners[corner] * (Vec2(half.z, half.x) - round), level.x, from, from + 90.0f, steps);
        }
        Loop& loop = loops.emplace_back();
        for (const Vec2& point : outline) loop.emplace_back(point.y, level.y, point.x);
        loop.push_back(loop.front());
    }
    surface.AddLoft(loops);
    for (const auto& [loop, isTop] : {std::pair(loops.front(), false), std::pair(loops.back(), true)}) {
        // Each corner has steps + 1 points, which coincide in the end loops, so one from each will
        // do. The bottom takes them in reverse to face down.
        const auto corner = [&](int index) { return loop[(isTop ? index : 3 - index) * (steps + 1)]; };
        surface.AddTriangle(corner(0), corner(1), corner(2));
        surface.AddTriangle(corner(0), corner(2), corner(3));
    }
}

/// Moves each edge of an anticlockwise outline inwards; sharp corners stop short of shooting out.
Outline Inset(const Outline& outline, float distance) {
    Outline inset;
    for (std::size_t index = 0; index < outline.size(); ++index) {
        const Vec2 in = Normalized(outline[index] - outline[(index + outline.size() - 1) % outline.size()]);
        const Vec2 out = Normalized(outline[(index + 1) % outline.size()] - outline[index]);
        // The sum of both edges' left normals, scaled so that each edge moves by the full
        // distance. At a square corner, going (1, 0) and then (0, 1), it is (-1, 1). The lower
        // limit on the divisor is what holds back sharp corners.
        const Vec2 mitre = Vec2(-in.y - out.y, in.x + out.x) / std::max(1.0f + Dot(in, out), 0.25f);
        inset.push_back(outline[index] + mitre * distance);
    }
    return inset;
}

/// Sweeps an outline along Z, about the origin.
void AddExtrusion(MeshSurface& surface, const MeshShape& shape, Outline outline, bool hasBack) {
    outline = Curved(std::move(outline), shape, true);
    // `Inset` takes the left of an edge as inside, so a clockwise outline is turned round first.
    // Points may be given either way.
    if (SignedArea(outline) < 0.0f) std::ranges::reverse(outline);
    const float round = Clamp(shape.round, 0.0f, shape.depth / 2.0f);

    std::vector<Loop> loops;
    for (const Vec2& level : RoundedProfile(round, shape.depth, round, 1)) {
        Loop& loop = loops.emplace_back();
        // The profile's height lies along Z here. Depth 1 and round 0.1 give loops at -0.5, -0.4,
        // 0.4 and 0.5, with the outer two set in by 0.1.
        for (const Vec2& point : Inset(outline, round - level.x)) loop.emplace_back(point, level.y);
    }
    if (hasBack) surface.AddPolygon(loops.front(), -kForward);
    surface.AddPolygon(loops.back(), kForward);
    // After the end faces, which take the outline without a repeated point; the loft needs it to
    // close the sides.
    for (Loop& loop : loops) loop.push_back(loop.front());
    surface.AddLoft(loops);
}

void AddPrism(MeshSurface& surface, const MeshShape& shape) {
    Outline outline;
    for (const Vec2& point : shape.prism) outline.emplace_back(point.x, -point.y);
    AddExtrusion(surface, shape, outline, shape.depth > 0.0f);
    // Lays the extrusion down: its depth becomes height, from 0 up to `depth`, and an outline
    // point's y ends up as Z. Negating y above and again here makes this a pure turn, so the faces
    // keep their fronts.
    for (Vec3& corner : surface.corners()) corner = {corner.x, corner.z + shape.depth / 2.0f, -corner.y};
}

template <class Point>
Point TangentAt(const std::vector<Point>& path, std::size_t index) {
    // From the point before to the point after, or to the point itself at either end. It is not
    // normalized.
    return path[std::min(index + 1, path.size() - 1)] - path[index == 0 ? 0 : index - 1];
}

void AddRibbon(MeshSurface& surface, const MeshShape& shape) {
    std::vector<Vec3> path = shape.ribbon;
    float width = 1.0f;
    // The third number is a width, and one that is not above 0 takes over the last: 0.5, 0, 0
    // means 0.5 throughout, and the first falls back to 1. Done before curving, which would blend
    // the zeros in.
    for (Vec3& point : path) point.z = width = point.z > 0.0f ? point.z : width;
    path = Curved(std::move(path), shape, false);

    std::vector<Loop> rungs;
    const auto addRung = [&](std::size_t index, float capDegrees) {
        const Vec2 along = Normalized(Vec2(TangentAt(path, index)));
        // The cosine narrows the rung and the sine shifts it along the path, which rounds the
        // ends. At width 2 and 75 degrees the half width is 0.26, shifted by 0.97. At 0 degrees
        // the rung is full and stays put, so an open ribbon ends square.
        const Vec2 cap = Bearing(capDegrees) * path[index].z / 2.0f;
        const Vec2 middle = Vec2(path[index]) + along * cap.y;
        const Vec2 right = Vec2(along.y, -along.x) * cap.x;
        rungs.push_back(
            {{middle.x + right.x, 0.0f, middle.y + right.y}, {middle.x - right.x, 0.0f, middle.y - right.y}});
    };
    for (const float degrees : {-75.0f, -40.0f}) addRung(0, shape.open ? 0.0f : degrees);
    for (std::size_t index = 0; index < path.size(); ++index) addRung(index, 0.0f);
    for (const float degrees : {40.0f, 75.0f}) addRung(path.size() - 1, shape.open ? 0.0f : degrees);
    surface.AddLoft(rungs);
}

void AddTube(MeshSurface& surface, const MeshShape& shape) {
    const std::vector<Vec4> path = Curved(shape.tube, shape, false);
    const int sides = SidesFor(shape, std::ranges::max(path, {}, [](const Vec4& point) { return point.w; }).w);

    std::vector<Loop> loops;
    Quat frame = kNoRotation;  // Carried along the path, so that the tube does not twist.
    for (std::size_t index = 0; index < path.size(); ++index) {
        frame = FromToRotation(frame * kUp, Vec3(TangentAt(path, index))) * frame;
        Loop& loop = loops.emplace_back();
        for (int step = 0; step <= sides; ++step) {
            const Vec2 way = Bearing(360.0f * Share(step % sides, sides)) * path[index].w;
            loop.push_back(Vec3(path[index]) + frame * Vec3(way.y, 0.0f, way.x));
        }
    }
    if (!shape.open) {
        // A loop drawn together in the path's end point closes the tube there. It needs as many
        // points as the others.
        loops.insert(loops.begin(), Loop(sides + 1, path.front()));
        loops.emplace_back(sides + 1, path.back());
    }
    surface.AddLoft(loops);
}

void AddLathe(MeshSurface& surface, const MeshShape& shape) {
    Outline profile = Curved(shape.lathe, shape, false);
    Outline closed = profile;
    // Closed along the axis, the profile's area tells its direction: (1, 0) to (1, 2) runs
    // anticlockwise and stays, while the same points from the top down are reversed for `Revolve`.
    closed.insert(closed.end(), {{0.0f, profile.back().y}, {0.0f, profile.front().y}});
    if (SignedArea(closed) < 0.0f) std::ranges::reverse(profile);
    const float radius = std::ranges::max(profile, {}, [](const Vec2& point) { return point.x; }).x;
    Revolve(surface, profile, shape, SidesFor(shape, radius));
}

void AddFlatRing(MeshSurface& surface, const MeshShape& shape, float inner, float outer) {
    const int sides = shape.sides.value_or(outer < 0.3f ? 16 : outer < 2.0f ? 32 : 64);
    // Runs inwards at height 0, as a profile does across the top of a cylinder, so the ring faces
    // up. A disc is a ring with an inner radius of 0.
    Revolve(surface, {{outer, 0.0f}, {inner, 0.0f}}, shape, sides, false);
}

// `Check` lets only one form through, so the order of these tests does not matter. Meshes and
// groups are dealt with in `Build` and do not come here.
void AddForm(MeshSurface& surface, const MeshShape& shape) {
    if (shape.box) return AddBox(surface, shape);
    if (shape.sphere) return AddBall(surface, shape, *shape.sphere, -90.0f);
    if (shape.dome) return AddBall(surface, shape, *shape.dome, 0.0f);
    if (shape.rock) return AddRock(surface, shape);
    if (shape.ring) return AddFlatRing(surface, shape, shape.ring->x, shape.ring->y);
    if (shape.disc) return AddFlatRing(surface, shape, 0.0f, *shape.disc);
    if (!shape.lathe.empty()) return AddLathe(surface, shape);
    if (!shape.extrude.empty()) return AddExtrusion(surface, shape, shape.extrude, true);
    if (!shape.prism.empty()) return AddPrism(surface, shape);
    if (!shape.ribbon.empty()) return AddRibbon(surface, shape);
    if (!shape.tube.empty()) return AddTube(surface, shape);

    if (const auto& size = shape.capsule) {
        const int sides = SidesFor(shape, size->x);
        Revolve(surface, RoundedProfile(size->x, size->y, size->x, std::max(2, sides / 4)), shape, sides);
    } else if (const auto& size = shape.cylinder) {
        const Outline profile = RoundedProfile(size->x, size->y, shape.round, BevelSteps(shape));
        Revolve(surface, profile, shape, SidesFor(shape, size->x));
    } else if (const auto& size = shape.cone) {
        Revolve(surface, {{size->x, -size->y / 2.0f}, {0.0f, size->y / 2.0f}}, shape, SidesFor(shape, size->x));
    } else if (const auto& radii = shape.torus) {
        Outline profile;
        // A full circle round the tube, whose ends meet, so `Revolve` adds no caps.
        AppendArc(profile, {radii->x, 0.0f}, radii->y, 0.0f, 360.0f, radii->y < 0.1f ? 6 : 8);
        Revolve(surface, profile, shape, SidesFor(shape, radii->x + radii->y));
    } else if (shape.quad) {
        const Vec2 half = *shape.quad / 2.0f;
        surface.AddPolygon(Loop{{-half, 0.0f}, {half.x, -half.y, 0.0f}, {half, 0.0f}, {-half.x, half.y, 0.0f}},
                           -kForward);
    }
}

void Deform(MeshSurface& surface, const MeshShape& shape) {
    const BoundingBox bounds = surface.bounds();
    const Vec3 freedom{1.0f, bounds.size().y > 0.0f ? 1.0f : 0.0f, 1.0f};  // What lies flat stays flat.
    Random random(shape.seed);
    for (Vec3& corner : surface.corners()) {
        // The taper is 1 at the bottom and complete at the top: with 0.5 a corner halfway up is
        // scaled by 0.75. Its second number acts on Z. The bounds were taken before any corner
        // moved, so all use the same heights.
        const Vec2 taper = Lerp(Vec2(1.0f), shape.taper, InverseLerp(bounds.min.y, bounds.max.y, corner.y));
        corner *= Vec3(taper.x, 1.0f, taper.y);
        if (shape.jitter > 0.0f) corner += random.InsideUnitSphere() * freedom * shape.jitter;
    }
}

void AddBackFaces(MeshSection& section) {
    // A copy, because the section grows while its front is read.
    const MeshSection front = section;
    for (MeshVertex vertex : front.vertices) {
        vertex.normal *= -1.0f;
        section.vertices.push_back(vertex);
    }
    const auto base = static_cast<std::uint32_t>(front.vertices.size());
    for (auto index = front.indices.rbegin(); index != front.indices.rend(); ++index) {
        // Read backwards, the indices turn each triangle over: in a section of 4 vertices, 0, 1, 2
        // gives 6, 5, 4.
        section.indices.push_back(base + *index);
    }
}

}  // namespace

MeshSection BuildForm(const MeshShape& shape) {
    MeshSurface surface;
    AddForm(surface, shape);
    Deform(surface, shape);
    MeshSection section = surface.Shade(shape.flat || shape.rock ? kFacetCrease : kSmoothCrease);
    if (shape.open) AddBackFaces(section);
    return section;
}

}  // namespace engine
