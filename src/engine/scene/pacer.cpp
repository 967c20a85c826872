/*
 * Plans wake-ups in whole frames from a due time, then counts which frames to run and which to
 * drop.
 */
#include "engine/scene/pacer.h"

#include <algorithm>

namespace engine {

Pacer::Time Pacer::Plan(int frames) {
    // Wraps into 1 to 8: 10 frames give 2 now, leaving 8 for the next plan.
    _batch = (std::max(frames, 1) - 1) % kMaxBatch + 1;
    return _due + (_batch - 1) * _frame;
}

Pacer::Wake Pacer::WakeAt(Time now) {
    const std::int64_t due = std::max<std::int64_t>(1 + (now - _due) / _frame, _batch);
    _due += due * _frame;
    const std::int64_t frames = _batch + std::min<std::int64_t>(due - _batch, kMaxLateFrames);
    return {static_cast<int>(frames), due - frames};
}

}  // namespace engine
