/*
 * Applies timed status effects and keeps their objects in one list, where a repeat of a type
 * reuses the object already there. `TryAdd` checks that the effect is allowed, and `Add` then
 * creates or restarts it. `UpdateController` compares the match time with each effect's start and
 * duration, and either removes the effect or updates it. References to objects destroyed elsewhere
 * turn empty and are swept out before the list is walked.
 */
#include "entities/core/status_effect_controller.h"

#include <algorithm>

#include "controls/match_context.h"
#include "engine/core/registry.h"
#include "entities/core/status_effect_object.h"
#include "framework/services/object_pool.h"

namespace kestrelfall {

ENGINE_TYPE(StatusEffectController, engine::Component) {
    type.Field("owner", &StatusEffectController::owner);
    type.Field("immunityList", &StatusEffectController::immunityList);
    type.Field("effectSize", &StatusEffectController::effectSize);
    type.Field("positionOffsetTop", &StatusEffectController::positionOffsetTop);
    type.Field("positionOffsetCenter", &StatusEffectController::positionOffsetCenter);
    type.Field("positionOffsetBottom", &StatusEffectController::positionOffsetBottom);
    type.Field("disableApplyStatusEffect", &StatusEffectController::disableApplyStatusEffect);
    type.Method("ClearAll", &StatusEffectController::ClearAll);
}

void StatusEffectController::TryAdd(StatusEffectType effectType, float duration) {
    // Starts on the same clock that `UpdateController` uses to end effects. A caller that passes
    // its own `startTime` must use that clock too.
    TryAdd(effectType, match_context::MatchTime(), duration);
}

void StatusEffectController::TryAdd(StatusEffectType effectType, float startTime, float duration) {
    if (CanApplyStatusEffect(effectType)) Add(effectType, startTime, duration);
}

bool StatusEffectController::CanApplyStatusEffect(StatusEffectType effectType) const {
    if (!enabled() || disableApplyStatusEffect) return false;
    // Without an owner these tests are skipped, and the controller's own state, the match and the
    // immunities decide.
    if (owner && (!owner->isInitialized() || owner->isDestroyed() || owner->isInvulnerable)) return false;
    return match_context::IsGameInProgress() && !IsImmune(effectType);
}

bool StatusEffectController::IsImmune(StatusEffectType effectType) const {
    return std::ranges::count(immunityList, effectType) > 0;
}

void StatusEffectController::Add(StatusEffectType effectType, float startTime, float duration) {
    StatusEffectObject* effect = GetEffectObject(effectType);
    if (effect) {
        // Only a later end replaces the running effect. If that one began at 10 for 5 seconds, it
        // ends at 15: a new one at 12 for 2 ends at 14 and is dropped without an event, while one
        // at 12 for 4 ends at 16 and takes over.
        const bool endsLater = startTime + duration > effect->startTime + effect->duration;
        if (!endsLater) return;
        // `ReActivate` is given only the start, so the new duration has to be stored before it
        // runs.
        effect->duration = duration;
        effect->ReActivate(startTime);
    } else {
        effect = CreateStatusEffectObject(effectType);
        if (!effect) return;
        effect->Initialize(*this, startTime, duration);
        // Listed before `OnAdded` and the event, so that code run by either can already find the
        // effect.
        _createdEffectObjects.emplace_back(effect);
        effect->OnAdded();
    }
    EffectAddedEvent.Raise(*effect);
}

StatusEffectObject* StatusEffectController::CreateStatusEffectObject(StatusEffectType effectType) {
    StatusEffectObject* effect = StatusEffectResources::CreateStatusEffectObject(effectType, effectSize);
    if (!effect) return nullptr;
    engine::Node& visual = effect->node();
    visual.SetParent(&node());
    // Clears whatever local transform the object came with. Without an owner it then stays at this
    // node's origin, otherwise it moves to the owner's anchor plus the offset for that anchor.
    visual.setLocalPosition({});
    visual.setLocalRotation(engine::kNoRotation);
    visual.setLocalScale(engine::Vec3(1.0f));
    const EntityPositionAnchor anchor = effect->positionAnchor;
    if (owner) visual.setPosition(owner->GetAnchorPosition(anchor) + GetPositionOffset(anchor));
    return effect;
}

engine::Vec3 StatusEffectController::GetPositionOffset(EntityPositionAnchor anchor) const {
    switch (anchor) {
        case EntityPositionAnchor::Bottom: return positionOffsetBottom;
        case EntityPositionAnchor::Center: return positionOffsetCenter;
        case EntityPositionAnchor::Top: return positionOffsetTop;
    }
    return {};
}

StatusEffectObject* StatusEffectController::GetEffectObject(StatusEffectType effectType) const {
    for (const auto& effect : _createdEffectObjects) {
        if (effect && effect->effectType() == effectType) return effect.get();
    }
    return nullptr;
}

void StatusEffectController::Remove(StatusEffectObject* effectObject) {
    // The erase doubles as the membership test. As it comes before the callbacks, a nested call
    // for the same object stops here, and the object is recycled once.
    if (!effectObject || std::erase(_createdEffectObjects, effectObject) == 0) return;
    effectObject->OnRemoved();
    EffectRemovedEvent.Raise(*effectObject);
    // Comes last because `OnRemoved` and the event's handlers still use the object.
    ObjectPool::Recycle(effectObject);
}

void StatusEffectController::ClearAll() {
    ForgetDestroyedEffects();
    while (!_createdEffectObjects.empty()) {
        Remove(_createdEffectObjects.front().get());
        // Needed on each pass, because a handler may have destroyed another effect. `Remove`
        // returns at once on an empty reference, so one left at the front would keep this loop
        // running forever.
        ForgetDestroyedEffects();
    }
}

void StatusEffectController::UpdateController() {
    if (_createdEffectObjects.empty()) return;
    ForgetDestroyedEffects();
    const float now = match_context::MatchTime();
    // Goes backwards, so that removing the current entry does not shift those still to be visited.
    for (std::size_t index = _createdEffectObjects.size(); index-- > 0;) {
        // A handler may have removed other effects.
        StatusEffectObject* effect =
            index < _createdEffectObjects.size() ? _createdEffectObjects[index].get() : nullptr;
        if (!effect) continue;
        // An effect that began at 10 for 5 seconds is still updated at exactly 15 and goes on the
        // first update after that.
        if (now - effect->startTime > effect->duration) {
            Remove(effect);
        } else {
            effect->UpdateEffect();
        }
    }
}

void StatusEffectController::ForgetDestroyedEffects() {
    std::erase_if(_createdEffectObjects, [](const auto& effect) { return !effect; });
}

}  // namespace kestrelfall
