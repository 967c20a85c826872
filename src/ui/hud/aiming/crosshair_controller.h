#pragma once

#include "engine/scene/component.h"

namespace kestrelfall {

class GameCharacter;
class GameEntity;

/// A mark that stays on a target, and hides without one.
class CrosshairController : public engine::Component {
public:
    engine::Ref<engine::Node> crosshairTransform;

    engine::Node* currentTarget() const;
    void SetTarget(engine::Node* target);
    bool isVisible() const { return _isVisible; }
    void setIsVisible(bool isVisible);

    void OnFirstFrame() override { setIsVisible(false); }
    void OnLateFrame() override;
    void OnDisable() override { setIsVisible(false); }

private:
    void MoveOntoTarget();

    engine::Ref<engine::Node> _currentTarget;
    bool _isVisible = false;
};

/// Keeps the crosshair on whom the local player's character would hit with a tap.
class PlayerTargetingPanelController : public engine::Component {
public:
    engine::Ref<CrosshairController> crosshairController;
    engine::Ref<GameCharacter> playerCharacter;  ///< The roster replaces it, where there is one.

    void OnFirstFrame() override;
    void OnFrame() override;

private:
    void OnPlayerControlledCharacterChanged(GameEntity* entity);
};

}  // namespace kestrelfall
