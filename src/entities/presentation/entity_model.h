#pragma once

#include "engine/core/event.h"
#include "engine/scene/component.h"

namespace engine {
class Animator;
class Renderer;
}  // namespace engine

namespace kestrelfall {

class GameEntity;

/// The root of a model template: an entity's look, which the menus also show without an entity.
class EntityModel : public engine::Component {
public:
    engine::Event<GameEntity&> InitializedEvent;

    engine::Ref<engine::Animator> animator;
    engine::Ref<engine::Renderer> mainRenderer;
    engine::Ref<GameEntity> entity;  ///< Empty until it is bound.

    /// Ignores null.
    virtual void Initialize(GameEntity* boundEntity);

protected:
    virtual void OnInitialized();
};

}  // namespace kestrelfall
