#pragma once

#include <chrono>
#include <functional>
#include <thread>

namespace support {

/// Waits for another thread or process: calls `step` about once a millisecond until the condition holds. False when
/// the deadline, which allows for a loaded machine, passes first.
[[nodiscard]] inline bool WaitFor(const std::function<bool()>& condition, const std::function<void()>& step) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    for (; !condition(); step()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

}  // namespace support
