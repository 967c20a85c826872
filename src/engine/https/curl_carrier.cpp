/*
 * Carries HTTP requests on one thread that drives a libcurl multi handle in a loop. Add puts a job
 * in a list under the mutex and wakes the thread, which takes the list, wraps each job in an
 * Exchange and lets libcurl work on all of them side by side. A finished transfer has its outcome
 * written into the job's answer, and an exchange whose job is answered or cancelled is then
 * destroyed, which takes its transfer out of the multi handle. The callbacks in Exchange run
 * inside curl_multi_perform on that same thread, so the mutex guards just the list and the pointer
 * used for waking.
 */
#include <curl/curl.h>
#include <sys/socket.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

#include <fmt/format.h>

#include "engine/http/carrier.h"

// Requests over HTTP and HTTPS through libcurl, which checks certificates against the system's or a request's own.
namespace engine::http {
namespace {

// The longest sleep of an idle loop. Socket activity, libcurl's own timers and a wakeup each end
// it sooner.
constexpr int kIdleWaitMs = 10'000;

/// What failed, in words, followed by libcurl's own account of it.
std::string Described(CURLcode code, std::string_view detail) {
    std::string_view what;
    switch (code) {
        case CURLE_PEER_FAILED_VERIFICATION: what = "The server's certificate is not trusted"; break;
        case CURLE_SSL_CACERT_BADFILE: what = "The file of trusted certificates cannot be read"; break;
        case CURLE_SSL_CONNECT_ERROR: what = "No secure connection could be made with the server"; break;
        case CURLE_COULDNT_RESOLVE_HOST: what = "The server's name is not known"; break;
        case CURLE_COULDNT_CONNECT: what = "Nothing answers at the server's address"; break;
        case CURLE_OPERATION_TIMEDOUT: what = "The server did not answer in time"; break;
        default: return std::string(detail);
    }
    return fmt::format("{} ({})", what, detail);
}

// The host has to follow the first "://". In an http address that is at position 4, so a localhost
// named later, as in a query, is found further on and does not count.
bool IsForThisMachine(std::string_view url) {
    return url.find("://localhost") == url.find("://") || url.find("://127.") == url.find("://");
}

/// One request in libcurl's hands.
class Exchange {
public:
    Exchange(CURLM* multi, std::shared_ptr<Job> job) : _multi(multi), _job(std::move(job)) {
        const Request& request = _job->request;
        // A header with nothing after the colon is taken out by libcurl, so a large body does not
        // wait for the server's consent to be sent.
        AddHeader("Expect:");
        // "name:" would remove the header in the same way; "name;" is libcurl's form for sending
        // it with an empty value.
        for (const auto& [name, value] : request.headers) AddHeader(value.empty() ? name + ";" : name + ": " + value);

        Set(CURLOPT_URL, request.url.c_str());
        Set(CURLOPT_PROTOCOLS_STR, "http,https");
        Set(CURLOPT_CUSTOMREQUEST, request.method.c_str());
        Set(CURLOPT_HTTPHEADER, _headers.get());
        if (request.method != "GET") {
            // libcurl does not copy the body, which stays alive because this exchange shares the
            // job. With the size given, the body may hold zero bytes.
            Set(CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.body.size()));
            Set(CURLOPT_POSTFIELDS, request.body.data());
        }
        // This option overrides the no_proxy environment variable, so it is left alone for
        // requests to other hosts.
        if (IsForThisMachine(request.url)) Set(CURLOPT_NOPROXY, "localhost,127.0.0.0/8");
        if (!request.trustedCertificates.empty()) Set(CURLOPT_CAINFO, request.trustedCertificates.c_str());
        // Zero would mean no limit to libcurl, so 0.0004 s, which rounds to 0 ms, becomes 1 ms.
        // The limit covers the whole transfer.
        Set(CURLOPT_TIMEOUT_MS, std::max(1L, std::lround(request.timeout * 1000.0f)));
        Set(CURLOPT_NOSIGNAL, 1L);
        Set(CURLOPT_ERRORBUFFER, _error.data());
        Set(CURLOPT_WRITEFUNCTION, &Append);
        Set(CURLOPT_WRITEDATA, &_job->answer.body);
        Set(CURLOPT_PREREQFUNCTION, &BeforeSending);
        Set(CURLOPT_PREREQDATA, this);
        Set(CURLOPT_OPENSOCKETFUNCTION, &OpenSocket);
        Set(CURLOPT_OPENSOCKETDATA, this);
        curl_multi_add_handle(_multi, _easy.get());
    }
    // libcurl holds the addresses of this object and of its error buffer, so it must stay where it
    // was made; the carrier therefore keeps exchanges behind unique_ptr.
    Exchange(const Exchange&) = delete;
    // The easy handle has to leave the multi handle before it is cleaned up, which happens when
    // the members are destroyed after this body.
    ~Exchange() { curl_multi_remove_handle(_multi, _easy.get()); }

    CURL* handle() const { return _easy.get(); }
    bool isOver() const { return _job->isAnswered || _job->isCancelled; }

    // An HTTP error status such as 404 still arrives as CURLE_OK and keeps its body. A failure
    // replaces the whole answer, so a partly received body is dropped. The job is marked as
    // answered last, when the answer is complete.
    void Finish(CURLcode code) {
        Response& answer = _job->answer;
        if (code == CURLE_OK) {
            long status = 0;
            const char* address = nullptr;
            curl_easy_getinfo(handle(), CURLINFO_RESPONSE_CODE, &status);
            curl_easy_getinfo(handle(), CURLINFO_PRIMARY_IP, &address);
            answer.status = static_cast<int>(status);
            answer.serverAddress = address ? address : "";
        } else if (_isRepeatRefused) {
            answer = {.error = fmt::format("The connection to {} closed before any answer came, and a {} is not sent "
                                           "twice",
                                           _sentTo, _job->request.method)};
        } else {
            answer = {.error = Described(code, _error.front() != '\0' ? _error.data() : curl_easy_strerror(code))};
        }
        _job->isAnswered = true;
    }

private:
    static std::size_t Append(char* data, std::size_t, std::size_t size, void* body) {
        auto& text = *static_cast<std::string*>(body);
        // Taking fewer bytes than were offered makes libcurl end the transfer with a write error.
        // A body of exactly kMaxBodyBytes still fits.
        if (text.size() + size > kMaxBodyBytes) return 0;
        text.append(data, size);
        return size;
    }

    /// libcurl sends a request again when a reused connection ends before any of the answer came, as the peer closes it
    /// while the request goes out: on another kept connection to the same peer, or on a new one. Only a request that
    /// may be carried out twice goes again. Any other opens no new connection once it has been sent, and is given up
    /// before it would go out a second time on a kept one.
    static int BeforeSending(void* self, char* peerAddress, char*, int peerPort, int) {
        auto& exchange = *static_cast<Exchange*>(self);
        // The first call finds _sentTo empty and goes on. Redirects are not followed, so a second
        // call means a repeat: a GET passes again, a POST stops here.
        if (exchange.isSentAndUnrepeatable()) {
            exchange._isRepeatRefused = true;
            return CURL_PREREQFUNC_ABORT;
        }
        const std::string_view address = peerAddress;
        // An IPv6 address has colons of its own, and the brackets set the port apart from them.
        exchange._sentTo = address.find(':') == std::string_view::npos ? fmt::format("{}:{}", address, peerPort)
                                                                       : fmt::format("[{}]:{}", address, peerPort);
        return CURL_PREREQFUNC_OK;
    }

    static curl_socket_t OpenSocket(void* self, curlsocktype, curl_sockaddr* address) {
        auto& exchange = *static_cast<Exchange*>(self);
        // Before the request has gone out, libcurl may open several sockets while it tries the
        // server's addresses, and all of those are allowed.
        if (exchange.isSentAndUnrepeatable()) {
            exchange._isRepeatRefused = true;
            return CURL_SOCKET_BAD;
        }
        return socket(address->family, address->socktype, address->protocol);
    }

    bool isSentAndUnrepeatable() const { return !_sentTo.empty() && !IsIdempotent(_job->request.method); }

    // curl_easy_setopt is variadic and converts nothing, so the value must already have the
    // option's exact type, such as 1L or curl_off_t.
    void Set(CURLoption option, auto value) { curl_easy_setopt(handle(), option, value); }
    void AddHeader(const std::string& line) { _headers.reset(curl_slist_append(_headers.release(), line.c_str())); }

    CURLM* _multi;
    std::shared_ptr<Job> _job;
    std::array<char, CURL_ERROR_SIZE> _error{};
    std::string _sentTo;  ///< The peer that the request went to, once it has gone.
    bool _isRepeatRefused = false;
    std::unique_ptr<curl_slist, void (*)(curl_slist*)> _headers{nullptr, curl_slist_free_all};
    // Declared last and so destroyed first, while the header list and the error buffer that it
    // points to still exist.
    std::unique_ptr<CURL, void (*)(CURL*)> _easy{curl_easy_init(), curl_easy_cleanup};
};

/// The thread that makes every call to libcurl but the one that wakes it.
class CurlCarrier final : public Carrier {
public:
    CurlCarrier() : _thread([this](const std::stop_token& stop) { Run(stop); }) {}

    void Add(std::shared_ptr<Job> job) override {
        const std::lock_guard lock(_mutex);
        _newJobs.push_back(std::move(job));
        // Until the thread's first TakeNewJobs there is no handle to wake, and none is needed, as
        // that call takes this job along.
        if (_multi) curl_multi_wakeup(_multi);
    }

private:
    void Run(const std::stop_token& stop) {
        [[maybe_unused]] static const CURLcode initialized = curl_global_init(CURL_GLOBAL_DEFAULT);
        // The order of these locals matters: the exchanges go first and leave the multi handle,
        // then the stop callback is withdrawn, and the handle is cleaned up last.
        const std::unique_ptr<CURLM, CURLMcode (*)(CURLM*)> multi(curl_multi_init(), curl_multi_cleanup);
        const std::stop_callback wakeToStop(stop, [&] { curl_multi_wakeup(multi.get()); });
        std::vector<std::unique_ptr<Exchange>> exchanges;

        while (!stop.stop_requested()) {
            for (auto& job : TakeNewJobs(multi.get()))
                exchanges.push_back(std::make_unique<Exchange>(multi.get(), job));
            int count = 0;
            curl_multi_perform(multi.get(), &count);
            // Each handle is sure to be found, because exchanges are erased only after all
            // messages have been read.
            while (const CURLMsg* done = curl_multi_info_read(multi.get(), &count)) {
                (*std::ranges::find(exchanges, done->easy_handle, &Exchange::handle))->Finish(done->data.result);
            }
            std::erase_if(exchanges, [](const auto& exchange) { return exchange->isOver(); });
            // A wakeup that came since the jobs were taken is remembered by libcurl and ends this
            // wait at once, so no new job is slept through.
            curl_multi_poll(multi.get(), nullptr, 0, kIdleWaitMs, nullptr);
        }
    }

    std::vector<std::shared_ptr<Job>> TakeNewJobs(CURLM* multi) {
        const std::lock_guard lock(_mutex);
        // Set under the same lock that empties the list, so a job is either taken here or added by
        // a caller that sees the handle and wakes it.
        _multi = multi;
        return std::exchange(_newJobs, {});
    }

    std::mutex _mutex;
    CURLM* _multi = nullptr;
    std::vector<std::shared_ptr<Job>> _newJobs;
    std::jthread _thread;  ///< Last, so that it ends first.
};

// The comma expression makes the call part of a constant's initialiser, so it runs during static
// initialisation.
const bool isInPlace = (UseCarrier([]() -> std::unique_ptr<Carrier> { return std::make_unique<CurlCarrier>(); }), true);

}  // namespace
}  // namespace engine::http
