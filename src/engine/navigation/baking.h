#pragma once

#include <memory>

#include "engine/navigation/agent_type.h"
#include "engine/scene/layers.h"

class dtNavMesh;

/// Private to this folder: from colliders to a Detour mesh.
namespace engine::baking {

enum Area : unsigned char { kGround, kLink };

/// Null without any scenery.
std::unique_ptr<dtNavMesh> Bake(const AgentType& agent, LayerMask layers, float cellSize);

}  // namespace engine::baking
