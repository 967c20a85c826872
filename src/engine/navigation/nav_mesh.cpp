#include "engine/navigation/nav_mesh.h"

#include <DetourNavMeshQuery.h>

#include <array>

#include "engine/navigation/baking.h"

namespace engine {
namespace {

constexpr int kMostSearchNodes = 2048;
constexpr int kMostPolygons = 256;
constexpr int kMostCorners = 64;
constexpr float kStartReach = 3.0f;
/// Times its length: a hop or a fall takes longer than a walk.
constexpr float kLinkCost = 3.0f;

}  // namespace

class NavMesh::Query {
public:
    struct Spot {
        dtPolyRef polygon = 0;
        Vec3 point;
    };

    explicit Query(std::unique_ptr<dtNavMesh> mesh) : _mesh(std::move(mesh)) {
        _query.init(_mesh.get(), kMostSearchNodes);
        _filter.setAreaCost(baking::kLink, kLinkCost);
    }

    /// The nearest in a box that reaches this far to each side.
    std::optional<Spot> Locate(Vec3 point, Vec3 reach) const {
        Spot spot;
        if (IsFinite(point)) _query.findNearestPoly(&point.x, &reach.x, &_filter, &spot.polygon, &spot.point.x);
        const bool isInBox = glm::all(glm::lessThanEqual(glm::abs(spot.point - point), reach));
        return spot.polygon && isInBox ? std::optional(spot) : std::nullopt;
    }

    void Connect(const Spot& start, const Spot& end, std::vector<Vec3>& corners) {
        std::array<dtPolyRef, kMostPolygons> corridor;
        int length = 0;
        // The plain search measures between the middles of edges, which makes for detours among large polygons.
        _query.initSlicedFindPath(start.polygon, end.polygon, &start.point.x, &end.point.x, &_filter,
                                  DT_FINDPATH_ANY_ANGLE);
        _query.updateSlicedFindPath(std::numeric_limits<int>::max(), nullptr);
        _query.finalizeSlicedFindPath(corridor.data(), &length, kMostPolygons);
        if (length == 0) return;

        // Detour moves an end that lies outside the corridor to the rim of its last polygon.
        int count = 0;
        corners.resize(kMostCorners);
        _query.findStraightPath(&start.point.x, &end.point.x, corridor.data(), length, &corners.front().x, nullptr,
                                nullptr, &count, kMostCorners);
        corners.resize(count);
    }

private:
    std::unique_ptr<dtNavMesh> _mesh;
    dtNavMeshQuery _query;
    dtQueryFilter _filter;
};

NavMesh::NavMesh(const AgentType& agent, LayerMask layers, float cellSize) : _agent(agent) {
    if (auto mesh = baking::Bake(agent, layers, cellSize)) _query = std::make_unique<Query>(std::move(mesh));
}

NavMesh::~NavMesh() = default;

std::optional<Vec3> NavMesh::NearestPoint(Vec3 point, float maxDistance) const {
    const auto spot = _query ? _query->Locate(point, Vec3(maxDistance)) : std::nullopt;
    return spot && Distance(spot->point, point) <= maxDistance ? std::optional(spot->point) : std::nullopt;
}

bool NavMesh::CanStartFrom(Vec3 point) const { return _query && _query->Locate(point, Vec3(kStartReach)); }

void NavMesh::FindPath(Vec3 start, Vec3 target, std::vector<Vec3>& corners) const {
    corners.clear();
    if (!_query) return;
    const auto from = _query->Locate(start, Vec3(kStartReach));
    const auto to = _query->Locate(target, {_agent.radius, _agent.height, _agent.radius});
    if (from && to) _query->Connect(*from, *to, corners);
}

}  // namespace engine
