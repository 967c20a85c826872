#pragma once

#include <memory>

namespace display {

/// Makes the engine's audio sources heard. Without a sound card it says so once, and stays silent.
/// It starts and ends SDL's audio by itself. Make it after the engine, and call `Update` after each batch of frames.
class SoundOutput {
public:
    SoundOutput();
    SoundOutput(const SoundOutput&) = delete;
    ~SoundOutput();

    bool isOpen() const { return _device != nullptr; }
    void Update();

private:
    class Device;
    std::unique_ptr<Device> _device;
};

}  // namespace display
