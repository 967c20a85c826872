#pragma once

#include <array>
#include <functional>
#include <string_view>
#include <vector>

#include "engine/core/event.h"
#include "engine/core/maths.h"
#include "entities/core/status_effect_controller.h"

namespace engine {
class Animator;
}

namespace kestrelfall {

class EntityMovementController;

/// The states of layer 0 that the code knows. All other ids are the designers' choice.
struct CharacterAnimationStateId {
    static constexpr int Default = 0;
    static constexpr int Idle = 0;
    static constexpr int Movement = 1;
    static constexpr int Jump = 2;
    static constexpr int Fall = 3;
    static constexpr int Landed = 4;
    static constexpr int Hurt = 5;
    static constexpr int Dash = 6;
};

/// Holds one state id for each of an entity's two animation layers. The model's graph follows the ids, and they are
/// all of the animation that travels over the network.
class EntityAnimationController : public engine::Component {
public:
    static constexpr int AnimParam_StateId_Layer0 = engine::NameHash("stateId_Layer0");
    static constexpr int AnimParam_StateId_Layer1 = engine::NameHash("stateId_Layer1");

    engine::Event<int> StateChangedEvent;  ///< With the layer.

    /// When set, these get what would go to the movement controller.
    std::function<void(engine::Vec3)> addForceHandler;
    std::function<void()> cancelForceHandler;

    std::vector<StatusEffectAnimationInfo> statusEffectAnimationInfoList;
    bool enableStateUpdate = true;  ///< Off on peers that only follow the ids.
    bool canUpdateForce = true;     ///< Whether keyframe events may push the entity.

    virtual void Initialize(GameEntity& entity);

    // Each of these may be null.
    GameEntity* entity() const { return _entity.get(); }
    EntityMovementController* movementController() const;
    engine::Animator* animator() const;
    /// The new graph takes up the current ids.
    void setAnimator(engine::Animator* animator);

    /// 0 for a layer other than 0 and 1, which `ChangeState` ignores.
    int GetCurrentState(int layer) const;
    int currentStateId_Layer0() const { return _stateIds[0]; }
    int currentStateId_Layer1() const { return _stateIds[1]; }
    void ChangeState(int stateId, int layer = 0);
    /// Starts a state of the graph by its name, from the beginning even if it is playing.
    void PlayImmediate(int stateNameHash, int layer);
    const StatusEffectAnimationInfo* GetStatusEffectAnimationInfo(StatusEffectType statusEffectType) const;

    /// For keyframe events: replaces the current force by "x,y,z" in the entity's own frame.
    void SetRelativeForce(std::string_view forceVectorString);
    void AddForce(engine::Vec3 force, bool isRelative, bool shouldResetCurrentForce);
    void AddForce(engine::Vec3 force);
    void CancelForce();

    bool hasMovement() const;
    bool isGrounded() const;
    bool isFalling() const;
    bool isHurt() const;

private:
    ENGINE_FRIEND(EntityAnimationController);

    void OnEntityHurt(GameEntity& entity, GameEntity* attacker, float damage, int damageLevel, engine::Vec3 force);
    void OnStatusEffectAdded(StatusEffectObject& effect);
    void OnStatusEffectRemoved(StatusEffectObject& effect);
    void WriteParameter(int layer);

    engine::Ref<GameEntity> _entity;
    engine::Ref<engine::Animator> _animator;
    engine::Ref<EntityMovementController> _movementController;
    std::array<int, 2> _stateIds{};
};

class CharacterAnimationController : public EntityAnimationController {
public:
    float minVerticalSpeedForJump = 1.0f;

    /// Off the ground, and rising faster than `minVerticalSpeedForJump`.
    bool shouldJump() const;
    bool isDashing() const;
};

/// On a model: hands its clips' events to the entity above it.
class EntityAnimationEventRelay : public engine::Component {
public:
    engine::Ref<EntityAnimationController> animationController;  ///< Found at the first frame.

    void SetRelativeForce(const std::string& forceVectorString);
    /// Does nothing: a receiver for clips that carry this event.
    void ExtendFrame() {}

    void OnFirstFrame() override;
};

}  // namespace kestrelfall
