#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "engine/audio/audio_source.h"

namespace display {

/// Adds up sounds, each at its own pitch and gain. Gains glide over one buffer, so that nothing clicks.
class SoundMixer {
public:
    static constexpr int kSampleRate = 44100;

    /// Left and right in turn, at `kSampleRate`.
    using Samples = std::vector<std::int16_t>;

    struct Sound {
        engine::AudibleSound heard;
        std::shared_ptr<const Samples> samples;
    };

    /// A new sound plays from its start, and one that is no longer listed fades out.
    void Follow(std::span<const Sound> sounds);
    /// Fills the buffer, whose layout is that of `Samples`.
    void Render(std::span<std::int16_t> output);

private:
    struct Voice {
        Sound sound;
        engine::Vec2 gain;
        double position = 0.0;  ///< In pairs of samples.
        bool isListed = true;

        std::size_t length() const { return sound.samples->size() / 2; }
        bool hasEnded() const {
            return length() == 0 || (!sound.heard.loop && position >= static_cast<double>(length()));
        }
        engine::Vec2 TargetGain() const;
    };

    void Add(Voice& voice);

    std::vector<Voice> _voices;
    std::vector<engine::Vec2> _sum;
};

}  // namespace display
