#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "hosting/backend/http/message.h"

namespace kestrelfall::http {

using Handler = std::function<Response(const Request&)>;

/// Finds the handler of a request by its path, exactly or by the longest prefix that was added as one. Each service
/// adds its own paths, so a new area is a new folder that adds its routes and touches nothing else.
class Router {
public:
    /// `methods` lists the verbs that the path takes, as "GET" or "POST".
    void Add(std::string path, std::vector<std::string> methods, Handler handler);
    /// Every path that begins with `prefix`.
    void AddPrefix(std::string prefix, std::vector<std::string> methods, Handler handler);
    /// Answers what no route takes; by default the envelope with 404.
    void SetFallback(Handler handler) { _fallback = std::move(handler); }

    /// Never throws: a handler that does becomes a 500 with the envelope.
    Response operator()(const Request& request) const;

private:
    struct Route {
        std::vector<std::string> methods;
        Handler handler;
    };
    const Route* Find(std::string_view path) const;

    std::unordered_map<std::string, Route> _exact;
    std::vector<std::pair<std::string, Route>> _prefixes;  ///< Longest first.
    Handler _fallback;
};

}  // namespace kestrelfall::http
