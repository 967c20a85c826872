/*
 * Makes a clip from Ogg Vorbis bytes and finds its length without decoding the sound. `LengthOf`
 * walks the pages from front to back with `TakePage`, which cuts each one off the view: the first
 * gives the sample rate, the later ones a running count of samples. Malformed data throws before a
 * clip exists.
 */
#include "engine/audio/audio_clip.h"

#include <cstdint>
#include <string_view>

#include "engine/core/data_error.h"
#include "engine/core/registry.h"
#include "engine/scene/assets.h"

namespace engine {
namespace {

// An Ogg page is a header, a table of its segments' sizes, and the segments.
constexpr std::size_t kPageHeaderSize = 27;
constexpr std::size_t kSamplesSoFarOffset = 6;
constexpr std::uint64_t kNoSampleEnds = ~std::uint64_t{0};
// The first page's body identifies the stream.
constexpr std::string_view kVorbisMark = "\x01vorbis";
constexpr std::size_t kSampleRateOffset = 12;

// Throws where `substr` alone would quietly return fewer bytes than were asked for.
std::string_view Slice(std::string_view bytes, std::size_t offset, std::size_t size) {
    if (offset + size > bytes.size()) throw DataError("the Ogg file is cut short");
    return bytes.substr(offset, size);
}

// Goes from the last byte, the most significant, to the first: 44 AC 00 00 gives 0xAC44, or 44100.
std::uint64_t LittleEndian(std::string_view bytes) {
    std::uint64_t number = 0;
    for (auto byte = bytes.rbegin(); byte != bytes.rend(); ++byte)
        number = number << 8 | static_cast<std::uint8_t>(*byte);
    return number;
}

struct Page {
    std::uint64_t samplesSoFar;
    std::string_view body;
};

// The body is as long as the entries of the table add up to: 255, 255 and 10 make 520 bytes, and
// the page 27 + 3 + 520 = 550.
Page TakePage(std::string_view& bytes) {
    if (!bytes.starts_with("OggS")) throw DataError("this is no Ogg file");
    const std::size_t segments = LittleEndian(Slice(bytes, kPageHeaderSize - 1, 1));
    std::size_t size = 0;
    for (const char segmentSize : Slice(bytes, kPageHeaderSize, segments))
        size += static_cast<std::uint8_t>(segmentSize);
    const Page page{LittleEndian(Slice(bytes, kSamplesSoFarOffset, 8)), Slice(bytes, kPageHeaderSize + segments, size)};
    bytes.remove_prefix(kPageHeaderSize + segments + size);
    return page;
}

float LengthOf(std::string_view bytes) {
    const std::string_view identification = TakePage(bytes).body;
    const std::uint64_t rate =
        identification.starts_with(kVorbisMark) ? LittleEndian(Slice(identification, kSampleRateOffset, 4)) : 0;
    // A rate of 0 stands for a missing mark as well, and must not reach the division below.
    if (rate == 0) throw DataError("the Ogg file holds no Vorbis sound");

    std::uint64_t samples = 0;
    while (!bytes.empty()) {
        if (const Page page = TakePage(bytes); page.samplesSoFar != kNoSampleEnds) samples = page.samplesSoFar;
    }
    return static_cast<float>(static_cast<double>(samples) / static_cast<double>(rate));
}

const assets::Format oggFormat(".ogg", [](std::string bytes) -> std::unique_ptr<Asset> {
    return AudioClip::FromOgg(std::move(bytes));
});

}  // namespace

ENGINE_TYPE(AudioClip, Asset) { type.Field("length", &AudioClip::length); }

std::unique_ptr<AudioClip> AudioClip::FromOgg(std::string bytes) {
    auto clip = std::make_unique<AudioClip>();
    // Has to come before the move, which takes the contents out of `bytes`.
    clip->length = LengthOf(bytes);
    clip->bytes = std::make_shared<const std::string>(std::move(bytes));
    return clip;
}

}  // namespace engine
