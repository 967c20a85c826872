#pragma once

#include "engine/scene/component.h"

namespace kestrelfall {

class GameEntity;

/// Owns an entity's abilities.
class EntityActionController : public engine::Component {
public:
    bool canControl = true;  ///< Accepts ability input.

    GameEntity* entity() const;

    virtual void Initialize(GameEntity& entity);

private:
    engine::Ref<GameEntity> _entity;
};

}  // namespace kestrelfall
