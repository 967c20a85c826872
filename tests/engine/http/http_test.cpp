#include "engine/http/http.h"

#include <httplib.h>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <climits>
#include <future>
#include <mutex>
#include <thread>
#include <tuple>
#include <utility>
#include <vector>

#include "engine/core/clock.h"
#include "engine/http/carrier.h"
#include "engine/scene/engine.h"
#include "support/test_world.h"
#include "support/wait.h"

namespace engine::http {
namespace {

using testing::HasSubstr;

// What a frame's input handlers do before the completions are handed out, such as a button that sends.
std::function<void()> duringInput;
const FrameSystem input(Phase::DeviceInput, [] {
    if (duringInput) std::exchange(duringInput, nullptr)();
});

/// The method of the next request on a connection, or none once it has ended. The requests that the tests send have
/// no body.
std::string ReadRequest(int peer) {
    std::string read;
    char chunk[512];
    while (read.find("\r\n\r\n") == std::string::npos) {
        const ssize_t count = recv(peer, chunk, sizeof chunk, 0);
        if (count <= 0) return {};
        read.append(chunk, static_cast<std::size_t>(count));
    }
    return read.substr(0, read.find(' '));
}

/// A socket that listens on the loopback at a port of the system's choice, and that port.
std::pair<int, int> ListenOnLoopback() {
    const int listener = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{.sin_family = AF_INET, .sin_port = 0, .sin_addr = {htonl(INADDR_LOOPBACK)}};
    bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address);
    listen(listener, 4);
    socklen_t size = sizeof address;
    getsockname(listener, reinterpret_cast<sockaddr*>(&address), &size);
    return {listener, ntohs(address.sin_port)};
}

/// A server that answers `answers` requests on each connection, one at a time, with the connection's number, and keeps
/// it open meanwhile. After those it closes the connection at once, or reads one more request and closes it unanswered.
class TerseServer {
public:
    TerseServer(int answers, bool isDroppingNext) : _answers(answers), _isDroppingNext(isDroppingNext) {
        int port = 0;
        std::tie(_listener, port) = ListenOnLoopback();
        url = fmt::format("http://127.0.0.1:{}/", port);
        _thread = std::jthread([this] { Serve(); });
    }
    ~TerseServer() {
        _isStopping = true;
        shutdown(_listener, SHUT_RDWR);
        shutdown(_peer, SHUT_RDWR);  // The client may keep it open.
        _thread.join();
        close(_listener);
    }

    std::string url;
    std::atomic<int> requests = 0;
    std::atomic<int> connections = 0;

private:
    void Serve() {
        for (int peer; (peer = accept(_listener, nullptr, nullptr)) >= 0; close(_peer.exchange(-1))) {
            _peer = peer;
            const int number = ++connections;
            for (int answered = 0; !_isStopping && !ReadRequest(peer).empty();) {
                ++requests;
                if (answered == _answers) break;
                const std::string answer = fmt::format("HTTP/1.1 200 OK\r\nContent-Length: 1\r\n\r\n{}", number);
                send(peer, answer.data(), answer.size(), MSG_NOSIGNAL);
                if (++answered == _answers && !_isDroppingNext) break;
            }
        }
    }

    const int _answers;
    const bool _isDroppingNext;
    int _listener = -1;
    std::atomic<int> _peer = -1;
    std::atomic<bool> _isStopping = false;
    std::jthread _thread;
};

/// A server that serves its connections side by side. It holds back the answers to the first two GETs until both have
/// come, so that a client opens two connections and may keep both, and it closes the connection on which the first
/// POST comes without answering it.
class PairServer {
public:
    PairServer() {
        int port = 0;
        std::tie(_listener, port) = ListenOnLoopback();
        authority = fmt::format("127.0.0.1:{}", port);
        _thread = std::jthread([this] {
            for (int peer; (peer = accept(_listener, nullptr, nullptr)) >= 0;) {
                const std::lock_guard lock(_mutex);
                _peers.push_back(peer);
                _serving.emplace_back([this, peer] { Serve(peer); });
            }
        });
    }
    ~PairServer() {
        shutdown(_listener, SHUT_RDWR);
        _thread.join();
        for (const int peer : _peers) shutdown(peer, SHUT_RDWR);  // The client may keep them open.
        _serving.clear();
        for (const int peer : _peers) close(peer);
        close(_listener);
    }

    std::string authority;  ///< HOST:PORT.
    std::atomic<int> connections = 0;
    std::atomic<int> posts = 0;

private:
    void Serve(int peer) {
        const int number = ++connections;
        for (std::string method; !(method = ReadRequest(peer)).empty();) {
            if (method == "POST" && ++posts == 1) return (void)shutdown(peer, SHUT_RDWR);
            if (method == "GET" && ++_gets <= 2) {
                for (int waited = 0; _gets < 2 && waited < 5000; ++waited) {
                    std::this_thread::sleep_for(std::chrono::milliseconds(1));
                }
            }
            const std::string answer = fmt::format("HTTP/1.1 200 OK\r\nContent-Length: 1\r\n\r\n{}", number);
            send(peer, answer.data(), answer.size(), MSG_NOSIGNAL);
        }
    }

    int _listener = -1;
    std::atomic<int> _gets = 0;
    std::mutex _mutex;
    std::vector<int> _peers;  ///< Taken by the accepting thread until it has ended.
    std::vector<std::jthread> _serving;
    std::jthread _thread;
};

/// Each test runs with libcurl, which this program links, and with the plain carrier of the programs that do not.
class HttpTest : public support::WorldTest, public testing::WithParamInterface<bool> {
protected:
    HttpTest() {
        if (isPlain()) _linked = UseCarrier(&MakePlainCarrier);
        const auto echo = [](const httplib::Request& request, httplib::Response& response) {
            response.status = 418;
            response.body = fmt::format("{}|{}|{}|{}", request.method, request.get_header_value("Content-Type"),
                                        request.get_header_value("Authorization"), request.body);
        };
        _server.Get("/echo", echo).Post("/echo", echo).Put("/echo", echo);
        _server.Get("/slow", [this](const httplib::Request&, httplib::Response& response) {
            _released.wait();
            response.body = "at last";
        });
        _server.set_keep_alive_max_count(1);
        url = fmt::format("http://127.0.0.1:{}", _server.bind_to_any_port("127.0.0.1"));
        _thread = std::jthread([this] { _server.listen_after_bind(); });
        EXPECT_TRUE(support::WaitFor([this] { return _server.is_running(); }, [] {}));
    }

    ~HttpTest() override {
        Release();
        _server.stop();
        if (_linked) UseCarrier(_linked);
    }

    static bool isPlain() { return GetParam(); }

    void Release() { _release = {}; }

    Response Await(const Call& call) {
        EXPECT_TRUE(support::WaitFor([&] { return !call.isPending(); }, [&] { world.Step(); }));
        return call.response();
    }

    std::string url;

private:
    MakeCarrier _linked = nullptr;
    std::promise<void> _release;
    std::shared_future<void> _released = _release.get_future();
    httplib::Server _server;
    std::jthread _thread;
};

TEST_P(HttpTest, CarriesMethodHeadersAndBodyAndGivesBackAnyStatus) {
    const Field fields[] = {{"room name", "a&b=é"}, {"empty", ""}};
    const std::pair<Request, std::string> cases[] = {
        {{.url = url + "/echo", .headers = {{"Authorization", "Bearer x"}}}, "GET||Bearer x|"},
        {Request::PostForm(url + "/echo", fields),
         "POST|application/x-www-form-urlencoded||room%20name=a%26b%3D%C3%A9&empty="},
        {Request::PostJson(url + "/echo", std::string(100'000, '1')),
         "POST|application/json||" + std::string(100'000, '1')},
        {{"PUT", url + "/echo", {{"Content-Type", "x"}}}, "PUT|x||"},
        {{.url = "http://localhost:" + url.substr(url.rfind(':') + 1) + "/echo"}, "GET|||"},  // Looked up.
    };
    for (const auto& [request, echoed] : cases) {
        const Response response = Await(Send(request));
        EXPECT_EQ(response.status, 418);
        EXPECT_EQ(response.body, echoed);
        EXPECT_EQ(response.serverAddress, "127.0.0.1");
    }
}

TEST_P(HttpTest, ASlowAnswerHoldsUpNeitherFramesNorOtherRequests) {
    std::thread::id completedOn;
    const Call slow =
        Send({.url = url + "/slow"}, nullptr, [&](const Response&) { completedOn = std::this_thread::get_id(); });
    EXPECT_EQ(Await(Send({.url = url + "/echo"})).status, 418);
    EXPECT_TRUE(slow.isPending());

    Release();
    EXPECT_EQ(Await(slow).body, "at last");
    EXPECT_EQ(completedOn, std::this_thread::get_id());
}

TEST_P(HttpTest, AFailureIsStatusZeroWithATextInALaterFrame) {
    const std::pair<Request, std::string> cases[] = {
        {{.url = "http://127.0.0.1:1/"}, "connect"},
        {{.url = url + "/slow", .timeout = 0.05f}, "timed out"},
        {{.url = "file:///etc/passwd"}, "not supported"},
        {{.url = "http://user@127.0.0.1:1/"}, isPlain() ? "not supported" : "connect"},
        {{.url = url + "/echo", .headers = {{"Authorization", "secret\r\nHost: elsewhere"}}}, "control character"},
    };
    for (const auto& [request, cause] : cases) {
        const Call call = Send(request);
        EXPECT_TRUE(call.isPending());
        const Response response = Await(call);
        EXPECT_EQ(response.status, 0);
        EXPECT_THAT(response.error, testing::AllOf(HasSubstr(cause), testing::Not(HasSubstr("secret"))));
    }
}

TEST_P(HttpTest, ARequestSentEarlyInAFrameCompletesInALaterOneEvenWhenItFailsAtOnce) {
    Call call;
    int completedIn = -1;
    duringInput = [&] {
        call = Send({.url = url + "/echo", .headers = {{"Authorization", "a\nb"}}}, nullptr,
                    [&](const Response&) { completedIn = Clock::frame(); });
    };
    world.Step();
    const int sentIn = Clock::frame();
    EXPECT_TRUE(call.isPending());
    EXPECT_EQ(Await(call).status, 0);
    EXPECT_GT(completedIn, sentIn);
}

TEST_P(HttpTest, NoCallbackOutlivesItsOwnerItsCancellationOrTheEngine) {
    const auto fail = [](const Response&) { ADD_FAILURE(); };
    Send({.url = url + "/echo"}, nullptr, fail).Cancel();
    Call orphan;
    {
        const Tracked owner;
        orphan = Send({.url = url + "/echo"}, &owner, fail);
    }
    EXPECT_EQ(Await(orphan).status, 418);
    struct Gone : Tracked {
        Gone() { Expire(); }
    } const gone;
    EXPECT_EQ(Await(Send({.url = url + "/echo"}, &gone, fail)).status, 418);

    Send({.url = url + "/slow"}, nullptr, fail);
    world.Restart();
    Release();
    EXPECT_EQ(Await(Send({.url = url + "/echo"})).status, 418);
}

// The next request to a peer goes on the connection that the last answer left open. One that the peer has closed in
// the meantime is replaced, but a request that the peer may have carried out is sent again only if that does no harm.
TEST_P(HttpTest, AConnectionIsKeptForTheNextRequestAndARequestIsRepeatedOnlyWhereThatIsHarmless) {
    struct Case {
        int answers;
        bool isDroppingNext;
        std::string method;
        int status, connections, requests;
    };
    const Case cases[] = {
        {INT_MAX, false, "GET", 200, 1, 3},  // Kept throughout.
        {1, false, "POST", 200, 3, 3},       // Closed while it sat unused, so the request had not gone out.
        {1, true, "PUT", 200, 3, 5},         // Closed as the request went out, which is then sent anew.
        {1, true, "POST", 0, 1, 2},          // The same, but the peer may have acted on it.
    };
    for (const auto& [answers, isDroppingNext, method, status, connections, requests] : cases) {
        SCOPED_TRACE(method + (isDroppingNext ? " dropped" : ""));
        const TerseServer server(answers, isDroppingNext);
        EXPECT_EQ(Await(Send({method, server.url})).body, "1");
        Response last = Await(Send({method, server.url}));
        if (status == 200) last = Await(Send({method, server.url}));
        EXPECT_EQ(last.status, status) << last.error;
        if (status == 200) EXPECT_EQ(last.body, std::to_string(connections));
        EXPECT_EQ(server.connections, connections);
        EXPECT_EQ(server.requests, requests);
    }
}

// A kept connection that the peer closes as a request goes out does not let a request that it may have carried out go
// again on another connection that was kept for the same peer.
TEST_P(HttpTest, ARequestThatMayNotBeRepeatedGoesOnNoOtherKeptConnectionEither) {
    const PairServer server;
    const std::string url = "http://" + server.authority + "/";
    const Call first = Send({.url = url});
    const Call second = Send({.url = url});
    EXPECT_EQ(Await(first).status, 200);
    EXPECT_EQ(Await(second).status, 200);
    ASSERT_EQ(server.connections, 2);

    const Response dropped = Await(Send({"POST", url}));
    EXPECT_EQ(dropped.status, 0);
    EXPECT_THAT(dropped.error, HasSubstr(server.authority));
    EXPECT_EQ(server.posts, 1);
}

// An IPv6 address is written in brackets wherever a port follows it, and so in the Host header too.
TEST_P(HttpTest, AnIPv6AddressIsReachedAndNamedInBrackets) {
    httplib::Server server;
    server.Get("/", [](const httplib::Request& request, httplib::Response& response) {
        response.body = request.get_header_value("Host");
    });
    server.set_keep_alive_max_count(1);
    const int port = server.bind_to_any_port("::1");
    ASSERT_GT(port, 0) << "The loopback has no IPv6 address";
    const std::jthread thread([&] { server.listen_after_bind(); });
    const Response response = Await(Send({.url = fmt::format("http://[::1]:{}/", port)}));
    server.stop();
    EXPECT_EQ(response.body, fmt::format("[::1]:{}", port));
    EXPECT_EQ(response.serverAddress, "::1");

    if (isPlain()) {
        const Response refused = Await(Send({.url = "http://[::1]:1/"}));
        EXPECT_THAT(refused.error, HasSubstr("[::1]:1:"));
    }
}

TEST_P(HttpTest, ACertificateThatNobodyVouchesForIsRefusedInWords) {
    if (isPlain()) {
        const Response response = Await(Send({.url = "https://localhost:1/"}));
        EXPECT_EQ(response.status, 0);
        EXPECT_THAT(response.error, HasSubstr("HTTPS is not supported"));
        return;
    }
    const std::unique_ptr<EVP_PKEY, void (*)(EVP_PKEY*)> key(EVP_EC_gen("P-256"), EVP_PKEY_free);
    const std::unique_ptr<X509, void (*)(X509*)> certificate(X509_new(), X509_free);
    X509_gmtime_adj(X509_getm_notBefore(certificate.get()), -60);
    X509_gmtime_adj(X509_getm_notAfter(certificate.get()), 3600);
    X509_NAME* name = X509_get_subject_name(certificate.get());
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("localhost"), -1, -1,
                               0);
    X509_set_issuer_name(certificate.get(), name);
    X509_set_pubkey(certificate.get(), key.get());
    X509_sign(certificate.get(), key.get(), EVP_sha256());

    httplib::SSLServer impostor(certificate.get(), key.get());
    const int port = impostor.bind_to_any_port("127.0.0.1");
    const std::jthread thread([&] { impostor.listen_after_bind(); });
    const std::string address = fmt::format("https://localhost:{}/", port);
    const std::pair<Request, std::string> cases[] = {
        {{.url = address}, "The server's certificate is not trusted (SSL certificate problem: self-signed"},
        {{.url = address, .trustedCertificates = "/nowhere/server.pem"},
         "The file of trusted certificates cannot be read"},
    };
    for (const auto& [request, cause] : cases) {
        const Response response = Await(Send(request));
        EXPECT_EQ(response.status, 0);
        EXPECT_THAT(response.error, HasSubstr(cause));
    }
    impostor.stop();
}

INSTANTIATE_TEST_SUITE_P(Carriers, HttpTest, testing::Bool(),
                         [](const auto& info) { return info.param ? "Plain" : "Curl"; });

}  // namespace
}  // namespace engine::http
