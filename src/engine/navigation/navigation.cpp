/*
 * Connects the navigation meshes to the scene: agent types come from a settings asset, a surface
 * bakes one mesh for each of them, and agents ask the current surface for theirs. An agent type's
 * id is its place in the settings and also the index of its mesh, so both lists must keep the same
 * order. The last surface to finish a bake is the one that serves all agents.
 */
#include "engine/navigation/navigation.h"

#include <fmt/core.h>

#include "engine/core/data_error.h"
#include "engine/core/global.h"
#include "engine/core/registry.h"
#include "engine/navigation/nav_mesh.h"
#include "engine/scene/assets.h"

namespace engine {

struct NavigationSettings : Asset {
    std::vector<AgentType> agentTypes;
};

namespace {

Global<Ref<NavMeshSurface>> currentSurface;
Global<std::function<bool()>> isFirstFrameBakeWanted;

const std::vector<AgentType>& AgentTypes() {
    const auto* settings = assets::Load<NavigationSettings>("NavigationSettings");
    if (!settings) throw DataError("There is no resources/NavigationSettings.json");
    return settings->agentTypes;
}

}  // namespace

ENGINE_TYPE(AgentType) {
    type.Field("radius", &AgentType::radius);
    type.Field("height", &AgentType::height);
    type.Field("stepHeight", &AgentType::stepHeight);
    type.Field("slopeLimit", &AgentType::slopeLimit);
    type.Field("jumpHeight", &AgentType::jumpHeight);
    type.Field("dropHeight", &AgentType::dropHeight);
    type.Field("jumpLayers", &AgentType::jumpLayers);
}

ENGINE_TYPE(NavigationSettings, Asset) { type.Field("agentTypes", &NavigationSettings::agentTypes); }

const AgentType& navigation::GetAgentType(int id) {
    const std::vector<AgentType>& types = AgentTypes();
    if (id < 0 || id >= std::ssize(types)) throw DataError(fmt::format("NavigationSettings has no agent type {}", id));
    return types[id];
}

ENGINE_TYPE(NavMeshSurface, Component) {
    type.Field("layers", &NavMeshSurface::layers);
    type.Field("cellSize", &NavMeshSurface::cellSize);
    type.Method("Bake", &NavMeshSurface::Bake);
    // Baking divides lengths by the cell size, so zero must not get that far.
    type.AfterRead([](NavMeshSurface& surface) {
        if (surface.cellSize <= 0.0f) throw DataError("cellSize must be above 0");
    });
}

void navigation::SetFirstFrameBakes(std::function<bool()> isWanted) { *isFirstFrameBakeWanted = std::move(isWanted); }

// Defined here, where `NavMesh` is complete: the header only declares it, and destroying `_meshes`
// needs its destructor.
NavMeshSurface::NavMeshSurface() = default;
NavMeshSurface::~NavMeshSurface() = default;

// Destroys the old meshes first, so pointers from an earlier `FindMesh` must not be kept across a
// bake. The surface becomes current only at the end, so one whose first bake throws does not
// replace another.
void NavMeshSurface::Bake() {
    _meshes.clear();
    for (const AgentType& agent : AgentTypes()) _meshes.push_back(std::make_unique<NavMesh>(agent, layers, cellSize));
    *currentSurface = this;
}

void NavMeshSurface::OnFirstFrame() {
    const std::function<bool()>& isWanted = *isFirstFrameBakeWanted;
    if (!isWanted || isWanted()) Bake();
}

// Checks the id against the meshes that were baked, not against the settings. A mesh baked without
// scenery is still returned, and answers that nothing can be reached.
const NavMesh* NavMeshSurface::FindMesh(int agentTypeID) {
    const NavMeshSurface* surface = currentSurface->get();
    const bool isBaked = surface && agentTypeID >= 0 && agentTypeID < std::ssize(surface->_meshes);
    return isBaked ? surface->_meshes[agentTypeID].get() : nullptr;
}

ENGINE_TYPE(NavMeshAgent, Component) { type.Field("agentTypeID", &NavMeshAgent::agentTypeID); }

// The one gate for the queries below: with null, each gives its empty answer.
const NavMesh* NavMeshAgent::mesh() const {
    return isActiveAndEnabled() ? NavMeshSurface::FindMesh(agentTypeID) : nullptr;
}

bool NavMeshAgent::isOnNavMesh() const { return mesh() && mesh()->CanStartFrom(node().position()); }

void NavMeshAgent::CalculatePath(Vec3 target, std::vector<Vec3>& corners) const {
    // Needed although `FindPath` clears them too: without a mesh it is not called, and the corners
    // of an earlier path would remain.
    corners.clear();
    if (mesh()) mesh()->FindPath(node().position(), target, corners);
}

std::optional<Vec3> NavMeshAgent::NearestPoint(Vec3 point, float maxDistance) const {
    return mesh() ? mesh()->NearestPoint(point, maxDistance) : std::nullopt;
}

}  // namespace engine
