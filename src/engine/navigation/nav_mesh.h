#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "engine/core/maths.h"
#include "engine/navigation/agent_type.h"
#include "engine/scene/layers.h"

namespace engine {

/// Where one type of agent can go. Queries allocate nothing.
class NavMesh {
public:
    /// Bakes the scenery on these layers as it stands now. Smaller cells find tighter gaps, and take longer.
    NavMesh(const AgentType& agent, LayerMask layers, float cellSize);
    ~NavMesh();

    std::optional<Vec3> NearestPoint(Vec3 point, float maxDistance) const;

    /// Whether paths can start here. That is so well beside the mesh too, or an agent that was pushed into a nook
    /// would never leave it.
    bool CanStartFrom(Vec3 point) const;

    /// Replaces `corners` with those of nearly the shortest way, the start included. A target off the mesh gives none;
    /// the way to one that cannot be reached ends as near to it as possible.
    void FindPath(Vec3 start, Vec3 target, std::vector<Vec3>& corners) const;

private:
    class Query;

    AgentType _agent;
    std::unique_ptr<Query> _query;  ///< Null without any scenery.
};

}  // namespace engine
