#pragma once

#include <cstdint>
#include <filesystem>

#include "hosting/backend/client_api/client_api.h"
#include "hosting/backend/client_api/rate_limiter.h"
#include "hosting/backend/store/platform_store.h"

namespace kestrelfall::backend {

/// The services that a phone's platform gives a game, as the host stands in for them: the analytics sink, which
/// appends each event to a JSON-lines file; push registrations; and the social network's activations.
class PlatformServices {
public:
    /// A file of events grows to this size; then it becomes the ".1" file, and the one before that goes.
    static constexpr std::uintmax_t kMaxEventFileBytes = 64u << 20;
    /// Each account's share of the events, below its share of the host: a player sends a few in a match, and no one
    /// player's events fill the file fast enough to push out everyone else's.
    static constexpr double kEventsPerSecond = 0.2;
    static constexpr double kEventBurst = 30.0;

    PlatformServices(ClientApi& api, std::filesystem::path dataFolder);
    void AddRoutes();

    std::filesystem::path eventFile() const { return _dataFolder / "analytics" / "events.jsonl"; }

private:
    Reply AppendEvent(Call& call);
    Reply RegisterPush(Call& call);
    Reply Activate(Call& call);

    ClientApi& _api;
    PlatformStore _store;
    std::filesystem::path _dataFolder;
    RateLimiter _eventsByAccount{kEventsPerSecond, kEventBurst};
};

}  // namespace kestrelfall::backend
