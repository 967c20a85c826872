#pragma once

#include <cstdint>
#include <filesystem>

namespace kestrelfall::backend {

class ClientApi;

/// The services that a phone's platform gives a game, as the host stands in for them: the analytics sink, which
/// appends each event to a JSON-lines file; push registrations; and the social network's activations.
class PlatformServices {
public:
    /// A file of events grows to this size; then it becomes the ".1" file, and the one before that goes.
    static constexpr std::uintmax_t kMaxEventFileBytes = 64u << 20;

    PlatformServices(ClientApi& api, std::filesystem::path dataFolder);
    void AddRoutes();

    std::filesystem::path eventFile() const { return _dataFolder / "analytics" / "events.jsonl"; }

private:
    ClientApi& _api;
    std::filesystem::path _dataFolder;
};

}  // namespace kestrelfall::backend
