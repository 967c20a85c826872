#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "engine/animation/animation_driver.h"
#include "engine/core/enum.h"
#include "engine/core/event.h"
#include "engine/core/ordered_map.h"

namespace engine {

class AnimationClip;
class Animator;
class Rig;

/// What a timeline does at its end: stay on the last moment, begin again, or stop.
enum class TimelineWrapMode { Hold, Loop, None };
ENGINE_ENUM(TimelineWrapMode, Hold, Loop, None)

/// Plays a cutscene: one clip for the set (the nodes below it), and named tracks for actors that are bound later.
class TimelinePlayer : public AnimationDriver {
public:
    Event<> PlayedEvent;

    Ref<AnimationClip> clip;                             ///< Only this one's events fire.
    OrderedMap<std::string, Ref<AnimationClip>> tracks;  ///< Each covers the graph of the animator bound to it.
    TimelineWrapMode wrapMode = TimelineWrapMode::Hold;
    bool playOnEnable = false;

    float time = 0.0f;
    float weight = 1.0f;  ///< How far the tracks cover the actors' own animation; `Play` sets it to 1.

    TimelinePlayer();
    ~TimelinePlayer() override;

    /// That of its longest clip.
    float duration() const;
    bool isPlaying() const { return _isPlaying; }

    /// False if there is no such track. A new binding covers its actor fully.
    bool Bind(std::string_view track, Animator& actor);
    /// Hands the actor back to its own animation.
    void Unbind(std::string_view track);
    /// How far one track covers its actor, times `weight`: a cutscene that holds its last moment fades each actor out
    /// by this. 0 for a track that is not bound.
    float trackWeight(std::string_view track) const;
    void setTrackWeight(std::string_view track, float trackWeight);

    /// Goes on from `time`.
    void Play();
    /// Lets go of the actors, and goes back to time 0.
    void Stop();
    /// Shows the moment at `time`.
    void Evaluate();

    void OnEnable() override;
    void OnDisable() override;

private:
    void Advance(float seconds) override;
    void CoverActors(float coverage);
    Rig& rig();

    std::unique_ptr<Rig> _rig;
    struct Actor {
        Ref<Animator> animator;
        float weight = 1.0f;
    };

    OrderedMap<std::string, Actor> _actors;
    int _epoch = 0;  ///< Changes with each stop, which ends the events of the step.
    bool _isPlaying = false;
};

}  // namespace engine
