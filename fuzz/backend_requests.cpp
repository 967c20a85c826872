// Hands arbitrary requests to the backend, as a stranger could send them: any path, verb, ticket and body. Every reply
// must be the envelope or a reply of the path, and the backend must go on answering. An input is a byte that picks the
// path (or, past the list, a path on the first line), a byte of flags, and the body. The seeds beside this file hold
// every whole-number field at the edges of its range and of 64 bits, and its dictionary the fields and those numbers.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>

#include "backendschema/endpoints.h"
#include "engine/core/json.h"
#include "engine/core/log.h"
#include "hosting/backend/backend.h"

namespace kestrelfall {
namespace {

struct World {
    World() {
        engine::log::SetPrintedLevel(engine::log::Level::Off);
        std::filesystem::remove_all(folder);
        // Without bounds on the rate: thousands of inputs a second would otherwise meet only the limiters, whose
        // refusals the unit tests hold.
        constexpr double kUnbounded = 1e12;
        backend = std::make_unique<backend::Backend>(backend::BackendOptions{
            .dataFolder = folder,
            .adminToken = "fuzz-admin-token",
            .now = [] { return 1; },
            .addressRate = kUnbounded,
            .addressBurst = kUnbounded,
            .requestLimits = {kUnbounded, kUnbounded, kUnbounded, kUnbounded, kUnbounded, kUnbounded}});
        const http::Response reply = backend->Handle({.method = "POST",
                                                      .path = "/" + std::string(api::kLoginWithCustomId.path),
                                                      .body = R"({"CustomId":"fuzz","CreateAccount":true})"});
        ticket = engine::Json::Parse(reply.body)["SessionTicket"].AsString();
    }
    ~World() { std::filesystem::remove_all(folder); }

    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("fuzz_backend_" + std::to_string(getpid()));
    std::unique_ptr<backend::Backend> backend;
    std::string ticket;
};

}  // namespace
}  // namespace kestrelfall

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace kestrelfall;
    static World world;
    if (size < 2) return 0;
    const std::uint8_t choice = data[0], flags = data[1];
    std::string_view rest(reinterpret_cast<const char*>(data + 2), size - 2);

    http::Request request;
    request.method = flags & 1 ? "GET" : "POST";
    request.peer = "10.0.0." + std::to_string(flags >> 4);
    if (choice < std::size(api::kEndpoints)) {
        request.path = "/" + std::string(api::kEndpoints[choice]->path);
    } else {
        const std::size_t end = std::min(rest.find('\n'), rest.size());
        request.path = "/" + std::string(rest.substr(0, end));
        rest.remove_prefix(std::min(end + 1, rest.size()));
    }
    if (flags & 2) request.headers.emplace_back("Authorization", "Bearer " + world.ticket);
    if (flags & 4) request.headers.emplace_back("Email", "fuzz@example.org");
    request.body = std::string(rest);

    const http::Response reply = world.backend->Handle(request);
    if (reply.status >= 400 && reply.contentType == "application/json") {
        const engine::Json envelope = engine::Json::Parse(reply.body);
        if (!envelope["errorCode"].isNumber() || !envelope["errorMessage"].isString()) std::abort();
    }
    if (reply.status >= 500 && reply.status != 507) std::abort();  // No input may break the host.
    return 0;
}
