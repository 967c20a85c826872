/*
 * Steers animations from a node's callbacks: picks the time a clip starts at, runs it on the real
 * clock, starts an animator state, or destroys the node once its player has stopped. The
 * components do not depend on each other. Those with a target field look it up through SetOrOwn at
 * each use, and do nothing when there is none.
 */
#include "framework/helpers/animation_aids.h"

#include "engine/animation/animation_clip.h"
#include "engine/animation/animation_player.h"
#include "engine/animation/animator.h"
#include "engine/core/clock.h"
#include "engine/core/random.h"
#include "engine/core/registry.h"
#include "framework/helpers/own_component.h"

namespace kestrelfall {

using engine::AnimationPlayer;
using engine::Clock;

ENGINE_TYPE(AnimationTimeModifier, engine::Component) {
    type.Field("initialSampleTime", &AnimationTimeModifier::initialSampleTime);
    type.Field("random", &AnimationTimeModifier::random);
    type.Field("timeMin", &AnimationTimeModifier::timeMin);
    type.Field("timeMax", &AnimationTimeModifier::timeMax);
    type.Field("sampleTimeOnEnable", &AnimationTimeModifier::sampleTimeOnEnable);
    type.Method("SampleTime", &AnimationTimeModifier::SampleTime);
}

void AnimationTimeModifier::OnEnable() {
    if (sampleTimeOnEnable) SampleTime();
}

void AnimationTimeModifier::SampleTime() {
    AnimationPlayer* player = node().Get<AnimationPlayer>();
    if (!player) return;
    // A random time is drawn anew on each call, so enabling the node again can give another pose.
    // The time is set before Sample, which takes the pose from it.
    player->setTime(random ? engine::Random::cosmetic().Range(timeMin, timeMax) : initialSampleTime);
    player->Sample();
}

ENGINE_TYPE(TimeScaleIgnoreAnimationController, engine::Component) {
    type.Field("animationTarget", &TimeScaleIgnoreAnimationController::animationTarget);
    type.Field("clip", &TimeScaleIgnoreAnimationController::clip);
}

// Starts the clip over and moves the reference time to now, so that the time spent disabled does
// not count as played.
void TimeScaleIgnoreAnimationController::OnEnable() {
    _previousTime = Clock::preciseRealTime();
    _elapsedAnimationTime = 0.0f;
}

void TimeScaleIgnoreAnimationController::OnFrame() {
    const double now = Clock::preciseRealTime();
    // The difference is taken in double and only then narrowed, as a float would lose small steps
    // on a large clock value. It adds up even while there is no player.
    _elapsedAnimationTime += static_cast<float>(now - std::exchange(_previousTime, now));

    AnimationPlayer* player = SetOrOwn(animationTarget, *this);
    if (!player) return;
    // Played only when it is not already the current clip, so not again in every frame.
    if (clip && player->currentClip() != clip.get()) player->Play(*clip);
    player->setTime(_elapsedAnimationTime);
    player->Sample();
    const engine::AnimationClip* played = player->currentClip();
    // Checked after sampling: at a length of 1.0, a time of 1.02 is still sampled, then the count
    // returns to 0 without carrying the 0.02 over. A clip that does not loop keeps counting past
    // its end.
    if (played && played->loop && _elapsedAnimationTime >= played->length) _elapsedAnimationTime = 0.0f;
}

ENGINE_TYPE(PlayAnimatorOnStart, engine::Component) {
    type.Field("animator", &PlayAnimatorOnStart::animator);
    type.Field("stateName", &PlayAnimatorOnStart::stateName);
}

void PlayAnimatorOnStart::OnFirstFrame() {
    // SetOrOwn fills in `animator` itself when it was empty, which is why the field can be used
    // right after it.
    if (SetOrOwn(animator, *this)) animator->Play(stateName);
}

ENGINE_TYPE(DestroyObjectOnAnimationEnd, engine::Component) {
    type.Field("animationTarget", &DestroyObjectOnAnimationEnd::animationTarget);
}

void DestroyObjectOnAnimationEnd::OnFrame() {
    // The player must already be playing when the first frame comes, or the node goes at once.
    if (SetOrOwn(animationTarget, *this) && !animationTarget->isPlaying()) node().Destroy();
}

}  // namespace kestrelfall
