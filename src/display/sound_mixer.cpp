/*
 * Mixes the game's listed sounds into interleaved 16-bit stereo. Follow matches the list to
 * lasting voices by id, and Render adds up their samples and limits the sum. Voices keep their
 * position and gain between calls, so changes glide over one buffer instead of clicking.
 */
#include "display/sound_mixer.h"

#include <algorithm>

namespace display {
namespace {

using engine::Vec2;

constexpr float kFullScale = 32767.0f;

/// The speaker runs a little behind the game, so a sound that the game has finished may play out this much.
constexpr double kMaxTailSeconds = 0.08;

/// Leaves quiet passages alone, and bends a pile of loud sounds into range.
std::int16_t Limit(float sum) {
    // The curve leaves the knee with slope 1, so there is no kink. A level of 1.0 becomes 0.7 +
    // 0.3 * tanh(1), about 0.93.
    constexpr float kKnee = 0.7f;
    float level = std::abs(sum) / kFullScale;
    if (level > kKnee) level = kKnee + (1.0f - kKnee) * std::tanh((level - kKnee) / (1.0f - kKnee));
    return static_cast<std::int16_t>(engine::Round(std::copysign(level, sum) * kFullScale));
}

}  // namespace

void SoundMixer::Follow(std::span<const Sound> sounds) {
    for (Voice& voice : _voices) voice.isListed = false;
    for (const Sound& sound : sounds) {
        const auto known =
            std::ranges::find(_voices, sound.heard.id, [](const Voice& voice) { return voice.sound.heard.id; });
        Voice& voice = known != _voices.end() ? *known : _voices.emplace_back(sound, sound.heard.gain);
        voice.sound.heard = sound.heard;
        voice.isListed = true;
    }
    // An ended voice stays while it is listed, or the next call would start it again. An unlisted
    // one stays until it has faded out.
    std::erase_if(_voices,
                  [](const Voice& voice) { return !voice.isListed && (voice.hasEnded() || voice.gain == Vec2()); });
}

Vec2 SoundMixer::Voice::TargetGain() const {
    const bool isTail = !sound.heard.loop && static_cast<double>(length()) - position < kMaxTailSeconds * kSampleRate;
    return (isListed || isTail) && !sound.heard.isPaused ? sound.heard.gain : Vec2();
}

void SoundMixer::Render(std::span<std::int16_t> output) {
    _sum.assign(output.size() / 2, Vec2());
    for (Voice& voice : _voices) {
        // A voice just paused is mixed once more to fade out, then holds its position.
        if (!voice.sound.heard.isPaused || voice.gain != Vec2()) Add(voice);
    }
    for (std::size_t index = 0; index < _sum.size(); ++index) {
        output[2 * index] = Limit(_sum[index].x);
        output[2 * index + 1] = Limit(_sum[index].y);
    }
}

void SoundMixer::Add(Voice& voice) {
    const Samples& samples = *voice.sound.samples;
    const auto pairAt = [&](std::size_t index) { return Vec2(samples[2 * index], samples[2 * index + 1]); };
    const std::size_t length = voice.length();
    const Vec2 target = voice.TargetGain();
    const Vec2 glide = (target - voice.gain) / static_cast<float>(_sum.size());

    for (Vec2& sum : _sum) {
        if (voice.hasEnded()) break;
        if (voice.position >= static_cast<double>(length)) voice.position = std::fmod(voice.position, length);
        const auto index = static_cast<std::size_t>(voice.position);
        // Past the last pair a loop blends into its first, while other sounds repeat the last.
        const std::size_t next = index + 1 < length ? index + 1 : voice.sound.heard.loop ? 0 : index;
        const auto fraction = static_cast<float>(voice.position - static_cast<double>(index));
        sum += engine::Lerp(pairAt(index), pairAt(next), fraction) * voice.gain;
        voice.gain += glide;
        voice.position += voice.sound.heard.pitch;
    }
    // Sets the target exactly, since rounding in the glide would defeat the comparisons with zero
    // gain.
    voice.gain = target;
}

}  // namespace display
