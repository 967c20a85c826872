#pragma once

#include <string_view>

#include "engine/scene/component.h"

namespace engine {
struct AnimationEvent;
}

namespace kestrelfall {

class AbilityAction;
class CharacterActionController;
class EntityAnimationEventRelay;

/// On a model: hands keyframe events to the ability whose id is their string. What finds no ability is dropped.
class AbilityAnimationEventRelay : public engine::Component {
public:
    engine::Ref<CharacterActionController> characterActionController;  ///< Found at the first frame.

    /// The event's int is the index into the ability animator's `animationEvents`.
    void InvokeAbilityAnimationEvent(const engine::AnimationEvent& animationEvent);
    void InvokeAbilityAnimationEvent(std::string_view abilityId, int eventIndex);
    /// The event's int is 0 to unlock.
    void ToggleMovementLock(const engine::AnimationEvent& animationEvent);

    void OnFirstFrame() override;

private:
    AbilityAction* FindAbility(std::string_view abilityId) const;
};

class AbilityAnimationEventRelay_MeleeAttack : public engine::Component {
public:
    engine::Ref<EntityAnimationEventRelay> animationEventRelay;

    /// Lunges by the event's string ("x,y,z"), unless the character is bound, or the gap to the target is already
    /// below the event's float.
    void SetRelativePursueForce(const engine::AnimationEvent& animationEvent);
};

}  // namespace kestrelfall
