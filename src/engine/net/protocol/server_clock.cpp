#include "engine/net/protocol/server_clock.h"

#include <algorithm>
#include <cmath>

namespace engine::protocol {
namespace {

// All in ticks.
constexpr double kSmoothing = 0.05;
constexpr double kMaxJitter = 8.0;
/// Updates that are this much earlier than expected mean that this process has stalled: there is no easing into that.
constexpr double kJump = 15.0;
constexpr double kTolerance = 1.0;
constexpr double kGentlestCorrection = 0.02;

}  // namespace

void ServerClock::Hear(int serverFrame, int localTick, int sendInterval) {
    const double lead = serverFrame - localTick;
    const bool isJump = !_hasHeard || lead > _meanLead + kJump;
    if (isJump) _meanLead = lead;
    _jitter = std::lerp(_jitter, std::min(std::abs(lead - _meanLead), kMaxJitter), kSmoothing);
    _meanLead = std::lerp(_meanLead, lead, kSmoothing);

    // Two intervals, so that one lost update goes unseen.
    const double ideal = _meanLead - 2 * sendInterval - 2 * _jitter;
    if (isJump || std::abs(ideal - _wantedOffset) > kTolerance) _wantedOffset = std::round(ideal);
    if (isJump) _offset = _wantedOffset;
    _hasHeard = true;
}

void ServerClock::Advance(int localTick) {
    if (!_hasHeard) return;
    const double error = _wantedOffset - _offset;
    const double step = std::clamp(std::abs(error) * kSmoothing, kGentlestCorrection, 1.0);
    _offset = std::abs(error) <= step ? _wantedOffset : _offset + std::copysign(step, error);
    _frame = std::max(_frame, localTick + _offset);
}

}  // namespace engine::protocol
