/*
 * Runs the backend and the public file storage as two HTTP servers in one process, with a ticker
 * thread for the backend's timed work. Construction settles TLS, reads the settings file, builds
 * the two services and then the servers that call them, and starts the ticker last; destruction
 * stops the callers before the services go. The process's open-file limit is divided among the
 * servers' connections, so raising that limit has an effect only before the host is constructed.
 */
#include "hosting/backend/backend_host.h"

#include <sys/resource.h>

#include <fmt/core.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>

#include "engine/core/data_error.h"
#include "engine/core/json.h"
#include "engine/core/log.h"
#include "engine/storage/files.h"
#include "hosting/backend/backend.h"
#include "hosting/backend/http/certificate.h"
#include "hosting/backend/public_files/public_storage.h"

namespace kestrelfall::backend {
namespace {

namespace fs = std::filesystem;

// Cuts at the last colon: "localhost:8080" gives "localhost". An address without a colon comes
// back whole.
std::string HostOf(const std::string& address) { return address.substr(0, address.rfind(':')); }

/// Files that the host keeps for all but its clients: the database and its journal, the logs, the session directory,
/// the room agent and the pipes to the rooms' servers.
constexpr std::size_t kKeptFiles = 256;

// Gives the soft limit, the one in force. An unlimited one, or one that cannot be read, counts as
// 1048576 files, so that callers have a finite number to divide.
std::size_t OpenFileLimit() {
    rlimit limit{};
    if (getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) return 1u << 20;
    return std::size_t(limit.rlim_cur);
}

}  // namespace

// Raises the soft limit as far as the hard one allows, which needs no privilege. A failure is only
// logged, and the result is read anew, so it tells what is really in force.
std::size_t RaiseOpenFileLimit() {
    rlimit limit{};
    if (getrlimit(RLIMIT_NOFILE, &limit) != 0) return OpenFileLimit();
    // An unlimited hard limit still stops at the system's bound on one process's files.
    rlim_t wanted = limit.rlim_max;
    // Asking for an unlimited soft limit would be refused by Linux, so the kernel's own bound is
    // asked for instead, or 1048576 when that cannot be read.
    if (wanted == RLIM_INFINITY) {
        std::ifstream bound("/proc/sys/fs/nr_open");
        unsigned long long most = 0;
        wanted = bound >> most && most > 0 ? rlim_t(most) : rlim_t(1u << 20);
    }
    // A soft limit that is already high enough, or unlimited, is left alone, so this never lowers
    // it.
    if (limit.rlim_cur != RLIM_INFINITY && limit.rlim_cur < wanted) {
        const rlim_t former = limit.rlim_cur;
        limit.rlim_cur = wanted;
        if (setrlimit(RLIMIT_NOFILE, &limit) != 0)
            engine::log::Warning("The open-file limit could not be raised from {} to {}: {}", former, wanted,
                                 std::strerror(errno));
    }
    return OpenFileLimit();
}

// Divides the files left after the host's own 256 in order: storage first, then the backend's
// connections, then connections that are only refused. Each step takes from what the earlier ones
// left, and a last step shrinks all six bounds when their minimums add up to more than there is.
ConnectionBounds ConnectionBoundsFor(std::size_t openFileLimit) {
    constexpr std::size_t kLeast = 16;
    constexpr std::size_t kMostRefusing = 4096;
    const http::Limits usual;
    const std::size_t free = openFileLimit > kKeptFiles ? openFileLimit - kKeptFiles : 0;
    // Storage gets an eighth: a limit of 1024 leaves 768 free and gives 96. From 16384 free files
    // on it stays at 2048.
    const std::size_t storage = std::clamp<std::size_t>(free / 8, kLeast, 2048);
    // The sizes are unsigned, so a plain subtraction would wrap to a huge number when more is
    // spent than free.
    const auto left = [&](std::size_t spent) { return free > spent ? free - spent : 0; };
    // Both servers' usual refusals are set aside first, so that a full backend still has files
    // with which to turn clients away.
    const std::size_t backend =
        std::clamp<std::size_t>(left(storage + 2 * usual.maxRefusing), kLeast, usual.maxConnections);
    const std::size_t storageRefusing = usual.maxRefusing + usual.maxDraining;
    // Whatever is still left goes to refusals, up to 4096, of which 3072 are then ordinary
    // refusals and 1024 draining ones. `std::clamp` needs its lower bound not above its upper, so
    // the usual `maxRefusing` has to stay within 4096.
    const std::size_t refusing =
        std::clamp(left(storage + storageRefusing + backend), usual.maxRefusing, kMostRefusing);
    // A quarter of the backend's refusals are those beyond its bound that are told at once and let close.
    ConnectionBounds bounds{.backend = backend,
                            .backendRefusing = refusing - refusing / 4,
                            .backendDraining = refusing / 4,
                            .storage = storage,
                            .storageRefusing = usual.maxRefusing,
                            .storageDraining = usual.maxDraining};
    // Under a limit too low for the least of each, each takes its share of what is free, and one file at least.
    const auto each = {&bounds.backend, &bounds.backendRefusing, &bounds.backendDraining,
                       &bounds.storage, &bounds.storageRefusing, &bounds.storageDraining};
    std::size_t total = 0;
    for (const std::size_t* bound : each) total += *bound;
    if (total > free) {
        // With 300 files free and a total of 600, a bound of 96 becomes 96 * 300 / 600 = 48.
        // Multiplying first matters, since free / total alone would be 0 in whole numbers. The
        // minimum of one can push the sum above `free` when hardly any files are left.
        for (std::size_t* bound : each) *bound = std::max<std::size_t>(1, *bound * free / total);
    }
    return bounds;
}

// Compares the text and resolves nothing. Any other spelling of a local address counts as open,
// which makes the host use TLS.
bool IsLoopback(const std::string& address) {
    const std::string host = HostOf(address);
    return host == "localhost" || host.starts_with("127.");
}

// A missing file is first written with the defaults and then read like any other, so both cases go
// through the same checks. A key that the file lacks keeps its default.
BackendHost::Settings BackendHost::SettingsOf(const fs::path& settingsFile) {
    Settings settings;
    if (!fs::exists(settingsFile)) {
        // Doubled braces are fmt's way of writing one literal brace. "ConnectionsPerAddress" and
        // "Marshals" are read below but not written into a new file.
        engine::storage::WriteFile(settingsFile, fmt::format("{{\n  \"AdminAPIToken\": \"\",\n"
                                                             "  \"RequestsPerSecondPerAddress\": {},\n"
                                                             "  \"RequestBurstPerAddress\": {},\n"
                                                             "  \"MaxMatches\": {},\n"
                                                             "  \"EsportMatchWaitSeconds\": {}\n}}\n",
                                                             settings.addressRate, settings.addressBurst,
                                                             settings.maxMatches, settings.esportMatchWaitSeconds));
    }
    const engine::Json read = engine::Json::Parse(engine::storage::ReadFile(settingsFile));
    // Always throws, so the code after a failed check may rely on the type that was checked.
    const auto fail = [&](std::string_view key, std::string_view kind) {
        throw engine::DataError(fmt::format("{}: \"{}\" is {}", settingsFile.string(), key, kind));
    };
    if (const engine::Json* token = read.Find("AdminAPIToken")) {
        if (!token->isString()) fail("AdminAPIToken", "a text");
        settings.adminToken = token->AsString();
    }
    // The pairs hold pointers into `settings`, so one loop checks and fills all five numbers; each
    // of them has to be a double.
    for (const auto& [key, value] :
         {std::pair("RequestsPerSecondPerAddress", &settings.addressRate),
          std::pair("RequestBurstPerAddress", &settings.addressBurst), std::pair("MaxMatches", &settings.maxMatches),
          std::pair("ConnectionsPerAddress", &settings.connectionsPerAddress),
          std::pair("EsportMatchWaitSeconds", &settings.esportMatchWaitSeconds)}) {
        const engine::Json* given = read.Find(key);
        if (!given) continue;
        // The minimum of 1 also keeps the later conversions to whole numbers from giving 0: 0.5 is
        // refused, and 1.9 becomes 1.
        if (!given->isNumber() || given->AsDouble() < 1.0) fail(key, "a number of at least 1");
        *value = given->AsDouble();
    }
    // Hosts before this one wrote 20 and 40 into a new file, which a room of players behind one address soon meets.
    const Settings defaults;
    // Both numbers have to match exactly; 21 and 40 are kept. Only the values in memory change, so
    // the file goes on being recognised at each start.
    if (settings.addressRate == 20.0 && settings.addressBurst == 40.0) {
        settings.hasFormerAddressLimits = true;
        settings.addressRate = defaults.addressRate;
        settings.addressBurst = defaults.addressBurst;
    }
    if (const engine::Json* marshals = read.Find("Marshals")) {
        if (!marshals->isArray()) fail("Marshals", "a list");
        for (const engine::Json& marshal : marshals->items()) {
            const engine::Json* name = marshal.Find("Name");
            const engine::Json* hash = marshal.Find("PasswordHash");
            // Only the hash's prefix is looked at, which catches a plain password put in its place
            // but not a damaged hash.
            if (!name || !name->isString() || !hash || !hash->isString() || !hash->AsString().starts_with("$argon2id$"))
                fail("Marshals", "a list of {\"Name\", \"PasswordHash\"} with Argon2id hashes");
            settings.marshals.push_back({name->AsString(), hash->AsString()});
        }
    }
    return settings;
}

BackendHost::BackendHost(BackendHostOptions options) : _settingsFile(options.dataFolder / "settings.json") {
    fs::create_directories(options.dataFolder);
    // One open address is enough to put both servers on TLS.
    const bool isOpen = !IsLoopback(options.backendAddress) || !IsLoopback(options.storageAddress);
    if (isOpen && !options.tls) {
        // A mistyped address must fail before it costs the clients the certificate that they were given.
        http::CheckCanListen(options.backendAddress);
        http::CheckCanListen(options.storageAddress);
        options.tls = http::EnsureCertificate(options.dataFolder / "keys",
                                              {HostOf(options.backendAddress), HostOf(options.storageAddress)});
    }
    // Stays empty when both addresses are loopback, even if the caller gave certificate files;
    // both servers then speak plain HTTP.
    std::optional<http::TlsFiles> tls;
    if (isOpen) {
        tls = options.tls;
        _certificate = tls->certificate;
    }

    const Settings settings = SettingsOf(_settingsFile);
    if (settings.hasFormerAddressLimits) {
        engine::log::Warning(
            "{} holds the former limits of 20 requests a second and 40 at once for each address; using "
            "{} and {}, which a room of players behind one address never meets. Any other values are kept as they "
            "stand: for a lower limit, write one (21 and 40, say)",
            _settingsFile.string(), settings.addressRate, settings.addressBurst);
    }
    // Drops any fraction, so 2.9 allows 2 rooms. It has to be set before `options.matchmaking` is
    // moved into the backend below.
    options.matchmaking.maxRooms = int(settings.maxMatches);
    // The moved members of `options` must not be used after this. The data folder and the
    // addresses are needed further down, so they are not moved.
    _backend = std::make_unique<Backend>(
        BackendOptions{.dataFolder = options.dataFolder,
                       .adminToken = settings.adminToken,
                       .configuration = std::move(options.configuration),
                       .startingResources = std::move(options.startingResources),
                       .loadout = std::move(options.loadout),
                       .addressRate = settings.addressRate,
                       .addressBurst = settings.addressBurst,
                       .matchRules = std::move(options.matchRules),
                       .matchmaking = std::move(options.matchmaking),
                       .marshals = settings.marshals,
                       .esportMatchWait = std::chrono::seconds(std::int64_t(settings.esportMatchWaitSeconds)),
                       .pollHold = options.pollHold});
    _storage = std::make_unique<PublicStorage>(options.dataFolder / "public", options.publicDefaults);
    // One thread each: the backend is not thread-safe, and a thread serves thousands of connections.
    const ConnectionBounds bounds = ConnectionBoundsFor(OpenFileLimit());
    _connectionBound = bounds.backend;
    // The handler holds a plain pointer to the backend, so the backend has to outlive this server;
    // the destructor sees to that. The storage server below depends on its service in the same
    // way.
    _backendServer = std::make_unique<http::Server>(
        http::ServerOptions{.address = options.backendAddress,
                            .limits = {.maxConnections = bounds.backend,
                                       .maxConnectionsPerAddress = std::size_t(settings.connectionsPerAddress),
                                       .maxRefusing = bounds.backendRefusing,
                                       .maxDraining = bounds.backendDraining},
                            .tls = tls},
        [backend = _backend.get()](const http::Request& request) { return backend->Handle(request); });
    // Sets no bound per address, so the default of the server's limits applies here.
    _storageServer = std::make_unique<http::Server>(
        http::ServerOptions{.address = options.storageAddress,
                            .limits = {.maxConnections = bounds.storage,
                                       .maxRefusing = bounds.storageRefusing,
                                       .maxDraining = bounds.storageDraining},
                            .tls = tls},
        [storage = _storage.get()](const http::Request& request) { return storage->Handle(request); });
    // Started last, when all that it uses exists. The pause comes on top of the tick's own time,
    // so there are at most about 20 ticks a second, and a stop request is noticed after the
    // current tick and pause.
    _ticker = std::jthread([backend = _backend.get()](const std::stop_token& stop) {
        while (!stop.stop_requested()) {
            backend->Tick();
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
    });
}

BackendHost::~BackendHost() {
    // The servers first, so that no request reaches what they serve once it has gone.
    _ticker = {};
    _backendServer.reset();
    _storageServer.reset();
}

// Ends in a slash, unlike `storageUrl`, so paths are appended to the two differently.
std::string BackendHost::backendUrl() const {
    return fmt::format("{}://{}/", _backendServer->isTls() ? "https" : "http", _backendServer->address());
}

std::string BackendHost::storageUrl() const {
    return fmt::format("{}://{}", _storageServer->isTls() ? "https" : "http", _storageServer->address());
}

const fs::path& BackendHost::outboxFolder() const { return _backend->outboxFolder(); }
const fs::path& BackendHost::publicFolder() const { return _storage->folder(); }

}  // namespace kestrelfall::backend
