#pragma once

#include <memory>
#include <string_view>
#include <vector>

#include "engine/animation/animation_driver.h"

namespace engine {

class AnimationClip;
class Rig;

/// Plays one clip at a time on the nodes below it, with no graph: for effects, props and panels.
class AnimationPlayer : public AnimationDriver {
public:
    Ref<AnimationClip> clip;                ///< The default clip.
    std::vector<Ref<AnimationClip>> clips;  ///< Others to play by name.
    bool playOnEnable = true;
    float speed = 1.0f;

    AnimationPlayer();
    ~AnimationPlayer() override;

    /// These start from the beginning and pose at once. A name that it lacks logs a warning.
    void Play();
    void Play(std::string_view clipName);
    void Play(const AnimationClip& chosen);
    /// Leaves the pose as it is.
    void Stop();
    /// False once a clip that does not loop has ended.
    bool isPlaying() const { return _isPlaying; }

    /// The clip last played, or else the default one; may be null.
    const AnimationClip* currentClip() const;
    /// Seconds into the current clip. Setting it skips the events on the way.
    float time() const;
    void setTime(float seconds);
    /// Poses the current clip now, whether it plays or not.
    void Sample();

    void OnEnable() override;
    void OnDisable() override;

private:
    void Advance(float seconds) override;
    Rig& rig();

    std::unique_ptr<Rig> _rig;
    Ref<const AnimationClip> _played;
    double _normalizedTime = 0.0;
    int _epoch = 0;  ///< Changes with each play and stop, which ends the events of the one before.
    bool _isAtStart = true;
    bool _isPlaying = false;
};

}  // namespace engine
