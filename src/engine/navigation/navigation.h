#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "engine/core/maths.h"
#include "engine/navigation/agent_type.h"
#include "engine/scene/component.h"
#include "engine/scene/layers.h"

namespace engine {

class NavMesh;

namespace navigation {

/// By its place in resources/NavigationSettings.json. Throws `DataError` for an id that is not there.
const AgentType& GetAgentType(int id);

/// Whether surfaces bake on their first frame here. A game whose paths are planned on another machine (by the
/// server of a networked match) says no while that is so, and spares itself the bake; an explicit `Bake` still
/// bakes. Without one, always.
void SetFirstFrameBakes(std::function<bool()> isWanted);

}  // namespace navigation

/// Makes a map walkable: on its first frame it bakes a mesh for each type of agent. The latest surface serves.
class NavMeshSurface : public Component {
public:
    LayerMask layers = LayerMask::All();  ///< Of the static colliders that are floors and walls.
    float cellSize = 0.15f;

    NavMeshSurface();
    ~NavMeshSurface() override;

    /// Again, after the scenery has changed.
    void Bake();
    /// Null until a surface has been baked, and once it has gone.
    static const NavMesh* FindMesh(int agentTypeID);

    void OnFirstFrame() override;

private:
    std::vector<std::unique_ptr<NavMesh>> _meshes;
};

/// Plans paths from wherever its node is, and never moves anything. Disabled, it is not on the mesh.
class NavMeshAgent : public Component {
public:
    int agentTypeID = 0;

    float radius() const { return navigation::GetAgentType(agentTypeID).radius; }
    bool isOnNavMesh() const;

    /// See `NavMesh::FindPath`.
    void CalculatePath(Vec3 target, std::vector<Vec3>& corners) const;
    std::optional<Vec3> NearestPoint(Vec3 point, float maxDistance) const;

private:
    const NavMesh* mesh() const;
};

}  // namespace engine
