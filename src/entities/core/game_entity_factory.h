#pragma once

#include <string>

#include "engine/core/maths.h"

namespace engine {
class Node;
}

namespace kestrelfall {

class GameEntity;

/// Makes entities from their templates, outside the pool. A failure is logged and gives null.
struct GameEntityFactory {
    static engine::Node* LoadEntityPrefab(const std::string& entityId);
    static GameEntity* InstantiateEntity(const std::string& entityId, engine::Vec3 position = {},
                                         engine::Quat rotation = engine::kNoRotation);
    static GameEntity* InstantiateEntity(const engine::Node* prefab, engine::Vec3 position, engine::Quat rotation);
};

}  // namespace kestrelfall
