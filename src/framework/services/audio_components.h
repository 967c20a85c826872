#pragma once

#include "engine/audio/audio_source.h"
#include "framework/services/game_settings.h"
#include "framework/views/singleton.h"

namespace kestrelfall {

/// Keeps a source as loud as the player's music or sound setting.
class AudioSettingsBinder : public engine::Component {
public:
    engine::Ref<engine::AudioSource> target;
    GameSettings::Field volumeField = GameSettings::Field::MusicVolume;

    void OnCreate() override;

private:
    void OnSettingsFieldUpdated(GameSettings::Field field);
};

/// Chooses its scene's music.
class BackgroundMusicController : public Singleton<BackgroundMusicController> {
public:
    engine::Ref<engine::AudioClip> musicClip;
    bool loop = true;
    bool crossFade = true;
    float crossFadeDuration = 1.0f;  ///< Unscaled seconds.
    bool playOnStart = true;

    void Play();
    void ChangeMusic(engine::AudioClip* clip);

    void OnFirstFrame() override;
};

class PlaySoundOnEnable : public engine::Component {
public:
    engine::Ref<engine::AudioClip> clip;
    bool oneShot = true;  ///< Overlaps the interface sound in progress instead of cutting it.

    void OnEnable() override;
};

class PlaySoundAtPointOnEnable : public engine::Component {
public:
    engine::Ref<engine::AudioClip> clip;
    bool delayPlaySound = true;  ///< By a frame, for a pooled object that is placed after it was activated.

    void OnEnable() override;

private:
    engine::Routine Play();
};

}  // namespace kestrelfall
