#include "display/sound_output.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <future>
#include <mutex>
#include <unordered_map>

#include "display/sound_mixer.h"
#include "engine/core/log.h"

namespace display {
namespace {

using SharedSamples = std::shared_ptr<const SoundMixer::Samples>;

constexpr int kBufferLength = 512;  ///< 12 ms.

/// A larger file, such as music, would stall a frame: it is decoded on a thread, and starts when it is ready.
constexpr std::size_t kMaxBytesDecodedAtOnce = 32 * 1024;

/// Into the device's format, which is the mixer's.
SharedSamples Decode(const std::shared_ptr<const std::string>& bytes, const std::string& name) {
    SDL_RWops* stream = SDL_RWFromConstMem(bytes->data(), static_cast<int>(bytes->size()));
    const std::unique_ptr<Mix_Chunk, void (*)(Mix_Chunk*)> chunk(Mix_LoadWAV_RW(stream, SDL_TRUE), Mix_FreeChunk);
    if (!chunk) {
        engine::log::Error("The sound \"{}\" cannot be decoded: {}", name, Mix_GetError());
        return nullptr;
    }
    const auto* first = reinterpret_cast<const std::int16_t*>(chunk->abuf);
    return std::make_shared<const SoundMixer::Samples>(first, first + chunk->alen / sizeof(*first));
}

bool OpenAudio() {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
    constexpr int kAllowedChanges = 0;
    if (Mix_OpenAudioDevice(SoundMixer::kSampleRate, AUDIO_S16SYS, 2, kBufferLength, nullptr, kAllowedChanges) == 0) {
        Mix_Init(MIX_INIT_OGG);
        return true;
    }
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return false;
}

}  // namespace

/// The open device. SDL_mixer decodes and feeds it, but cannot change a sound's pitch: so the mixing is done here.
class SoundOutput::Device {
public:
    Device() { Mix_HookMusic(Fill, this); }

    ~Device() {
        Mix_HookMusic(nullptr, nullptr);
        _decoded.clear();  // Waits for the decoding threads.
        Mix_CloseAudio();
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }

    void Update() {
        engine::ListAudibleSounds(_heard);
        _sounds.clear();
        for (const engine::AudibleSound& heard : _heard) {
            if (SharedSamples samples = SamplesOf(*heard.clip)) _sounds.push_back({heard, std::move(samples)});
        }
        const std::scoped_lock lock(_mutex);
        _mixer.Follow(_sounds);
    }

private:
    /// On SDL's audio thread.
    static void Fill(void* device, Uint8* buffer, int size) {
        auto& self = *static_cast<Device*>(device);
        const std::scoped_lock lock(self._mutex);
        self._mixer.Render({reinterpret_cast<std::int16_t*>(buffer), size / sizeof(std::int16_t)});
    }

    /// Null while it is being decoded, or if that failed.
    SharedSamples SamplesOf(const engine::AudioClip& clip) {
        if (!clip.bytes) return nullptr;
        std::shared_future<SharedSamples>& samples = _decoded[clip];
        if (!samples.valid()) {
            const bool isLarge = clip.bytes->size() > kMaxBytesDecodedAtOnce;
            samples = std::async(isLarge ? std::launch::async : std::launch::deferred, Decode, clip.bytes, clip.path());
        }
        return samples.wait_for(std::chrono::seconds(0)) == std::future_status::timeout ? nullptr : samples.get();
    }

    std::unordered_map<engine::Ref<const engine::AudioClip>, std::shared_future<SharedSamples>> _decoded;
    std::vector<engine::AudibleSound> _heard;
    std::vector<SoundMixer::Sound> _sounds;
    std::mutex _mutex;
    SoundMixer _mixer;
};

SoundOutput::SoundOutput() {
    if (OpenAudio()) {
        _device = std::make_unique<Device>();
    } else {
        engine::log::Info("No sound device, so the game runs silent ({})", SDL_GetError());
    }
}

SoundOutput::~SoundOutput() = default;

void SoundOutput::Update() {
    if (_device) _device->Update();
}

}  // namespace display
