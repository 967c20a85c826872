#include "backendschema/endpoints.h"

namespace kestrelfall::api {
namespace {

constexpr bool IsEachPathOnce() {
    for (std::size_t i = 0; i < std::size(kEndpoints); ++i) {
        for (std::size_t j = i + 1; j < std::size(kEndpoints); ++j) {
            if (kEndpoints[i] == kEndpoints[j] || kEndpoints[i]->path == kEndpoints[j]->path) return false;
        }
    }
    return true;
}
static_assert(IsEachPathOnce(), "Two endpoints share a path, or one is listed twice");

constexpr bool IsEachBodyDeclared() {
    for (const Endpoint* endpoint : kEndpoints) {
        if (!endpoint->request.isDeclared || !endpoint->reply.isDeclared) return false;
    }
    return true;
}
static_assert(IsEachBodyDeclared(), "An endpoint's request or reply has no record: the host could not check it");

}  // namespace
}  // namespace kestrelfall::api
