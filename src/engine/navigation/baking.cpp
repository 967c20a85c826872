/*
 * Turns the static colliders on the chosen layers into a Detour navigation mesh for one agent
 * type. `Bake` gathers the collider meshes once, lays a grid of square tiles over their bounds and
 * has a fresh `TileBaker` add each tile to the one mesh. In a tile, Recast turns triangles into
 * floor spans, spans inside solids or too near to walls are struck out, and the rest becomes
 * polygons. Drops and hops are then looked for along the open polygon edges by casting against the
 * live physics scene, so the colliders must not change during a bake. A step that fails throws
 * `DataError`.
 */
#include "engine/navigation/baking.h"

#include <DetourNavMesh.h>
#include <DetourNavMeshBuilder.h>
#include <Recast.h>

#include <fmt/core.h>
#include <algorithm>
#include <glm/gtc/type_ptr.hpp>

#include "engine/core/data_error.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "engine/scene/node.h"

namespace engine::baking {
namespace {

using physics::ColliderMesh;

/// Baking a tile at a time keeps the memory that it needs small, whatever the size of the map.
constexpr int kTileCells = 128;
// Polygon numbers share a reference with the tile's number. In Detour's 32-bit references 4096
// polygons take 12 bits and the salt needs at least 10, which leaves 10 for the tile: at most 1024
// tiles. Raising this shrinks the largest map.
constexpr int kMostPolygonsInTile = 4096;
constexpr float kCellHeight = 0.05f;
constexpr float kLeastIslandArea = 1.0f;
constexpr float kLongestEdge = 12.0f;
constexpr float kOutlineErrorInCells = 1.0f;
constexpr float kLinkSpacing = 2.0f;
/// How far beside the mesh a link may end.
constexpr float kLinkReach = 0.3f;
// The filter of a Detour query skips polygons that have none of its flags set, so ground and links
// both need one.
constexpr unsigned short kPassable = 1;

void Require(bool succeeded, std::string_view step) {
    if (!succeeded) throw DataError(fmt::format("The navigation mesh could not be baked: {} failed", step));
}

// Starts inside out, so that the first vertex sets both corners. With no vertex included, `min`
// stays above `max`.
struct Bounds {
    Vec3 min{kInfinity};
    Vec3 max{-kInfinity};

    void Include(const ColliderMesh& mesh) {
        for (const Vec3& vertex : mesh.vertices) {
            min = glm::min(min, vertex);
            max = glm::max(max, vertex);
        }
    }
};

/// A convex mesh as the planes of its faces.
class Solid {
public:
    explicit Solid(const ColliderMesh& mesh) {
        for (std::size_t i = 0; i < mesh.indices.size(); i += 3) {
            const Vec3 a = mesh.vertices[mesh.indices[i]];
            // The winding must make this normal point outwards. It is left at its raw length: both
            // sides of the comparison in `Contains` scale alike, so only the sign matters. A
            // triangle without area gives a zero plane, which every point passes.
            const Vec3 normal = Cross(mesh.vertices[mesh.indices[i + 1]] - a, mesh.vertices[mesh.indices[i + 2]] - a);
            _planes.emplace_back(normal, Dot(normal, a));
        }
    }

    bool Contains(Vec3 point) const {
        return std::ranges::all_of(_planes, [point](Vec4 plane) { return Dot(Vec3(plane), point) <= plane.w; });
    }

private:
    std::vector<Vec4> _planes;
};

/// A way down from a ledge, and back up if it is low and sheer.
struct Link {
    Vec3 top;
    Vec3 bottom;
    bool isTwoWay = false;
};

// What all tiles share. Each `TileBaker` keeps references into it, so it must outlive them.
struct Job {
    AgentType agent;
    LayerMask layers;
    float cellSize = 0.0f;
    std::vector<ColliderMesh> scenery;
    Bounds bounds;
};

class TileBaker {
public:
    TileBaker(const Job& job, glm::ivec2 tile)
        : _job(job), _agent(job.agent), _cellSize(job.cellSize), _tile(tile), _border(Cells(job.agent.radius) + 3) {}

    // The order matters. Insides are struck out before the floor is worn away, so that the agent
    // keeps its distance from them too, and links start from the edges of finished polygons. A
    // tile without polygons adds nothing to the mesh.
    void AddTo(dtNavMesh& navMesh) {
        Rasterise();
        for (const ColliderMesh& mesh : _job.scenery) MarkInside(mesh);
        KeepDistanceFromWalls();
        BuildPolygons();
        if (_polygons.npolys > 0) Assemble(FindLinks(), navMesh);
    }

private:
    int Cells(float length) const { return RoundToInt(length / _cellSize); }
    static int Levels(float height) { return RoundToInt(height / kCellHeight); }

    // The grid covers the tile and its border on every side. With a radius of 0.5 and cells of
    // 0.15 the border is 3 + 3 = 6 cells, so a side has 128 + 12 = 140, and tile 1 starts at cell
    // 128 - 6 = 122.
    void Rasterise() {
        const int side = kTileCells + 2 * _border;
        const glm::ivec2 firstCell = _tile * kTileCells - _border;
        const Vec3 min = _job.bounds.min + Vec3(firstCell.x, 0, firstCell.y) * _cellSize;
        const Vec3 max(min.x + side * _cellSize, _job.bounds.max.y + _agent.height, min.z + side * _cellSize);
        rcHeightfield field;
        Require(rcCreateHeightfield(&_context, field, side, side, &min.x, &max.x, _cellSize, kCellHeight),
                "making room");

        const int height = Levels(_agent.height);
        const int step = Levels(_agent.stepHeight);
        for (const ColliderMesh& mesh : _job.scenery) {
            // Recast only marks the triangles within the slope limit and leaves the others as they
            // were, hence the null area to begin with. Steep triangles are rasterised all the
            // same, because they still stand in the way.
            std::vector<unsigned char> areas(mesh.indices.size() / 3, RC_NULL_AREA);
            // Recast reads the vertices as a plain run of floats, so `Vec3` must stay three packed
            // floats.
            const float* vertices = &mesh.vertices.front().x;
            const auto vertexCount = static_cast<int>(mesh.vertices.size());
            const auto count = static_cast<int>(areas.size());
            rcMarkWalkableTriangles(&_context, _agent.slopeLimit, vertices, vertexCount, mesh.indices.data(), count,
                                    areas.data());
            Require(rcRasterizeTriangles(&_context, vertices, vertexCount, mesh.indices.data(), areas.data(), count,
                                         field, step),
                    "rasterising");
        }
        // Makes obstacles that are low enough to step onto walkable again. It runs before the
        // height filter, which then also strikes out those with too little headroom.
        rcFilterLowHangingWalkableObstacles(&_context, step, field);
        rcFilterWalkableLowHeightSpans(&_context, height, field);
        Require(rcBuildCompactHeightfield(&_context, height, step, field, *_floor), "finding the floor");
    }

    /// Only surfaces are rasterised, so the floor goes on inside anything that is taller than the agent.
    void MarkInside(const ColliderMesh& mesh) {
        const Solid solid(mesh);
        Bounds bounds;
        bounds.Include(mesh);
        const Vec3 origin = glm::make_vec3(_floor->bmin);
        // Rounding both ends picks the cells whose middles lie within the bounds. From 0.30 to
        // 0.80 with cells of 0.15 gives 2 up to but not including 5, with middles from 0.375 to
        // 0.675; the middle of cell 5, at 0.825, is outside.
        ForEachFloorSpan({Cells(bounds.min.x - origin.x), Cells(bounds.min.z - origin.z)},
                         {Cells(bounds.max.x - origin.x), Cells(bounds.max.z - origin.z)},
                         [&](unsigned span, Vec3 foot) {
                             // Tested at step height rather than at the foot, so that floor on top
                             // of a solid, or under one low enough to step onto, is kept.
                             const Vec3 knee = foot + kUp * _agent.stepHeight;
                             if (knee.y < bounds.max.y && solid.Contains(knee)) _floor->areas[span] = RC_NULL_AREA;
                         });
    }

    /// Whole cells are too coarse to tell a gap that the agent just fits from one that it just does not. So they wear
    /// the floor away by a cell too little, and the colliders themselves decide about the rim that is left.
    void KeepDistanceFromWalls() {
        constexpr int kRimDistance = 2;  // In half cells.
        // For a radius of 0.5 and cells of 0.15 this wears away 3 - 1 = 2 cells. The distances are
        // taken afterwards and stay fixed during the loop, so striking out one span does not draw
        // its neighbours into the rim.
        Require(rcErodeWalkableArea(&_context, std::max(Cells(_agent.radius) - 1, 1), *_floor) &&
                    rcBuildDistanceField(&_context, *_floor),
                "eroding");
        // Puts the lowest point of the sphere at step height, so that a ledge the agent can walk
        // onto does not count as a wall.
        const Vec3 toWaist = kUp * (_agent.stepHeight + _agent.radius);
        ForEachFloorSpan({0, 0}, {_floor->width, _floor->height}, [&](unsigned span, Vec3 foot) {
            // An edge span has distance 0 and a straight step adds 2, so this tests the outermost
            // row and the one behind it.
            if (_floor->dist[span] > kRimDistance) return;
            // Room for one is enough, as it only matters whether there is a wall at all.
            Collider* wall[1];
            if (physics::OverlapSphere(foot + toWaist, _agent.radius, wall, _job.layers, Triggers::Ignore).empty())
                return;
            _floor->areas[span] = RC_NULL_AREA;
        });
    }

    /// The walkable ones in a rectangle of cells, each with its middle.
    template <class Visit>
    void ForEachFloorSpan(glm::ivec2 begin, glm::ivec2 end, Visit visit) const {
        // The `y` of a cell pair is the grid's z. Rectangles may reach past the grid and are
        // clipped to it. A column holds one span for each storey, and `visit` may clear the area
        // of the span that it is given.
        const Vec3 origin = glm::make_vec3(_floor->bmin);
        for (int z = std::max(begin.y, 0); z < std::min(end.y, _floor->height); ++z) {
            for (int x = std::max(begin.x, 0); x < std::min(end.x, _floor->width); ++x) {
                const rcCompactCell& cell = _floor->cells[x + z * _floor->width];
                for (unsigned span = cell.index; span < cell.index + cell.count; ++span) {
                    if (_floor->areas[span] == RC_NULL_AREA) continue;
                    visit(span, origin + Vec3(x + 0.5f, _floor->spans[span].y, z + 0.5f) * cellScale());
                }
            }
        }
    }

    void BuildPolygons() {
        const int leastArea = RoundToInt(kLeastIslandArea / (_cellSize * _cellSize));
        // The distances are measured again because the rim has changed since. With cells of 0.15
        // an island needs 1 / 0.0225, about 44 cells, or it is dropped, unless it touches the
        // tile's border and may go on next door.
        Require(rcBuildDistanceField(&_context, *_floor) &&
                    rcBuildRegions(&_context, *_floor, _border, leastArea, 10 * leastArea),
                "partitioning");
        rcContourSet outlines;
        Require(rcBuildContours(&_context, *_floor, kOutlineErrorInCells, Cells(kLongestEdge), outlines), "outlining");
        // Leaves `_polygons` empty, which `AddTo` takes as nothing to add.
        if (outlines.nconts == 0) return;
        Require(rcBuildPolyMesh(&_context, outlines, DT_VERTS_PER_POLYGON, _polygons), "making polygons");
        Require(rcBuildPolyMeshDetail(&_context, _polygons, *_floor, 10 * _cellSize, 3 * kCellHeight, *_heights),
                "sampling heights");
        std::fill_n(_polygons.flags, _polygons.npolys, kPassable);
        std::fill_n(_polygons.areas, _polygons.npolys, kGround);
    }

    Vec3 cellScale() const { return {_cellSize, kCellHeight, _cellSize}; }
    // Recast stores vertices as whole cells and levels from the corner of the tile, so they are
    // scaled back into the world here.
    Vec3 Vertex(int index) const {
        const unsigned short* cell = &_polygons.verts[3 * index];
        return glm::make_vec3(_polygons.bmin) + Vec3(cell[0], cell[1], cell[2]) * cellScale();
    }

    std::vector<Link> FindLinks() const {
        std::vector<Link> links;
        const int stride = _polygons.nvp;
        for (int polygon = 0; polygon < _polygons.npolys; ++polygon) {
            // Each polygon takes twice `nvp` entries: its corners, padded with the null index, and
            // then the neighbour across each edge.
            const unsigned short* corners = &_polygons.polys[2 * stride * polygon];
            const unsigned short* neighbours = corners + stride;
            const auto count = std::find(corners, neighbours, RC_MESH_NULL_IDX) - corners;
            for (int i = 0; i < count; ++i) {
                // Only edges with nothing beyond them can be ledges. Those on the side of the tile
                // carry a portal mark instead of the null index, so they are skipped too.
                if (neighbours[i] != RC_MESH_NULL_IDX) continue;
                AddLinksAlong(Vertex(corners[i]), Vertex(corners[(i + 1) % count]), links);
            }
        }
        return links;
    }

    void AddLinksAlong(Vec3 from, Vec3 to, std::vector<Link>& links) const {
        // Relies on the winding of the polygons: along an edge towards +x, outwards is +z.
        const Vec3 outwards = Normalized(Cross(to - from, kUp));
        // An edge of 6 gets three tries, at 1, 3 and 5. One shorter than half the spacing rounds
        // to none, and the loop never divides by zero.
        const int count = RoundToInt(Distance(from, to) / kLinkSpacing);
        for (int i = 0; i < count; ++i) {
            if (const auto link = LinkFrom(Lerp(from, to, (i + 0.5f) / count), outwards)) links.push_back(*link);
        }
    }

    // Tries one spot on an edge: the way out must be clear, and there must be ground below within
    // the drop height. What is found is at least a way down; the later casts only decide whether
    // it also leads up.
    std::optional<Link> LinkFrom(Vec3 top, Vec3 outwards) const {
        const auto cast = [this](Vec3 origin, float radius, Vec3 direction, float length) {
            return physics::SphereCast(origin, radius, direction, length, _job.layers, Triggers::Ignore);
        };
        // The mesh ends about a radius short of the ledge and starts again about a radius from its
        // foot, hence twice the radius. For 0.5 that makes 1.3 with the reach.
        const float span = 2.0f * _agent.radius + kLinkReach;
        const float girth = 0.5f * _agent.radius;
        const Vec3 waist = top + kUp * (_agent.stepHeight + girth);
        if (cast(waist, girth, outwards, span)) return std::nullopt;

        // The ray starts above the ledge, so that height is added to its length: with the defaults
        // 0.55 + 3 = 3.55, which ends exactly 3 below `top`.
        const auto landing = cast(waist + outwards * span, 0.0f, -kUp, waist.y - top.y + _agent.dropHeight);
        const float drop = landing ? top.y - landing->point.y : 0.0f;
        // Also turns away a cast that found no ground, whose drop is 0. A lower ledge is one that
        // the agent simply walks down.
        if (drop <= _agent.stepHeight) return std::nullopt;

        constexpr float kMostLean = 0.01f;
        constexpr float kLeastSquareness = 0.9f;
        // Looks back from just above the landing for the face of the ledge. It must be upright,
        // turned outwards to within about 26 degrees, and on a layer that the agent may hop onto.
        const auto face = cast(landing->point + kUp * kCellHeight, 0.0f, -outwards, span);
        const bool isSheer = face && _agent.jumpLayers.Contains(face->collider->node().layer()) &&
                             std::abs(face->normal.y) < kMostLean && Dot(face->normal, outwards) > kLeastSquareness;
        // The mesh floats up to a level above the surface, so the height is measured anew.
        const auto rim = cast(waist, 0.0f, -kUp, _agent.height);
        return Link{top, landing->point, isSheer && rim && rim->point.y - landing->point.y <= _agent.jumpHeight};
    }

    void Assemble(const std::vector<Link>& links, dtNavMesh& navMesh) const {
        std::vector<Vec3> ends;
        std::vector<unsigned char> directions;
        for (const Link& link : links) {
            // Detour takes the ends in pairs, start first. A link without the two-way flag leads
            // only from the first to the second, here from top to bottom.
            ends.insert(ends.end(), {link.top, link.bottom});
            directions.push_back(link.isTwoWay ? DT_OFFMESH_CON_BIDIR : 0);
        }
        const std::vector<float> reaches(links.size(), kLinkReach);
        const std::vector<unsigned short> flags(links.size(), kPassable);
        const std::vector<unsigned char> areas(links.size(), kLink);

        dtNavMeshCreateParams parameters{.verts = _polygons.verts,
                                         .vertCount = _polygons.nverts,
                                         .polys = _polygons.polys,
                                         .polyFlags = _polygons.flags,
                                         .polyAreas = _polygons.areas,
                                         .polyCount = _polygons.npolys,
                                         .nvp = _polygons.nvp,
                                         .detailMeshes = _heights->meshes,
                                         .detailVerts = _heights->verts,
                                         .detailVertsCount = _heights->nverts,
                                         .detailTris = _heights->tris,
                                         .detailTriCount = _heights->ntris,
                                         .offMeshConVerts = ends.empty() ? nullptr : &ends.front().x,
                                         .offMeshConRad = reaches.data(),
                                         .offMeshConFlags = flags.data(),
                                         .offMeshConAreas = areas.data(),
                                         .offMeshConDir = directions.data(),
                                         .offMeshConCount = static_cast<int>(links.size()),
                                         .tileX = _tile.x,
                                         .tileY = _tile.y,
                                         .walkableHeight = _agent.height,
                                         .walkableRadius = _agent.radius,
                                         .walkableClimb = _agent.stepHeight,
                                         .cs = _cellSize,
                                         .ch = kCellHeight,
                                         .buildBvTree = true};
        rcVcopy(parameters.bmin, _polygons.bmin);
        rcVcopy(parameters.bmax, _polygons.bmax);

        unsigned char* data = nullptr;
        int size = 0;
        Require(dtCreateNavMeshData(&parameters, &data, &size), "packing");
        // With this flag the mesh owns `data` and frees it along with the tile.
        Require(dtStatusSucceed(navMesh.addTile(data, size, DT_TILE_FREE_DATA, 0, nullptr)), "linking");
    }

    const Job& _job;
    const AgentType& _agent;
    float _cellSize;
    glm::ivec2 _tile;
    // Must stay declared after `_cellSize`, because its initialiser calls `Cells`, which divides
    // by it.
    int _border;  ///< Cells of the neighbouring tiles that can bear on this one.

    rcContext _context{false};
    std::unique_ptr<rcCompactHeightfield, decltype(&rcFreeCompactHeightfield)> _floor{rcAllocCompactHeightfield(),
                                                                                      rcFreeCompactHeightfield};
    rcPolyMesh _polygons;
    std::unique_ptr<rcPolyMeshDetail, decltype(&rcFreePolyMeshDetail)> _heights{rcAllocPolyMeshDetail(),
                                                                                rcFreePolyMeshDetail};
};

}  // namespace

std::unique_ptr<dtNavMesh> Bake(const AgentType& agent, LayerMask layers, float cellSize) {
    Job job{agent, layers, cellSize, physics::StaticMeshes(layers)};
    if (job.scenery.empty()) return nullptr;
    for (const ColliderMesh& mesh : job.scenery) job.bounds.Include(mesh);

    const float tileSize = kTileCells * cellSize;
    const Vec3 origin = job.bounds.min;
    // Part of a tile counts as a whole one. With cells of 0.15 a tile measures 19.2, so a map of
    // 50 by 30 takes 3 by 2 tiles.
    const glm::ivec3 tiles = glm::ceil((job.bounds.max - origin) / tileSize);
    const dtNavMeshParams layout{
        {origin.x, origin.y, origin.z}, tileSize, tileSize, tiles.x * tiles.z, kMostPolygonsInTile};
    auto navMesh = std::make_unique<dtNavMesh>();
    Require(dtStatusSucceed(navMesh->init(&layout)), "laying out so large a map");
    for (int z = 0; z < tiles.z; ++z) {
        // Each baker is a temporary, so the working data of one tile is freed before the next
        // begins.
        for (int x = 0; x < tiles.x; ++x) TileBaker(job, {x, z}).AddTo(*navMesh);
    }
    return navMesh;
}

}  // namespace engine::baking
