/*
 * Connects scene objects to the audio manager and the volume settings. One component copies a
 * setting to its source whenever that setting changes; the others ask the manager to play a clip
 * when their node starts or is enabled. They keep no playback state of their own.
 */
#include "framework/services/audio_components.h"

#include "framework/services/audio_manager.h"

namespace kestrelfall {

ENGINE_TYPE(AudioSettingsBinder, engine::Component) {
    type.Field("target", &AudioSettingsBinder::target);
    type.Field("volumeField", &AudioSettingsBinder::volumeField);
}

void AudioSettingsBinder::OnCreate() {
    GameSettingsManager::SettingsFieldUpdatedEvent().Add(this, &AudioSettingsBinder::OnSettingsFieldUpdated);
    // The event reports later changes only, so the present value is applied by hand.
    OnSettingsFieldUpdated(volumeField);
}

void AudioSettingsBinder::OnSettingsFieldUpdated(GameSettings::Field field) {
    // The event covers all settings, so other fields are passed over. The chosen field must hold a
    // float.
    if (field == volumeField && target) target->volume = engine::Clamp01(GameSettingsManager::Get<float>(field));
}

ENGINE_TYPE(BackgroundMusicController, engine::Component) {
    type.Field("musicClip", &BackgroundMusicController::musicClip);
    type.Field("loop", &BackgroundMusicController::loop);
    type.Field("crossFade", &BackgroundMusicController::crossFade);
    type.Field("crossFadeDuration", &BackgroundMusicController::crossFadeDuration);
    type.Field("playOnStart", &BackgroundMusicController::playOnStart);
    type.Method("Play", &BackgroundMusicController::Play);
    type.Method("ChangeMusic", &BackgroundMusicController::ChangeMusic);
}

void BackgroundMusicController::OnFirstFrame() {
    if (playOnStart) Play();
}

void BackgroundMusicController::Play() {
    if (crossFade) {
        AudioManager::CrossFadeMusic(musicClip.get(), crossFadeDuration);
    } else {
        AudioManager::PlayMusic(musicClip.get());
    }
    // Comes last because it acts on the current source, and a cross-fade may have moved on to
    // another one.
    AudioManager::ToggleMusicLoop(loop);
}

// The clip is kept, so a later Play starts the same music. With crossFade on, null fades the music
// out; with it off, null leaves the music playing.
void BackgroundMusicController::ChangeMusic(engine::AudioClip* clip) {
    musicClip = clip;
    Play();
}

ENGINE_TYPE(PlaySoundOnEnable, engine::Component) {
    type.Field("clip", &PlaySoundOnEnable::clip);
    type.Field("oneShot", &PlaySoundOnEnable::oneShot);
}

void PlaySoundOnEnable::OnEnable() {
    oneShot ? AudioManager::PlaySoundOneShot(clip.get()) : AudioManager::PlaySound(clip.get());
}

ENGINE_TYPE(PlaySoundAtPointOnEnable, engine::Component) {
    type.Field("clip", &PlaySoundAtPointOnEnable::clip);
    type.Field("delayPlaySound", &PlaySoundAtPointOnEnable::delayPlaySound);
}

void PlaySoundAtPointOnEnable::OnEnable() { Start(Play()); }

engine::Routine PlaySoundAtPointOnEnable::Play() {
    if (delayPlaySound) co_await engine::NextFrame();
    // The position is read after the wait, so the sound comes from where the node stands by then.
    AudioManager::PlaySoundAtPoint(clip.get(), node().position());
}

}  // namespace kestrelfall
