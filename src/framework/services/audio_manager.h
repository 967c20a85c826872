#pragma once

#include "engine/audio/audio_source.h"
#include "engine/core/ordered_map.h"
#include "framework/views/singleton.h"

namespace kestrelfall {

/// Music, interface sounds and positioned sounds. One stands in the first scene (the template "Core/AudioManager");
/// without it every operation is silent. Null clips are ignored unless something else is said.
class AudioManager : public Singleton<AudioManager> {
public:
    std::vector<engine::Ref<engine::AudioSource>> musicSources;  ///< Cross-fades alternate between these.
    engine::Ref<engine::AudioSource> soundSource;                ///< For interface sounds.
    engine::Ref<engine::AudioSource> soundSourcePrefab;          ///< For positioned sounds.
    int maxSoundSource = 16;  ///< Positioned sounds beyond this many at once are dropped.

    engine::AudioSource* currentMusicSource() const;

    // Music. Fades run on unscaled time.

    /// At once, and from its start.
    static void PlayMusic(engine::AudioClip* musicClip);
    /// Dropped while another cross-fade runs. To null, it only fades out.
    static void CrossFadeMusic(engine::AudioClip* musicClip, float duration);
    static void FadeOutMusic(float duration);
    /// Resumes or restarts it, unless it is playing.
    static void PlayMusic();
    static void PauseMusic();
    static void StopMusic();
    static engine::AudioClip* LoadMusicClip(std::string_view clipName);

    static float musicVolume();
    static void setMusicVolume(float volume);
    static void SetMusicPitch(float pitch);
    static void ResetMusicPitch() { SetMusicPitch(1.0f); }
    /// These three concern the current source only.
    static void ToggleMusic(bool isMute);
    static bool IsMusicMute();
    static void ToggleMusicLoop(bool loop);

    // Sounds

    /// These cut the interface sound in progress; a one-shot overlaps it.
    static void PlaySound(std::string_view soundClipName);
    static void PlaySound(engine::AudioClip* clip);
    static void PlaySoundOneShot(const engine::AudioClip* clip);
    static void PlaySoundAtPoint(engine::AudioClip* clip, engine::Vec3 position);
    static void StopSound();
    static void ClearSoundClipsCache();

    static float soundVolume();
    static void setSoundVolume(float volume);
    static void ToggleSound(bool isMute);
    static bool IsSoundMute();

    void OnCreate() override;
    void OnFrame() override;

private:
    engine::Routine CrossFade(engine::Ref<engine::AudioClip> musicClip, float duration);
    /// Null when too many are playing.
    engine::AudioSource* CreateSoundSource();
    void ReturnToPool(engine::AudioSource& source);

    engine::OrderedMap<std::string, engine::Ref<engine::AudioClip>> _soundClipsDictionary;  ///< By path.
    std::vector<engine::Ref<engine::AudioSource>> _activeSoundSources;
    std::vector<engine::Ref<engine::AudioSource>> _soundSourcePool;
    std::size_t _currentMusicSourceIndex = 0;
    bool _isCrossfadingMusic = false;
};

}  // namespace kestrelfall
