/*
 * Plays single clips by keeping a normalised time, where 1 is the clip's length, and posing the
 * rig from it. The ways to play end in `Play(const AnimationClip&)`, which resets the run and
 * poses; after that the driver's step calls `Advance`, which moves the time, poses and then fires
 * events.
 */
#include "engine/animation/animation_player.h"

#include "engine/animation/rig.h"
#include "engine/core/log.h"
#include "engine/core/registry.h"
#include "engine/scene/node.h"

namespace engine {

ENGINE_TYPE(AnimationPlayer, AnimationDriver) {
    type.Field("clip", &AnimationPlayer::clip);
    type.Field("clips", &AnimationPlayer::clips);
    type.Field("playOnEnable", &AnimationPlayer::playOnEnable);
    type.Field("speed", &AnimationPlayer::speed);
    type.Method("Play", [](AnimationPlayer& player) { player.Play(); });
    type.Method("Play", [](AnimationPlayer& player, const std::string& clipName) { player.Play(clipName); });
    type.Method("Stop", &AnimationPlayer::Stop);
}

AnimationPlayer::AnimationPlayer() = default;
AnimationPlayer::~AnimationPlayer() = default;

Rig& AnimationPlayer::rig() {
    if (!_rig) _rig = std::make_unique<Rig>(node());
    return *_rig;
}

void AnimationPlayer::Play() {
    if (clip) Play(*clip);
}

void AnimationPlayer::Play(std::string_view clipName) {
    if (clip && clip->name == clipName) return Play(*clip);
    for (const Ref<AnimationClip>& other : clips) {
        if (other && other->name == clipName) return Play(*other);
    }
    log::Warning("The animation player of {} has no clip \"{}\"", node().path(), clipName);
}

void AnimationPlayer::Play(const AnimationClip& chosen) {
    ++_epoch;
    _played = chosen;
    _normalizedTime = 0.0;
    // Handed to `FireEvents` by the next `Advance` and cleared there; the pose below fires no
    // events.
    _isAtStart = true;
    _isPlaying = true;
    Sample();
}

void AnimationPlayer::Stop() {
    ++_epoch;
    _isPlaying = false;
}

const AnimationClip* AnimationPlayer::currentClip() const { return _played ? _played.get() : clip.get(); }

float AnimationPlayer::time() const {
    return currentClip() ? static_cast<float>(_normalizedTime * currentClip()->length) : 0.0f;
}

void AnimationPlayer::setTime(float seconds) {
    // 1.5 seconds into a clip of 2 gives 0.75; negative seconds count as 0.
    if (currentClip()) _normalizedTime = std::max(seconds, 0.0f) / currentClip()->length;
}

void AnimationPlayer::Sample() {
    if (const AnimationClip* current = currentClip())
        rig().Show(rig().Bind(*current), current->TimeAt(_normalizedTime));
}

void AnimationPlayer::Advance(float seconds) {
    if (!_isPlaying) return;
    // Not null here: only a play turns `_isPlaying` on, and it sets `_played` first.
    const AnimationClip& current = *_played;
    const double before = _normalizedTime;
    _normalizedTime += double{seconds} * std::max(speed, 0.0f) / current.length;
    // Settled before the events, since one of them may call `Play` or `Stop`, whose value must
    // stand. Going from 0.9 to 1.15, a clip that does not loop is still posed and fires its events
    // in this step, and then rests.
    _isPlaying = current.loop || _normalizedTime < 1.0;
    Sample();
    Rig::FireEvents(rig().Bind(current), {before, _normalizedTime, std::exchange(_isAtStart, false)}, _epoch);
}

void AnimationPlayer::OnEnable() {
    AnimationDriver::OnEnable();
    if (playOnEnable) Play();
}

void AnimationPlayer::OnDisable() {
    AnimationDriver::OnDisable();
    Stop();
}

}  // namespace engine
