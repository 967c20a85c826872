#pragma once

#include <optional>

#include "engine/animation/state_behaviour.h"
#include "engine/core/enum.h"
#include "entities/presentation/entity_animation_controller.h"

namespace kestrelfall {

enum class EntityAnimationStateUpdateMode {
    FollowController,  ///< Its rules run only while the controller has `enableStateUpdate`.
    AlwaysUpdate,
};
ENGINE_ENUM(EntityAnimationStateUpdateMode, FollowController, AlwaysUpdate)

/// Ties a state of a graph to its id in the entity's animation controller, and decides which id comes next.
class EntityAnimationState : public engine::StateBehaviour {
public:
    // Where the data leaves these out, they are those of the graph's state.
    std::optional<int> layer;
    std::optional<int> stateId;

    EntityAnimationStateUpdateMode updateMode = EntityAnimationStateUpdateMode::FollowController;
    float finishTime = 1.0f;  ///< In plays of the clip.
    bool exitOnFinished = false;
    int exitStateId_Idle = CharacterAnimationStateId::Idle;
    int exitStateId_Movement = CharacterAnimationStateId::Movement;

    bool isFinished() const { return _isFinished; }

    void OnStateEnter(engine::Animator& animator, const engine::AnimatorStateInfo& stateInfo) override;
    void OnStateUpdate(engine::Animator& animator, const engine::AnimatorStateInfo& stateInfo) override;

protected:
    /// On first entering the state.
    virtual void Initialize(engine::Animator& animator);
    // These run only while there is a controller, and its id for the layer is this state's.
    virtual void OnUpdate(const engine::AnimatorStateInfo&) {}
    /// In every step from `finishTime` on.
    virtual void OnFinished();
    virtual void Exit();

    /// On its own layer.
    void ChangeState(int id);

    engine::Ref<EntityAnimationController> animationController;

private:
    bool _isInitialized = false;
    bool _isFinished = false;
};

class CharacterAnimationState : public EntityAnimationState {
protected:
    CharacterAnimationController* characterAnimationController() const { return _body.get(); }
    void Initialize(engine::Animator& animator) override;
    void OnUpdate(const engine::AnimatorStateInfo& stateInfo) override;
    /// The locomotion rule of this state: where to go now, if anywhere.
    virtual std::optional<int> NextState(const CharacterAnimationController&) const { return std::nullopt; }

private:
    engine::Ref<CharacterAnimationController> _body;  ///< The controller, if it is a character's: cast once.
};

class CharacterAnimationState_Idle : public CharacterAnimationState {
    std::optional<int> NextState(const CharacterAnimationController& body) const override;
};

class CharacterAnimationState_Movement : public CharacterAnimationState {
    std::optional<int> NextState(const CharacterAnimationController& body) const override;
};

class CharacterAnimationState_Jump : public CharacterAnimationState {
    std::optional<int> NextState(const CharacterAnimationController& body) const override;
};

class CharacterAnimationState_Fall : public CharacterAnimationState {
    std::optional<int> NextState(const CharacterAnimationController& body) const override;
};

class CharacterAnimationState_Landed : public CharacterAnimationState {
    std::optional<int> NextState(const CharacterAnimationController& body) const override;
};

class CharacterAnimationState_Dash : public CharacterAnimationState {
    std::optional<int> NextState(const CharacterAnimationController& body) const override;
};

class CharacterAnimationState_Hurt : public CharacterAnimationState {};

}  // namespace kestrelfall
