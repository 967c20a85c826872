/*
 * Keeps a count of tokens for each key and works out its refill from the time passed whenever the
 * key is asked about, so nothing has to run between calls. `TryTake` stores the new count,
 * `CanTake` does the same sum without storing it, and `TryTake` starts the sweep.
 */
#include "hosting/backend/client_api/rate_limiter.h"

#include <algorithm>

namespace kestrelfall::backend {

bool RateLimiter::TryTake(std::string_view key, Clock::time_point now) {
    if (now - _lastSweep > std::chrono::seconds(10)) Sweep(now);
    auto found = _buckets.find(key);
    if (found == _buckets.end()) found = _buckets.emplace(std::string(key), Bucket{_burst, now}).first;
    Bucket& bucket = found->second;
    const std::chrono::duration<double> passed = now - bucket.filled;
    bucket.tokens = std::min(_burst, bucket.tokens + passed.count() * _perSecond);
    bucket.filled = now;
    if (bucket.tokens < 1.0) return false;
    bucket.tokens -= 1.0;
    return true;
}

bool RateLimiter::CanTake(std::string_view key, Clock::time_point now) const {
    const auto found = _buckets.find(key);
    if (found == _buckets.end()) return _burst >= 1.0;
    const std::chrono::duration<double> passed = now - found->second.filled;
    return std::min(_burst, found->second.tokens + passed.count() * _perSecond) >= 1.0;
}

void RateLimiter::Sweep(Clock::time_point now) {
    _lastSweep = now;
    std::erase_if(_buckets, [&](const auto& entry) {
        const std::chrono::duration<double> passed = now - entry.second.filled;
        // A bucket that has refilled equals the one a new key is given, so forgetting it changes
        // no answer.
        return entry.second.tokens + passed.count() * _perSecond >= _burst;
    });
}

}  // namespace kestrelfall::backend
