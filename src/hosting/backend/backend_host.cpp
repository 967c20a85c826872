#include "hosting/backend/backend_host.h"

#include <fmt/core.h>

#include "engine/core/data_error.h"
#include "engine/core/json.h"
#include "engine/storage/files.h"
#include "hosting/backend/backend.h"
#include "hosting/backend/http/certificate.h"
#include "hosting/backend/storage/public_storage.h"

namespace kestrelfall::backend {
namespace {

namespace fs = std::filesystem;

std::string HostOf(const std::string& address) { return address.substr(0, address.rfind(':')); }

}  // namespace

bool IsLoopback(const std::string& address) {
    const std::string host = HostOf(address);
    return host == "localhost" || host.starts_with("127.");
}

std::string BackendHost::AdminTokenOf(const fs::path& settingsFile) {
    if (!fs::exists(settingsFile)) engine::storage::WriteFile(settingsFile, "{\n  \"AdminAPIToken\": \"\"\n}\n");
    const engine::Json settings = engine::Json::Parse(engine::storage::ReadFile(settingsFile));
    const engine::Json* token = settings.Find("AdminAPIToken");
    if (token && !token->isString()) throw engine::DataError(settingsFile.string() + ": \"AdminAPIToken\" is a text");
    return token ? token->AsString() : "";
}

BackendHost::BackendHost(BackendHostOptions options) : _settingsFile(options.dataFolder / "settings.json") {
    fs::create_directories(options.dataFolder);
    const bool isOpen = !IsLoopback(options.backendAddress) || !IsLoopback(options.storageAddress);
    if (isOpen && !options.tls) {
        const std::string host =
            HostOf(IsLoopback(options.backendAddress) ? options.storageAddress : options.backendAddress);
        options.tls = http::EnsureCertificate(options.dataFolder / "keys", host);
    }
    std::optional<http::TlsFiles> tls;
    if (isOpen) {
        tls = options.tls;
        _certificate = tls->certificate;
    }

    _backend = std::make_unique<Backend>(BackendOptions{.dataFolder = options.dataFolder,
                                                        .adminToken = AdminTokenOf(_settingsFile),
                                                        .configuration = std::move(options.configuration)});
    _storage = std::make_unique<PublicStorage>(options.dataFolder / "public", options.publicDefaults);
    // One thread each: the backend is not thread-safe, and a thread serves thousands of connections.
    _backendServer = std::make_unique<http::Server>(
        http::ServerOptions{.address = options.backendAddress, .tls = tls},
        [backend = _backend.get()](const http::Request& request) { return backend->Handle(request); });
    _storageServer = std::make_unique<http::Server>(
        http::ServerOptions{.address = options.storageAddress, .tls = tls},
        [storage = _storage.get()](const http::Request& request) { return storage->Handle(request); });
}

BackendHost::~BackendHost() {
    // The servers first, so that no request reaches what they serve once it has gone.
    _backendServer.reset();
    _storageServer.reset();
}

std::string BackendHost::backendUrl() const {
    return fmt::format("{}://{}/", _backendServer->isTls() ? "https" : "http", _backendServer->address());
}

std::string BackendHost::storageUrl() const {
    return fmt::format("{}://{}", _storageServer->isTls() ? "https" : "http", _storageServer->address());
}

const fs::path& BackendHost::outboxFolder() const { return _backend->outboxFolder(); }
const fs::path& BackendHost::publicFolder() const { return _storage->folder(); }

}  // namespace kestrelfall::backend
