#pragma once

#include <cstdint>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/core/maths.h"
#include "engine/scene/component.h"

namespace engine {

/// Plays clips, on unscaled time, with or without a sound card. It falls silent when it is disabled, and cannot start
/// while it is.
class AudioSource : public Component {
public:
    Ref<AudioClip> clip;          ///< Read by `Play`.
    float volume = 1.0f;          ///< 0 to 1.
    float pitch = 1.0f;           ///< Speed of playback.
    float pitchVariation = 0.0f;  ///< Each play is up to this fraction higher or lower, so that repeats do not tire.
    bool loop = false;
    bool mute = false;
    bool playOnEnable = false;
    float spatialBlend = 0.0f;  ///< 0 is heard alike everywhere; 1 fades with distance, and pans.
    float minDistance = 15.0f;  ///< At full volume up to here.
    float maxDistance = 45.0f;  ///< Silent from here on.

    /// Resumes the clip if it was paused, else plays it from its start.
    void Play();
    /// Plays a clip over whatever else it is playing. Ignores null.
    void PlayOneShot(const AudioClip* oneShot, float volumeScale = 1.0f);
    void Pause();
    /// One-shots too.
    void Stop();
    /// From the call until the length of its clip and its one-shots has passed; false while paused.
    bool isPlaying() const;

    void OnEnable() override;
    void OnDisable() override { Stop(); }
};

/// One sound in progress, as the listener hears it now.
struct AudibleSound {
    std::uint64_t id = 0;  ///< New for each play.
    const AudioClip* clip = nullptr;
    Vec2 gain;  ///< Left and right.
    float pitch = 1.0f;
    bool loop = false;
    bool isPaused = false;
};

/// For the sound output: replaces the list with all that is in progress, the oldest first.
void ListAudibleSounds(std::vector<AudibleSound>& sounds);

}  // namespace engine
