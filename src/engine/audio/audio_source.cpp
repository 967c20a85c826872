/*
 * Keeps one list of voices for all sources, each with its own position, pause and pitch variation.
 * Sources add, pause and remove voices, and `Advance` moves them on by the clock and drops those
 * that are over, so the end of a clip does not depend on any sound output. `ListAudibleSounds`
 * reads the same list and works out gain and pitch from the sources' current settings.
 */
#include "engine/audio/audio_source.h"

#include <algorithm>

#include "engine/audio/audio_listener.h"
#include "engine/core/clock.h"
#include "engine/core/global.h"
#include "engine/core/random.h"
#include "engine/core/registry.h"
#include "engine/scene/engine.h"
#include "engine/scene/node.h"

namespace engine {
namespace {

/// The far ear keeps some of a sound that comes from straight beside the listener.
constexpr float kPanStrength = 0.8f;

/// One play of one clip.
struct Voice {
    std::uint64_t id;
    Ref<const AudioSource> source;
    Ref<const AudioClip> clip;
    bool isOneShot;
    float volumeScale;
    float pitchScale;
    int startFrame = Clock::frame();
    float position = 0.0f;  ///< Seconds of the clip.
    bool isPaused = false;

    // Reads through `source`, so `isOver` has to test that first.
    bool loops() const { return source->loop && !isOneShot; }
    // Never negative, so a position cannot run backwards. At 0 the voice stands still and stays in
    // the list.
    float pitch() const { return std::max(source->pitch * pitchScale, 0.0f); }
    bool isOver() const { return !source || !clip || (!loops() && position >= clip->length); }
};

struct Voices {
    std::vector<Voice> playing;
    std::uint64_t lastId = 0;

    // The variation is drawn once for each play: 0.1 gives a factor between 0.9 and 1.1, which the
    // voice keeps to its end.
    void Start(const AudioSource& source, const AudioClip& clip, bool isOneShot, float volumeScale) {
        const float variation = source.pitchVariation;
        const float pitchScale = variation > 0.0f ? 1.0f + Random::cosmetic().Range(-variation, variation) : 1.0f;
        playing.push_back({++lastId, source, clip, isOneShot, volumeScale, pitchScale});
    }

    void Advance() {
        for (Voice& voice : playing) {
            // A voice does not move in the frame that started it, or it would be charged for time
            // before its start.
            if (voice.isOver() || voice.isPaused || voice.startFrame == Clock::frame()) continue;
            voice.position += Clock::unscaledDeltaTime() * voice.pitch();
            if (voice.loops() && voice.clip->length > 0.0f) voice.position = Repeat(voice.position, voice.clip->length);
        }
        std::erase_if(playing, [](const Voice& voice) { return voice.isOver(); });
    }
};

Global<Voices> voices;
const FrameSystem audioSystem(Phase::Effects, [] { voices->Advance(); });

/// Left and right, before the source's volume.
Vec2 SpatialGain(const AudioSource& source, const AudioListener* listener) {
    if (!listener || source.spatialBlend <= 0.0f) return Vec2(1.0f);
    const Vec3 offset = source.node().position() - listener->node().position();
    const float distance = Length(offset);
    // Halfway between 15 and 45, at 30, this is 0.5, and the squaring below makes it 0.25.
    const float nearness =
        distance >= source.maxDistance ? 0.0f : 1.0f - InverseLerp(source.minDistance, source.maxDistance, distance);
    const float pan = kPanStrength * Dot(Normalized(offset), listener->node().right());
    // Panning lowers the far ear and never raises the near one: straight to the right, `pan` is
    // 0.8, so left gets 0.2 and right is held at 1.
    const Vec2 ears(std::min(1.0f - pan, 1.0f), std::min(1.0f + pan, 1.0f));
    return Lerp(Vec2(1.0f), ears * nearness * nearness, source.spatialBlend);
}

}  // namespace

ENGINE_TYPE(AudioSource, Component) {
    type.Field("clip", &AudioSource::clip);
    type.Field("volume", &AudioSource::volume);
    type.Field("pitch", &AudioSource::pitch);
    type.Field("pitchVariation", &AudioSource::pitchVariation);
    type.Field("loop", &AudioSource::loop);
    type.Field("mute", &AudioSource::mute);
    type.Field("playOnEnable", &AudioSource::playOnEnable);
    type.Field("spatialBlend", &AudioSource::spatialBlend);
    type.Field("minDistance", &AudioSource::minDistance);
    type.Field("maxDistance", &AudioSource::maxDistance);
    type.Method("Play", &AudioSource::Play);
    type.Method("PlayOneShot", [](AudioSource& source, AudioClip* clip) { source.PlayOneShot(clip); });
    type.Method("Pause", &AudioSource::Pause);
    type.Method("Stop", &AudioSource::Stop);
}

// Unpauses every voice of this source, one-shots too, but only a paused main voice of the current
// `clip` counts as resumed. Otherwise the main voice is replaced, so there is at most one beside
// the one-shots.
void AudioSource::Play() {
    if (!enabled() || !node().activeInHierarchy()) return;
    bool hasResumed = false;
    for (Voice& voice : voices->playing) {
        // Clears the pause and tells whether there was one. A voice that was already playing is
        // passed over, which is why a second `Play` starts the clip again.
        if (voice.source != this || !std::exchange(voice.isPaused, false)) continue;
        hasResumed |= !voice.isOneShot && voice.clip == clip.get();
    }
    if (hasResumed) return;
    std::erase_if(voices->playing, [this](const Voice& voice) { return voice.source == this && !voice.isOneShot; });
    if (clip) voices->Start(*this, *clip, false, 1.0f);
}

// The new voice ignores `loop`, but follows the source's volume and pitch for as long as it
// sounds.
void AudioSource::PlayOneShot(const AudioClip* oneShot, float volumeScale) {
    if (oneShot && enabled() && node().activeInHierarchy()) voices->Start(*this, *oneShot, true, volumeScale);
}

void AudioSource::Pause() {
    for (Voice& voice : voices->playing) voice.isPaused |= voice.source == this;
}

void AudioSource::Stop() {
    std::erase_if(voices->playing, [this](const Voice& voice) { return voice.source == this; });
}

bool AudioSource::isPlaying() const {
    return std::ranges::any_of(voices->playing,
                               [this](const Voice& voice) { return voice.source == this && !voice.isPaused; });
}

void AudioSource::OnEnable() {
    if (playOnEnable) Play();
}

void ListAudibleSounds(std::vector<AudibleSound>& sounds) {
    sounds.clear();
    for (const Voice& voice : voices->playing) {
        // A source or clip may have gone since the last `Advance`, and the source is dereferenced
        // next.
        if (voice.isOver()) continue;
        const AudioSource& source = *voice.source;
        // A muted voice stays in the list with no gain, so its position runs on and unmuting is
        // heard in the middle of the clip.
        const float volume = source.mute ? 0.0f : Clamp01(source.volume) * voice.volumeScale;
        const Vec2 gain = SpatialGain(source, AudioListener::current()) * volume;
        sounds.push_back({voice.id, voice.clip.get(), gain, voice.pitch(), voice.loops(), voice.isPaused});
    }
}

}  // namespace engine
