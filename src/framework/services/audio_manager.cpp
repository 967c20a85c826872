/*
 * Plays music, interface sounds and positioned sounds through the single manager instance. The
 * static functions look up the instance and its source at each call and do nothing without them.
 * Music has a current source, and a cross-fade moves that role to the next in the list. Positioned
 * sounds take a source from the pool or create one, stay in the active list while they play, and
 * go back to the pool in OnFrame.
 */
#include "framework/services/audio_manager.h"

#include "engine/animation/tween.h"
#include "engine/core/log.h"
#include "engine/scene/assets.h"
#include "engine/scene/scenes.h"

namespace kestrelfall {

using engine::AudioClip;
using engine::AudioSource;
using engine::Ref;

namespace {

AudioSource* Music() {
    const AudioManager* manager = AudioManager::instance();
    return manager ? manager->currentMusicSource() : nullptr;
}

AudioSource* Sound() {
    const AudioManager* manager = AudioManager::instance();
    return manager ? manager->soundSource.get() : nullptr;
}

// Writes to all sources, because a cross-fade hands over the volume but not the pitch: the next
// source must have it already.
void SetOnAllMusic(float AudioSource::* setting, float value) {
    if (const AudioManager* manager = AudioManager::instance()) {
        for (const Ref<AudioSource>& source : manager->musicSources) (*source).*setting = value;
    }
}

void PlayFromStart(AudioSource* source, AudioClip* clip) {
    if (!source || !clip) return;
    // Stopped first, so that a clip already playing starts again from its beginning.
    source->Stop();
    source->clip = clip;
    source->Play();
}

// Taking the clip away as well marks the source as empty, which CrossFadeMusic reads as nothing to
// fade out.
void Silence(AudioSource& source) {
    source.Stop();
    source.clip = nullptr;
}

engine::Tween Fade(AudioSource& source, float volume, float duration) {
    const auto get = [&source] { return source.volume; };
    const auto set = [&source](float value) { source.volume = value; };
    return engine::tweens::To(source, get, set, volume, duration).SetUnscaled();
}

}  // namespace

ENGINE_TYPE(AudioManager, engine::Component) {
    type.Field("musicSources", &AudioManager::musicSources);
    type.Field("soundSource", &AudioManager::soundSource);
    type.Field("soundSourcePrefab", &AudioManager::soundSourcePrefab);
    type.Field("maxSoundSource", &AudioManager::maxSoundSource);
}

void AudioManager::OnCreate() {
    // A duplicate must not subscribe to the scene event.
    if (!KeepUnlessDuplicate()) return;
    engine::scenes::LoadedEvent().Add(this, [] { ClearSoundClipsCache(); });
}

AudioSource* AudioManager::currentMusicSource() const {
    // The test also covers an empty list, where index 0 is out of range.
    return _currentMusicSourceIndex < musicSources.size() ? musicSources[_currentMusicSourceIndex].get() : nullptr;
}

void AudioManager::PlayMusic(AudioClip* musicClip) { PlayFromStart(Music(), musicClip); }

void AudioManager::CrossFadeMusic(AudioClip* musicClip, float duration) {
    const AudioSource* music = Music();
    // Music that is already set on the source is not started again. This also ends the case where
    // both clips are null.
    if (!music || music->clip == musicClip) return;
    AudioManager& self = *instance();
    const bool hasNowhereToFadeIn = musicClip && self.musicSources.size() < 2;
    // Starts at once when there is nothing to fade out, or when a single source would have to play
    // both clips.
    if (!music->clip || hasNowhereToFadeIn) return PlayMusic(musicClip);
    if (!self._isCrossfadingMusic) self.Start(self.CrossFade(musicClip, duration));
}

// At volume 0.8 the old source goes from 0.8 to 0 while the next goes from 0 to 0.8. With a null
// clip there is no next source, and the old one stays current.
engine::Routine AudioManager::CrossFade(Ref<AudioClip> musicClip, float duration) {
    _isCrossfadingMusic = true;
    const Ref<AudioSource> previous = currentMusicSource();
    const float volume = previous->volume;
    const engine::Tween fadeOut = Fade(*previous, 0.0f, duration);
    if (musicClip) {
        // Wraps around: with two sources the index goes 0, 1, 0. It moves before the fades end, so
        // calls made meanwhile reach the new music.
        _currentMusicSourceIndex = (_currentMusicSourceIndex + 1) % musicSources.size();
        AudioSource& next = *musicSources[_currentMusicSourceIndex];
        next.volume = 0.0f;
        PlayFromStart(&next, musicClip.get());
        Fade(next, volume, duration);
    }
    co_await fadeOut.Completion();

    Silence(*previous);
    // The fade left the volume at 0. Without this, music played later on this source could not be
    // heard.
    previous->volume = volume;
    _isCrossfadingMusic = false;
}

void AudioManager::FadeOutMusic(float duration) {
    AudioSource* music = Music();
    if (!music) return;
    Fade(*music, 0.0f, duration).OnComplete([music, volume = music->volume] {
        // Stopped before the volume returns, so the music is not heard again at full level. The
        // clip stays, and PlayMusic without a clip can start it again.
        music->Stop();
        music->volume = volume;
    });
}

void AudioManager::PlayMusic() {
    if (AudioSource* music = Music(); music && !music->isPlaying()) music->Play();
}

void AudioManager::PauseMusic() {
    if (AudioSource* music = Music()) music->Pause();
}

void AudioManager::StopMusic() {
    if (AudioSource* music = Music()) music->Stop();
}

AudioClip* AudioManager::LoadMusicClip(std::string_view clipName) {
    if (!instance()) return nullptr;
    AudioClip* clip = engine::assets::Load<AudioClip>(clipName);
    if (!clip) engine::log::Error("Cannot load the music clip named {}", clipName);
    return clip;
}

float AudioManager::musicVolume() { return Music() ? Music()->volume : 0.0f; }
// Clamped to between 0 and 1, so 1.3 is stored as 1.
void AudioManager::setMusicVolume(float volume) { SetOnAllMusic(&AudioSource::volume, engine::Clamp01(volume)); }
void AudioManager::SetMusicPitch(float pitch) { SetOnAllMusic(&AudioSource::pitch, pitch); }
bool AudioManager::IsMusicMute() { return Music() && Music()->mute; }

void AudioManager::ToggleMusic(bool isMute) {
    if (AudioSource* music = Music()) music->mute = isMute;
}

void AudioManager::ToggleMusicLoop(bool loop) {
    if (AudioSource* music = Music()) music->loop = loop;
}

void AudioManager::PlaySound(std::string_view soundClipName) {
    AudioManager* self = instance();
    if (!self || soundClipName.empty()) return;
    // The reference is to the entry in the cache, which is created empty for a new name. A failed
    // load leaves it empty, so the next call tries to load again.
    Ref<AudioClip>& clip = self->_soundClipsDictionary[std::string(soundClipName)];
    if (!clip) clip = engine::assets::Load<AudioClip>(soundClipName);
    if (!clip) engine::log::Warning("Cannot find the sound clip named {}", soundClipName);
    // When the clip was not found this passes null, and the sound in progress goes on.
    PlaySound(clip.get());
}

void AudioManager::PlaySound(AudioClip* clip) { PlayFromStart(Sound(), clip); }

void AudioManager::PlaySoundOneShot(const AudioClip* clip) {
    if (AudioSource* sound = Sound()) sound->PlayOneShot(clip);
}

void AudioManager::StopSound() {
    if (AudioSource* sound = Sound()) Silence(*sound);
}

void AudioManager::ClearSoundClipsCache() {
    // The source lets go of its clip too, since that clip may have come from the cache.
    if (AudioSource* sound = Sound()) sound->clip = nullptr;
    if (AudioManager* self = instance()) self->_soundClipsDictionary.clear();
}

float AudioManager::soundVolume() { return Sound() ? Sound()->volume : 0.0f; }
bool AudioManager::IsSoundMute() { return Sound() && Sound()->mute; }

void AudioManager::setSoundVolume(float volume) {
    if (AudioSource* sound = Sound()) sound->volume = engine::Clamp01(volume);
}

void AudioManager::ToggleSound(bool isMute) {
    if (AudioSource* sound = Sound()) sound->mute = isMute;
}

void AudioManager::PlaySoundAtPoint(AudioClip* clip, engine::Vec3 position) {
    AudioManager* self = instance();
    AudioSource* source = self && clip ? self->CreateSoundSource() : nullptr;
    if (!source) return;
    // Must be in the active list, or OnFrame would not return it to the pool.
    self->_activeSoundSources.emplace_back(source);
    source->node().setPosition(position);
    PlayFromStart(source, clip);
}

AudioSource* AudioManager::CreateSoundSource() {
    if (_soundSourcePool.empty()) {
        // Sources that were destroyed while playing leave empty references, which must not count
        // towards the limit.
        std::erase_if(_activeSoundSources, std::logical_not());
        if (!soundSourcePrefab || std::ssize(_activeSoundSources) >= maxSoundSource) return nullptr;
        return &engine::Instantiate(*soundSourcePrefab);
    }
    // No check of the limit is needed here. A source is created only while the pool is empty and
    // fewer than maxSoundSource are active, so both lists together stay within it unless it is
    // lowered.
    AudioSource& source = *_soundSourcePool.back();
    _soundSourcePool.pop_back();
    source.node().SetActive(true);
    source.node().SetParent(nullptr);
    return &source;
}

void AudioManager::ReturnToPool(AudioSource& source) {
    Silence(source);
    source.node().SetActive(false);
    // An idle source waits below the manager's node and is detached again when it is reused.
    source.node().SetParent(&node());
    _soundSourcePool.emplace_back(source);
}

void AudioManager::OnFrame() {
    for (Ref<AudioSource>& source : _activeSoundSources) {
        // The slot is emptied but not erased, because erasing would upset the loop. The line after
        // the loop removes the empty slots, including those of destroyed sources.
        if (source && !source->isPlaying()) ReturnToPool(*std::exchange(source, nullptr));
    }
    std::erase_if(_activeSoundSources, std::logical_not());
}

}  // namespace kestrelfall
