#pragma once

#include <vector>

#include "engine/core/bound_event.h"
#include "engine/scene/component.h"

namespace engine {
class Image;
class Text;
}  // namespace engine

namespace kestrelfall {

class AbilityAction;
class EnergyMeterController;
class GameEntity;

/// The name and the bars above an entity.
class EntityOverheadUIPanelController : public engine::Component {
public:
    engine::Ref<GameEntity> entity;
    // Each of these may be absent.
    engine::Ref<EnergyMeterController> hpMeter;
    engine::Ref<EnergyMeterController> mpMeter;
    engine::Ref<engine::Text> textDisplayName;
    /// The entity's portrait, which the panel's `OverheadSpacer` shows while a bar above covers the name. An entity
    /// without one keeps its name in view.
    engine::Ref<engine::Image> imagePortrait;

    bool enableMpInsufficientNotification = true;
    engine::BoundEvent<> mpInsufficientEvent;  ///< The character has tried an ability that it cannot pay for.
    engine::BoundEvent<> localPlayerEvent;     ///< The entity has turned out to be the local player's own character.

    /// Ignores null. An entity that is not initialised yet is shown once it is.
    void Initialize(GameEntity* newEntity);

    void OnFirstFrame() override { Initialize(entity.get()); }

private:
    void Bind();
    void OnActionTryExecute(AbilityAction& action);
};

/// Hangs the panel of its entity's side below its own node, once, when the entity is in play.
class EntityOverheadUIPanelInitializer : public engine::Component {
public:
    std::vector<engine::Ref<EntityOverheadUIPanelController>> uiPanelPrefabs;  ///< Neutral, own team, opponent.
    engine::Ref<GameEntity> entity;                                            ///< If unset, the one that it hangs on.

    EntityOverheadUIPanelController* uiPanel() const { return _uiPanel.get(); }
    void TrySetupUIPanel();
    void SetupUIPanel();

    void OnFirstFrame() override;

private:
    engine::Ref<EntityOverheadUIPanelController> _uiPanel;
};

}  // namespace kestrelfall
