#pragma once

#include <chrono>
#include <string>
#include <string_view>
#include <unordered_map>

namespace kestrelfall::backend {

/// A bucket of tokens for each key: `burst` at most, refilled at `perSecond`. Forgets keys whose bucket is full again,
/// so that its memory stays bounded by the keys active in the last while.
class RateLimiter {
public:
    using Clock = std::chrono::steady_clock;

    RateLimiter(double perSecond, double burst) : _perSecond(perSecond), _burst(burst) {}

    /// Takes one token, or answers false when there is none left.
    bool TryTake(std::string_view key, Clock::time_point now);
    /// Whether `TryTake` would take a token now; a key that has no bucket yet keeps none.
    bool CanTake(std::string_view key, Clock::time_point now) const;

private:
    struct Bucket {
        double tokens;
        Clock::time_point filled;
    };
    void Sweep(Clock::time_point now);

    double _perSecond;
    double _burst;
    /// Looked up by view, so that a request's key costs no copy unless it is new.
    struct Hash {
        using is_transparent = void;
        std::size_t operator()(std::string_view key) const { return std::hash<std::string_view>()(key); }
    };
    std::unordered_map<std::string, Bucket, Hash, std::equal_to<>> _buckets;
    Clock::time_point _lastSweep;
};

}  // namespace kestrelfall::backend
