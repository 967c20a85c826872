/*
 * Sends requests from the main thread and hands their answers back to it. `Send` checks a request,
 * lists it as pending and passes its job to the carrier, or answers the job itself when the
 * request is malformed. Once a frame, `completions` looks for jobs flagged as answered, moves
 * their answers into the transfers and runs the callbacks. `isAnswered` marks the handover: until
 * it is set, a job given to the carrier must not have its answer touched here.
 */
#include "engine/http/http.h"

#include <fmt/core.h>

#include <algorithm>
#include <utility>

#include "engine/core/clock.h"
#include "engine/core/global.h"
#include "engine/http/carrier.h"
#include "engine/scene/engine.h"

namespace engine::http {

// Shared by the pending list and every copy of the `Call`, so a request goes on when its `Call` is
// dropped.
struct Call::Transfer {
    // The main thread's.
    Handle owner;
    std::function<void(const Response&)> onDone;
    Response response;
    bool isPending = true;
    int sentFrame = 0;  ///< It completes in a later one, however soon the answer comes.

    // Held separately, so the carrier can finish with a job after a cancelled transfer has gone.
    std::shared_ptr<Job> job = std::make_shared<Job>();
};

namespace {

MakeCarrier makeCarrier = &MakePlainCarrier;

bool HasControlCharacter(std::string_view text) {
    // As a signed `char`, the bytes of UTF-8 text would be negative and count as control
    // characters.
    return std::ranges::any_of(text, [](unsigned char c) { return c < ' ' || c == 0x7f; });
}

/// Empty when it can be sent. It never quotes a header's value, which may be a secret.
std::string FindFault(const Request& request) {
    const auto isWord = [](std::string_view text) {
        return !text.empty() && !HasControlCharacter(text) && text.find_first_of(": ") == std::string_view::npos;
    };
    if (!isWord(request.method) || HasControlCharacter(request.url)) return "The method or the URL is malformed";
    for (const auto& [name, value] : request.headers) {
        if (!isWord(name)) return "A header has a malformed name";
        // A line break in a value would end the header and begin another. The name may be quoted,
        // having passed `isWord`.
        if (HasControlCharacter(value)) return fmt::format("The header {} has a control character in its value", name);
    }
    return {};
}

struct Service {
    std::vector<std::shared_ptr<Call::Transfer>> pending;
    std::unique_ptr<Carrier> carrier = makeCarrier();
};
Global<Service> service;

void Complete(Call::Transfer& transfer) {
    // Cleared before the callback runs, so that inside it the call already counts as done and
    // `Cancel` does nothing.
    transfer.isPending = false;
    transfer.response = std::move(transfer.job->answer);
    const auto onDone = std::exchange(transfer.onDone, nullptr);
    // An unset owner that was once set has gone, and its callback is dropped; one never set does
    // not hold the callback back.
    if (onDone && (transfer.owner || !transfer.owner.wasSet())) onDone(transfer.response);
}

// What a callback sends waits for a later frame, even if it fails at once.
const FrameSystem completions(Phase::HttpCompletions, [] {
    if (!service.peek()) return;
    auto& pending = service->pending;
    // Callbacks may send and so grow `pending`. The index survives a reallocation, the fixed `end`
    // leaves new requests for later, and erasing waits until the loop is over.
    for (std::size_t index = 0, end = pending.size(); index < end; ++index) {
        Call::Transfer& transfer = *pending[index];
        if (transfer.isPending && transfer.job->isAnswered && Clock::frame() > transfer.sentFrame) Complete(transfer);
    }
    std::erase_if(pending, [](const auto& transfer) { return !transfer->isPending; });
});

}  // namespace

// The maker is used when the `Service` is built, so a later change does not reach an existing
// carrier.
MakeCarrier UseCarrier(MakeCarrier make) { return std::exchange(makeCarrier, make); }

Request Request::PostForm(std::string url, std::span<const Field> fields) {
    std::string body;
    for (const auto& [name, value] : fields) {
        // Fields "a" = "1 2" and "b" = "x&y" become `a=1%202&b=x%26y`.
        body += fmt::format("{}{}={}", body.empty() ? "" : "&", UrlEncode(name), UrlEncode(value));
    }
    return {"POST", std::move(url), {{"Content-Type", "application/x-www-form-urlencoded"}}, std::move(body)};
}

Request Request::PostJson(std::string url, std::string json) {
    return {"POST", std::move(url), {{"Content-Type", "application/json"}}, std::move(json)};
}

bool Call::isPending() const { return _transfer && _transfer->isPending; }

const Response& Call::response() const {
    static const Response none;
    return _transfer ? _transfer->response : none;
}

void Call::Cancel() const {
    if (!isPending()) return;
    _transfer->isPending = false;
    _transfer->onDone = nullptr;
    _transfer->job->isCancelled = true;
}

Call Send(Request request, const Tracked* owner, std::function<void(const Response&)> onDone) {
    const auto transfer = std::make_shared<Call::Transfer>();
    transfer->owner = Handle(owner);
    // A handle to what has gone is an unset one, which would let the callback outlive its owner.
    if (!owner || owner->isAlive()) transfer->onDone = std::move(onDone);
    transfer->sentFrame = Clock::frame();
    service->pending.push_back(transfer);

    Job& job = *transfer->job;
    // The check must come before the request is moved away, and both before `Add`, after which the
    // carrier's thread may read the job.
    job.answer.error = FindFault(request);
    job.request = std::move(request);
    if (job.answer.error.empty()) {
        service->carrier->Add(transfer->job);
    } else {
        job.isAnswered = true;
    }
    return Call(transfer);
}

std::string UrlEncode(std::string_view text) {
    std::string encoded;
    for (const char c : text) {
        const bool isLetter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
        if (isLetter || (c >= '0' && c <= '9') || std::string_view("-._~").find(c) != std::string_view::npos) {
            encoded += c;
        } else {
            // Works byte by byte, so "é" in UTF-8 becomes `%C3%A9`; the cast keeps such bytes from
            // being formatted as negative numbers.
            encoded += fmt::format("%{:02X}", static_cast<unsigned char>(c));
        }
    }
    return encoded;
}

}  // namespace engine::http
