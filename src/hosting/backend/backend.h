#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "engine/core/json.h"
#include "hosting/backend/accounts/loadout_rules.h"
#include "hosting/backend/http/message.h"
#include "hosting/backend/lobby/esport_lobbies.h"
#include "hosting/backend/lobby/match_rules.h"
#include "hosting/backend/lobby/party_lobbies.h"

namespace kestrelfall::backend {

struct BackendOptions {
    /// Holds the database and the outbox.
    std::filesystem::path dataFolder;
    /// What `api::kAddResources` must carry; empty refuses every grant.
    std::string adminToken;
    /// The reply of `api::kConfig`, built from the shipped content; "{}" when there is none.
    std::string configuration = "{}";
    /// What a new account is given, as resource rules; nothing without them.
    engine::Json startingResources = engine::Json(engine::Json::Array{});
    /// What an account may name as its character, skins and poses; without rules, anything.
    LoadoutRules loadout;
    /// Seconds since 1970, UTC.
    std::function<std::int64_t()> now;
    /// Requests that each sender's address may make in a second, and in a burst, whoever signs in from it: far above
    /// what a room of forty players behind one address sends (each of them signs in with a burst of about fifteen and
    /// then polls every two seconds), so that only a flood meets it. Each session has a limit of its own besides.
    double addressRate = 400.0;
    double addressBurst = 2000.0;
    /// What each session, by its ticket and its account, may send; each sign-in, by its address, has a share of the
    /// address's limit above.
    RequestLimits requestLimits;
    /// For tests of a full disk: the database may not grow beyond this many pages of 4 KiB; 0 for no bound.
    std::int64_t maxPages = 0;
    /// What matches pay and who may bring what into them.
    MatchRules matchRules;
    MatchmakingOptions matchmaking;
    std::vector<Marshal> marshals;
    /// How long an esport match waits for all its players before the lobby takes it back; 0 waits for good.
    std::chrono::seconds esportMatchWait{600};
    /// How long a poll that finds nothing may wait for news of a lobby; 0 answers every poll at once.
    std::chrono::milliseconds pollHold{0};
};

class Database;

/// Brings every area's tables up to date.
void MigrateAll(Database& database);

/// The backend that the game's client talks to: every "Client/" path, on its own database. Its requests and its
/// ticks take turns: a request takes a few dozen microseconds.
class Backend {
public:
    explicit Backend(BackendOptions options);
    ~Backend();

    /// Any request from anybody: the reply is the path's, or the envelope with a clear code.
    http::Response Handle(const http::Request& request);
    /// The work that no request brings: the matchmaker's. Call it several times a second, from any thread.
    void Tick();

    const std::filesystem::path& outboxFolder() const;
    static std::filesystem::path DatabaseFile(const std::filesystem::path& dataFolder);

private:
    struct Parts;
    std::unique_ptr<Parts> _parts;
};

}  // namespace kestrelfall::backend
