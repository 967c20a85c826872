#pragma once

#include <atomic>
#include <memory>
#include <string_view>

#include "engine/http/http.h"

// What carries a request once it has been checked. A program gets the plain carrier, which speaks HTTP and nothing
// else, unless it links engine/https, which puts its own in place at start-up. So a program that never leaves the
// machine or the local network, such as the dedicated server, loads no TLS library.
namespace engine::http {

/// What the main thread and the carrier's share. The carrier has `answer` until it sets `isAnswered`.
struct Job {
    Request request;
    Response answer;
    std::atomic<bool> isAnswered = false;
    std::atomic<bool> isCancelled = false;
};

/// Works on a thread of its own; a job that it is given is answered once, even if it fails.
class Carrier {
public:
    virtual ~Carrier() = default;
    virtual void Add(std::shared_ptr<Job> job) = 0;
};

using MakeCarrier = std::unique_ptr<Carrier> (*)();

/// Before the first request of an engine. Answers the one that it replaces.
MakeCarrier UseCarrier(MakeCarrier make);
std::unique_ptr<Carrier> MakePlainCarrier();

/// Whether sending a request twice does no more than sending it once, so that it may go again on a new connection when
/// a kept one turns out to have been closed before any of the answer came.
inline bool IsIdempotent(std::string_view method) {
    return method == "GET" || method == "HEAD" || method == "PUT" || method == "DELETE" || method == "OPTIONS";
}

/// The largest body that is taken from an answer.
inline constexpr std::size_t kMaxBodyBytes = 16 * 1024 * 1024;

}  // namespace engine::http
