#include "engine/http/http.h"

#include <curl/curl.h>
#include <fmt/core.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <mutex>
#include <thread>
#include <utility>

#include "engine/core/clock.h"
#include "engine/core/global.h"
#include "engine/scene/engine.h"

namespace engine::http {

struct Call::Transfer {
    // The main thread's.
    Handle owner;
    std::function<void(const Response&)> onDone;
    Response response;
    bool isPending = true;
    int sentFrame = 0;  ///< It completes in a later one, however soon the answer comes.

    /// What the two threads share. The worker has `answer` until it sets `isAnswered`.
    struct Job {
        Request request;
        Response answer;
        std::atomic<bool> isAnswered = false;
        std::atomic<bool> isCancelled = false;
    };
    std::shared_ptr<Job> job = std::make_shared<Job>();
};

namespace {

using Job = Call::Transfer::Job;

constexpr std::size_t kMaxBodyBytes = 16 * 1024 * 1024;
constexpr int kIdleWaitMs = 10'000;

bool HasControlCharacter(std::string_view text) {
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
        if (HasControlCharacter(value)) return fmt::format("The header {} has a control character in its value", name);
    }
    return {};
}

bool IsForThisMachine(std::string_view url) {
    return url.find("://localhost") == url.find("://") || url.find("://127.") == url.find("://");
}

/// One request in libcurl's hands.
class Exchange {
public:
    Exchange(CURLM* multi, std::shared_ptr<Job> job) : _multi(multi), _job(std::move(job)) {
        const Request& request = _job->request;
        AddHeader("Expect:");
        for (const auto& [name, value] : request.headers) AddHeader(value.empty() ? name + ";" : name + ": " + value);

        Set(CURLOPT_URL, request.url.c_str());
        Set(CURLOPT_PROTOCOLS_STR, "http,https");
        Set(CURLOPT_CUSTOMREQUEST, request.method.c_str());
        Set(CURLOPT_HTTPHEADER, _headers.get());
        if (request.method != "GET") {
            Set(CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.body.size()));
            Set(CURLOPT_POSTFIELDS, request.body.data());
        }
        if (IsForThisMachine(request.url)) Set(CURLOPT_NOPROXY, "localhost,127.0.0.0/8");
        if (!request.trustedCertificates.empty()) Set(CURLOPT_CAINFO, request.trustedCertificates.c_str());
        Set(CURLOPT_TIMEOUT_MS, std::max(1L, std::lround(request.timeout * 1000.0f)));
        Set(CURLOPT_NOSIGNAL, 1L);
        Set(CURLOPT_ERRORBUFFER, _error.data());
        Set(CURLOPT_WRITEFUNCTION, &Append);
        Set(CURLOPT_WRITEDATA, &_job->answer.body);
        curl_multi_add_handle(_multi, _easy.get());
    }
    Exchange(const Exchange&) = delete;
    ~Exchange() { curl_multi_remove_handle(_multi, _easy.get()); }

    CURL* handle() const { return _easy.get(); }
    bool isOver() const { return _job->isAnswered || _job->isCancelled; }

    void Finish(CURLcode code) {
        Response& answer = _job->answer;
        if (code == CURLE_OK) {
            long status = 0;
            const char* address = nullptr;
            curl_easy_getinfo(handle(), CURLINFO_RESPONSE_CODE, &status);
            curl_easy_getinfo(handle(), CURLINFO_PRIMARY_IP, &address);
            answer.status = static_cast<int>(status);
            answer.serverAddress = address ? address : "";
        } else {
            answer = {.error = _error.front() != '\0' ? _error.data() : curl_easy_strerror(code)};
        }
        _job->isAnswered = true;
    }

private:
    static std::size_t Append(char* data, std::size_t, std::size_t size, void* body) {
        auto& text = *static_cast<std::string*>(body);
        if (text.size() + size > kMaxBodyBytes) return 0;
        text.append(data, size);
        return size;
    }

    void Set(CURLoption option, auto value) { curl_easy_setopt(handle(), option, value); }
    void AddHeader(const std::string& line) { _headers.reset(curl_slist_append(_headers.release(), line.c_str())); }

    CURLM* _multi;
    std::shared_ptr<Job> _job;
    std::array<char, CURL_ERROR_SIZE> _error{};
    std::unique_ptr<curl_slist, void (*)(curl_slist*)> _headers{nullptr, curl_slist_free_all};
    std::unique_ptr<CURL, void (*)(CURL*)> _easy{curl_easy_init(), curl_easy_cleanup};
};

/// The thread that makes every call to libcurl but the one that wakes it.
class Worker {
public:
    Worker() : _thread([this](const std::stop_token& stop) { Run(stop); }) {}

    void Add(std::shared_ptr<Job> job) {
        const std::lock_guard lock(_mutex);
        _newJobs.push_back(std::move(job));
        if (_multi) curl_multi_wakeup(_multi);
    }

private:
    void Run(const std::stop_token& stop) {
        [[maybe_unused]] static const CURLcode initialized = curl_global_init(CURL_GLOBAL_DEFAULT);
        const std::unique_ptr<CURLM, CURLMcode (*)(CURLM*)> multi(curl_multi_init(), curl_multi_cleanup);
        const std::stop_callback wakeToStop(stop, [&] { curl_multi_wakeup(multi.get()); });
        std::vector<std::unique_ptr<Exchange>> exchanges;

        while (!stop.stop_requested()) {
            for (auto& job : TakeNewJobs(multi.get()))
                exchanges.push_back(std::make_unique<Exchange>(multi.get(), job));
            int count = 0;
            curl_multi_perform(multi.get(), &count);
            while (const CURLMsg* done = curl_multi_info_read(multi.get(), &count)) {
                (*std::ranges::find(exchanges, done->easy_handle, &Exchange::handle))->Finish(done->data.result);
            }
            std::erase_if(exchanges, [](const auto& exchange) { return exchange->isOver(); });
            curl_multi_poll(multi.get(), nullptr, 0, kIdleWaitMs, nullptr);
        }
    }

    std::vector<std::shared_ptr<Job>> TakeNewJobs(CURLM* multi) {
        const std::lock_guard lock(_mutex);
        _multi = multi;
        return std::exchange(_newJobs, {});
    }

    std::mutex _mutex;
    CURLM* _multi = nullptr;
    std::vector<std::shared_ptr<Job>> _newJobs;
    std::jthread _thread;  ///< Last, so that it ends first.
};

struct Service {
    std::vector<std::shared_ptr<Call::Transfer>> pending;
    Worker worker;
};
Global<Service> service;

void Complete(Call::Transfer& transfer) {
    transfer.isPending = false;
    transfer.response = std::move(transfer.job->answer);
    const auto onDone = std::exchange(transfer.onDone, nullptr);
    if (onDone && (transfer.owner || !transfer.owner.wasSet())) onDone(transfer.response);
}

// What a callback sends waits for a later frame, even if it fails at once.
const FrameSystem completions(Phase::HttpCompletions, [] {
    if (!service.peek()) return;
    auto& pending = service->pending;
    for (std::size_t index = 0, end = pending.size(); index < end; ++index) {
        Call::Transfer& transfer = *pending[index];
        if (transfer.isPending && transfer.job->isAnswered && Clock::frame() > transfer.sentFrame) Complete(transfer);
    }
    std::erase_if(pending, [](const auto& transfer) { return !transfer->isPending; });
});

}  // namespace

Request Request::PostForm(std::string url, std::span<const Field> fields) {
    std::string body;
    for (const auto& [name, value] : fields) {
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
    job.answer.error = FindFault(request);
    job.request = std::move(request);
    if (job.answer.error.empty()) {
        service->worker.Add(transfer->job);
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
            encoded += fmt::format("%{:02X}", static_cast<unsigned char>(c));
        }
    }
    return encoded;
}

}  // namespace engine::http
