#include "hosting/backend/http/router.h"

#include <algorithm>

#include "engine/core/log.h"
#include "hosting/backend/http/envelope.h"

namespace kestrelfall::http {

void Router::Add(std::string path, std::vector<std::string> methods, Handler handler) {
    _exact.insert_or_assign(std::move(path), Route{std::move(methods), std::move(handler)});
}

void Router::AddPrefix(std::string prefix, std::vector<std::string> methods, Handler handler) {
    _prefixes.emplace_back(std::move(prefix), Route{std::move(methods), std::move(handler)});
    std::ranges::stable_sort(_prefixes, std::ranges::greater(), [](const auto& entry) { return entry.first.size(); });
}

const Router::Route* Router::Find(std::string_view path) const {
    if (const auto found = _exact.find(std::string(path)); found != _exact.end()) return &found->second;
    for (const auto& [prefix, route] : _prefixes)
        if (path.starts_with(prefix)) return &route;
    return nullptr;
}

Response Router::operator()(const Request& request) const {
    try {
        const Route* route = Find(request.path);
        if (!route) return _fallback ? _fallback(request) : refusals::NotFound(request.path).ToResponse();
        if (std::ranges::find(route->methods, request.method) == route->methods.end()) {
            Response refused = refusals::MethodNotAllowed(request.method).ToResponse();
            std::string allowed;
            for (const std::string& method : route->methods) allowed += (allowed.empty() ? "" : ", ") + method;
            refused.headers.emplace_back("Allow", std::move(allowed));
            return refused;
        }
        return route->handler(request);
    } catch (const std::exception& fault) {
        // The path is the sender's, but the message is ours; neither holds a body or a header.
        engine::log::Error("{} {} failed: {}", request.method, request.path.substr(0, 200), fault.what());
        return refusals::Internal().ToResponse();
    }
}

}  // namespace kestrelfall::http
