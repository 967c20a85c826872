#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "engine/core/json.h"
#include "hosting/backend/accounts/loadout_rules.h"

#include "hosting/backend/http/server.h"
#include "hosting/backend/lobby/esport_lobbies.h"
#include "hosting/backend/lobby/match_rules.h"
#include "hosting/backend/lobby/party_lobbies.h"

namespace kestrelfall::backend {

class Backend;
class PublicStorage;

struct BackendHostOptions {
    std::string backendAddress = "127.0.0.1:7780";
    std::string storageAddress = "127.0.0.1:7781";
    /// The database, the outbox, the public files, the keys and "settings.json".
    std::filesystem::path dataFolder;
    /// The operator's certificate; without one, a host that listens off loopback makes its own in "keys/".
    std::optional<http::TlsFiles> tls;
    /// The reply of `api::kConfig`.
    std::string configuration = "{}";
    /// What a new account is given, as resource rules.
    engine::Json startingResources = engine::Json(engine::Json::Array{});
    /// What an account may name as its character, skins and poses.
    LoadoutRules loadout;
    /// The public files that ship with the game, copied into the data folder where it lacks them.
    std::filesystem::path publicDefaults;
    MatchRules matchRules;
    /// Its bound on matches at once comes from the settings.
    MatchmakingOptions matchmaking;
    /// How long a lobby's poll waits for news: well inside the client's own limit of 10 s on a call.
    std::chrono::milliseconds pollHold{3000};
};

/// The backend and the public storage, each on a server of its own. Off loopback both speak only HTTPS.
class BackendHost {
public:
    explicit BackendHost(BackendHostOptions options);
    ~BackendHost();

    std::string backendUrl() const;
    std::string storageUrl() const;
    const std::filesystem::path& outboxFolder() const;
    const std::filesystem::path& publicFolder() const;
    /// The certificate in use, which clients may take as their trust anchor; empty without TLS.
    const std::filesystem::path& certificate() const { return _certificate; }
    const std::filesystem::path& settingsFile() const { return _settingsFile; }
    /// The backend's connections at once, as the open-file limit allows them; one more is told that the host is full.
    std::size_t connectionBound() const { return _connectionBound; }

    /// The operator's settings: "AdminAPIToken" (empty, which refuses every grant, when the host writes the file on
    /// first start), "RequestsPerSecondPerAddress" with "RequestBurstPerAddress", and "MaxMatches", the matches that
    /// run at once, "ConnectionsPerAddress", and "Marshals", each {"Name", "PasswordHash"} with an Argon2id hash, who
    /// run esport lobbies, and "EsportMatchWaitSeconds", how long an esport match waits for all its players.
    struct Settings {
        std::string adminToken;
        double addressRate = 400.0;  ///< As the backend's own, for a room of players behind one address.
        double addressBurst = 2000.0;
        double maxMatches = 8;
        double connectionsPerAddress = 32;  ///< Many players may share one address, as at a venue.
        std::vector<Marshal> marshals;
        double esportMatchWaitSeconds = 600;
        /// The file held the limits that earlier hosts wrote, which gave way to today's; the host says so as it starts.
        bool hasFormerAddressLimits = false;
    };
    static Settings SettingsOf(const std::filesystem::path& settingsFile);

private:
    std::size_t _connectionBound = 0;
    std::filesystem::path _certificate;
    std::filesystem::path _settingsFile;
    std::unique_ptr<Backend> _backend;
    std::unique_ptr<PublicStorage> _storage;
    std::unique_ptr<http::Server> _backendServer;
    std::unique_ptr<http::Server> _storageServer;
    std::jthread _ticker;
};

/// True for an address of this machine's loopback, where plain HTTP is allowed.
bool IsLoopback(const std::string& address);

/// Raises this process's soft limit on open files to its hard one, before anything opens them, and answers the limit
/// then in force. Every kept connection holds a file.
std::size_t RaiseOpenFileLimit();
/// The files that a host may give its servers' connections under that limit: the backend's and the public storage's,
/// and the backend's refusals, which take what the others leave.
struct ConnectionBounds {
    std::size_t backend;
    std::size_t backendRefusing;
    std::size_t backendDraining;
    std::size_t storage;
    std::size_t storageRefusing;
    std::size_t storageDraining;
};
ConnectionBounds ConnectionBoundsFor(std::size_t openFileLimit);

}  // namespace kestrelfall::backend
