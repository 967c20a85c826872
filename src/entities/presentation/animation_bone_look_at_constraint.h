#pragma once

#include <string>

#include "engine/animation/state_behaviour.h"
#include "engine/scene/component.h"

namespace kestrelfall {

/// After animation, eases one bone towards a target while it is active, and back to its animated pose otherwise.
class AnimationBoneLookAtConstraint : public engine::Component {
public:
    engine::Ref<engine::Node> lookTarget;
    engine::Ref<engine::Animator> animator;  ///< It works only while this is set.
    engine::Ref<engine::Node> targetBone;
    engine::Vec3 targetBoneRotationOffset{};        ///< Degrees, on top of the look.
    float targetBoneRotationSpeed_Default = 30.0f;  ///< Per second, while inactive.
    float targetBoneRotationSpeed_Active = 30.0f;

    bool isActive() const { return _isActive; }
    void setIsActive(bool isActive);
    /// The easing goes on from the bone's present rotation.
    void ResetCurrentRotation();

    void OnFirstFrame() override;
    void OnLateFrame() override;

private:
    ENGINE_FRIEND(AnimationBoneLookAtConstraint);

    bool _isActive = false;
    engine::Quat _targetBoneRotation_lookTarget = engine::kNoRotation;  ///< The last look that was worked out.
    engine::Quat _targetBoneRotation_current = engine::kNoRotation;     ///< What the bone was given last.
};

/// On the animator's node: gives a constraint a name by which the graph's states can find it.
class AnimationBoneLookAtConstraintLinker : public engine::Component {
public:
    std::string id;
    engine::Ref<AnimationBoneLookAtConstraint> contraint;
};

/// Keeps a constraint active for as long as its state plays.
class AnimationBoneLookAtConstraintActivator : public engine::StateBehaviour {
public:
    std::string constraintLinkerId;

    void OnStateEnter(engine::Animator& animator, const engine::AnimatorStateInfo& stateInfo) override;
    void OnStateExit(engine::Animator& animator, const engine::AnimatorStateInfo& stateInfo) override;

private:
    engine::Ref<AnimationBoneLookAtConstraint> _constraint;
};

}  // namespace kestrelfall
