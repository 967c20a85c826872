/*
 * Plays one clip on its own nodes through a rig and lays the other tracks over the bound
 * animators, both at the shared `time`. `Advance` moves that time, shows it, fires the set clip's
 * events and then applies the wrap mode. `Stop` raises `_epoch`, which tells a step in progress
 * that one of its own events has stopped it.
 */
#include "engine/animation/timeline_player.h"

#include "engine/animation/animator.h"
#include "engine/animation/rig.h"
#include "engine/core/registry.h"

namespace engine {

ENGINE_TYPE(TimelinePlayer, AnimationDriver) {
    type.Field("clip", &TimelinePlayer::clip);
    type.Field("tracks", &TimelinePlayer::tracks);
    type.Field("wrapMode", &TimelinePlayer::wrapMode);
    type.Field("playOnEnable", &TimelinePlayer::playOnEnable);
    type.Method("Play", &TimelinePlayer::Play);
    type.Method("Stop", &TimelinePlayer::Stop);
}

TimelinePlayer::TimelinePlayer() = default;
TimelinePlayer::~TimelinePlayer() = default;

// Made at first use, so not at all without a set clip.
Rig& TimelinePlayer::rig() {
    if (!_rig) _rig = std::make_unique<Rig>(node());
    return *_rig;
}

float TimelinePlayer::duration() const {
    float longest = clip ? clip->length : 0.0f;
    for (const auto& [name, track] : tracks) longest = std::max(longest, track ? track->length : 0.0f);
    return longest;
}

bool TimelinePlayer::Bind(std::string_view track, Animator& actor) {
    if (!tracks.Contains(track)) return false;
    CoverActors(0.0f);  // Lets go of the one that it replaces.
    _actors[std::string(track)] = {actor, 1.0f};
    if (_isPlaying) CoverActors(weight);
    return true;
}

void TimelinePlayer::Unbind(std::string_view track) {
    const Actor* actor = _actors.Find(track);
    const Ref<AnimationClip> clipOfTrack = tracks.ValueOr(track);
    // Must come before the removal, which forgets the animator.
    if (actor && actor->animator && clipOfTrack) actor->animator->Overlay(*clipOfTrack, time, 0.0f);
    _actors.Remove(track);
}

float TimelinePlayer::trackWeight(std::string_view track) const {
    const Actor* actor = _actors.Find(track);
    return actor && actor->animator ? actor->weight : 0.0f;
}

void TimelinePlayer::setTrackWeight(std::string_view track, float trackWeight) {
    Actor* actor = _actors.Find(track);
    if (!actor) return;
    actor->weight = Clamp01(trackWeight);
    if (_isPlaying) CoverActors(weight);
}

// Shows the present moment at once, but its keyframe events wait for the next `Advance`.
void TimelinePlayer::Play() {
    weight = 1.0f;
    _isPlaying = true;
    Evaluate();
    PlayedEvent.Raise();
}

// The set nodes keep the pose that was shown last.
void TimelinePlayer::Stop() {
    ++_epoch;
    _isPlaying = false;
    time = 0.0f;
    CoverActors(0.0f);
}

void TimelinePlayer::Evaluate() {
    CoverActors(weight);
    if (clip) rig().Show(rig().Bind(*clip), time);
}

void TimelinePlayer::CoverActors(float coverage) {
    for (const auto& [name, actor] : _actors) {
        const Ref<AnimationClip> track = tracks.ValueOr(name);
        if (actor.animator && track) actor.animator->Overlay(*track, time, coverage * actor.weight);
    }
}

void TimelinePlayer::Advance(float seconds) {
    if (!_isPlaying || seconds <= 0.0f) return;
    const int epoch = _epoch;
    const float end = duration();
    const float before = std::exchange(time, std::min(time + seconds, end));
    Evaluate();
    if (clip) Rig::FireEvents(rig().Bind(*clip), {before / clip->length, time / clip->length, before == 0.0f}, _epoch);

    // `Hold` goes on playing with `time` at the end: later steps cover an empty stretch, which
    // fires nothing, but still show the pose and apply the weights.
    if (_epoch != epoch || time < end) return;
    // What is left of the step is dropped, so the next play starts at exactly 0, which lets events
    // at time 0 fire again.
    if (wrapMode == TimelineWrapMode::Loop) time = 0.0f;
    if (wrapMode == TimelineWrapMode::None) Stop();
}

void TimelinePlayer::OnEnable() {
    AnimationDriver::OnEnable();
    if (playOnEnable) Play();
}

void TimelinePlayer::OnDisable() {
    AnimationDriver::OnDisable();
    Stop();
}

}  // namespace engine
