#pragma once

#include <chrono>
#include <cstdint>

namespace engine {

/// When the program's loop wakes up, and how many frames each wake-up runs: `Engine::Run` without its clock.
class Pacer {
public:
    using Time = std::chrono::steady_clock::time_point;
    using Duration = std::chrono::steady_clock::duration;

    /// The most frames that one wake-up is planned for.
    static constexpr int kMaxBatch = 8;
    /// After a stall, a wake-up runs no more than this many frames beyond its plan to catch up, and lets the rest of
    /// the time go.
    static constexpr int kMaxLateFrames = 7;

    Pacer(Time start, Duration frame) : _due(start), _frame(frame) {}

    /// The wake-up for a batch of `frames`: when the last of them is due. The others run late. A batch of more than
    /// `kMaxBatch` is split, the short part first, so that the last wake-up still ends where the batch does.
    Time Plan(int frames);

    struct Wake {
        int frames;            ///< To run now.
        std::int64_t skipped;  ///< Let go.
    };
    /// What a wake-up at `now` does, `now` being no earlier than its plan.
    Wake WakeAt(Time now);

private:
    Time _due;  ///< When the next frame to run is due.
    Duration _frame;
    int _batch = 1;
};

}  // namespace engine
