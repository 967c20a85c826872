/*
 * Checks the HTTP server from outside, over real loopback sockets, with replies compared byte for
 * byte or as parsed JSON. Most tests start a server through the fixture, which passes requests to
 * its router, then talk to it with a raw client that can pipeline, stall or send malformed heads.
 * The handlers run on the server's thread while the test blocks in a read, so state that both
 * touch needs a lock or has to outlive the server. Later tests cover the certificate and key
 * files, the open file limits and the request helpers; some of them need no server at all.
 */
#include "hosting/backend/http/server.h"

#include <gmock/gmock.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>
#include <sys/resource.h>

#include <fmt/core.h>
#include <boost/asio/connect.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/read.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/asio/write.hpp>
#include <filesystem>
#include <mutex>
#include <thread>

#include "engine/core/data_error.h"
#include "engine/core/json.h"
#include "engine/storage/files.h"
#include "hosting/backend/backend_host.h"
#include "hosting/backend/http/certificate.h"
#include "hosting/backend/http/envelope.h"
#include "hosting/backend/http/router.h"
#include "support/test_world.h"
#include "support/wait.h"

namespace kestrelfall::http {
namespace {

namespace asio = boost::asio;
using tcp = asio::ip::tcp;
using namespace std::chrono_literals;

/// A bare client, so that a test can send what no proper client would.
class RawClient {
public:
    explicit RawClient(const std::string& address, const std::string& from = "127.0.0.1") {
        const std::size_t colon = address.find(':');
        const tcp::endpoint server(asio::ip::make_address_v4(address.substr(0, colon)),
                                   static_cast<unsigned short>(std::stoi(address.substr(colon + 1))));
        _socket.open(tcp::v4());
        // Binding has to come before connecting, or the system picks the source address itself.
        // Port 0 leaves the port to the system.
        _socket.bind(tcp::endpoint(asio::ip::make_address_v4(from), 0));
        _socket.connect(server);
    }

    void Send(std::string_view bytes) { asio::write(_socket, asio::buffer(bytes)); }

    /// One reply, read up to the end of its body; empty once the server has closed the connection.
    std::string Receive() {
        boost::system::error_code fault;
        while (true) {
            const std::size_t end = _pending.find("\r\n\r\n");
            if (end != std::string::npos) {
                // The length comes from the head alone, so text in a body that looks like a header
                // cannot mislead it.
                const std::size_t length = LengthOf(_pending.substr(0, end));
                // The 4 is the blank line's "\r\n\r\n". With the head ending at 40 and a length of
                // 5, the reply is whole at 49 bytes; with fewer, the loop reads on.
                if (_pending.size() >= end + 4 + length) {
                    std::string reply = _pending.substr(0, end + 4 + length);
                    // Only this reply is taken out. When the server answers two pipelined requests
                    // in one segment, the second stays here for the next call.
                    _pending.erase(0, reply.size());
                    return reply;
                }
            }
            std::array<char, 4096> chunk;
            const std::size_t count = _socket.read_some(asio::buffer(chunk), fault);
            // Any read fault ends up here, a reset as well as a close, and a reply cut off halfway
            // is reported as empty too.
            if (fault) return {};
            _pending.append(chunk.data(), count);
        }
    }

    /// True while the server has not ended the connection; reads nothing that is waiting.
    bool IsOpen() {
        _socket.non_blocking(true);
        char byte = 0;
        boost::system::error_code fault;
        // Peeking leaves the byte in the socket for a later Receive. Waiting data counts as open,
        // and would_block means that there is nothing to read but no end either.
        _socket.receive(asio::buffer(&byte, 1), tcp::socket::message_peek, fault);
        _socket.non_blocking(false);
        return !fault || fault == asio::error::would_block;
    }

    /// How the server ended the connection: end of file for a close, rather than a reset.
    boost::system::error_code Ending() {
        // Blocks until the server ends the connection, so call it only where that is expected.
        // Replies still waiting are read and thrown away.
        std::array<char, 4096> chunk;
        boost::system::error_code fault;
        while (!fault) _socket.read_some(asio::buffer(chunk), fault);
        return fault;
    }

    /// True when the server ends the connection within the time given.
    bool IsClosedWithin(std::chrono::milliseconds patience) {
        // Call this last on a client: it discards whatever arrives and leaves the socket
        // non-blocking, so a later Receive would come back empty as soon as nothing is waiting.
        _socket.non_blocking(true);
        const auto until = std::chrono::steady_clock::now() + patience;
        while (std::chrono::steady_clock::now() < until) {
            std::array<char, 4096> chunk;
            boost::system::error_code fault;
            _socket.read_some(asio::buffer(chunk), fault);
            // would_block only says that nothing has come yet. Any other fault counts as an end,
            // be it end of file or a reset; Ending is there to tell the two apart.
            if (fault && fault != asio::error::would_block) return true;
            std::this_thread::sleep_for(5ms);
        }
        return false;
    }

private:
    // Matches the header exactly as spelled here, 16 characters with the space, and stoul stops at
    // the line end: "Content-Length: 42\r\n" gives 42. Without the header the reply is taken to
    // have no body.
    static std::size_t LengthOf(const std::string& head) {
        const std::size_t field = head.find("Content-Length: ");
        return field == std::string::npos ? 0 : std::stoul(head.substr(field + 16));
    }

    // Declared before the socket that is built on it, since members are constructed in this order
    // and destroyed in reverse.
    asio::io_context _io;
    tcp::socket _socket{_io};
    // Bytes read from the socket but not yet returned by Receive.
    std::string _pending;
};

// Each header line in extra must bring its own "\r\n"; the last "\r\n" of the format then makes
// the blank line that ends the head.
std::string Get(std::string_view path, std::string_view extra = "") {
    return fmt::format("GET {} HTTP/1.1\r\nHost: test\r\n{}\r\n", path, extra);
}

// The length here is that of the body, so a test that wants the two to disagree has to write its
// request by hand.
std::string Post(std::string_view path, std::string_view body) {
    return fmt::format("POST {} HTTP/1.1\r\nHost: test\r\nContent-Length: {}\r\n\r\n{}", path, body.size(), body);
}

// In "HTTP/1.1 200 OK" the code is at positions 9 to 11. An empty reply gives 0, so a closed
// connection shows up as a wrong status and not as an exception.
int StatusOf(const std::string& reply) { return reply.size() > 12 ? std::stoi(reply.substr(9, 3)) : 0; }

// Needs a reply that has a head. For an empty one npos + 4 wraps round to 3 and substr throws, so
// check the status with an ASSERT first where a reply may be missing.
engine::Json EnvelopeOf(const std::string& reply) {
    return engine::Json::Parse(reply.substr(reply.find("\r\n\r\n") + 4));
}

// Gives each test a fresh router with three routes: one that reports what the server parsed, one
// under a prefix that returns the path it was given, and one that throws.
class HttpServerTest : public testing::Test {
protected:
    HttpServerTest() {
        router.Add("/echo", {"POST"}, [](const Request& request) {
            return Response::Json(200, engine::Json(engine::Json::Object{{"body", request.body},
                                                                         {"peer", request.peer},
                                                                         {"name", request.Parameter("name")},
                                                                         {"auth", std::string(request.BearerToken())}})
                                           .Dump());
        });
        router.AddPrefix("/files/", {"GET"}, [](const Request& request) {
            return Response{.status = 200, .contentType = "text/plain", .body = request.path};
        });
        router.Add("/fails", {"GET"}, [](const Request&) -> Response { throw std::runtime_error("broken"); });
    }

    // The handler refers to the fixture's router through this, so the server must be gone before
    // the fixture; tests hold it in a local for that reason. Add routes before calling this, as
    // the server's thread reads the router from then on.
    std::unique_ptr<Server> Start(Limits limits = {}) {
        return std::make_unique<Server>(ServerOptions{.limits = limits},
                                        [this](const Request& r) { return router(r); });
    }

    Router router;
};

TEST_F(HttpServerTest, KeepsAConnectionAliveAcrossRequestsAndRoutesThem) {
    const auto server = Start();
    RawClient client(server->address());
    // Both requests go out in one write, so the server must keep what follows the first body and
    // read it as the next request. The name also shows "%20" decoded to a space.
    client.Send(Post("/echo?name=a%20b&other=1", "first") + Post("/echo", "second"));
    const engine::Json first = EnvelopeOf(client.Receive());
    EXPECT_EQ(first["body"].AsString(), "first");
    EXPECT_EQ(first["name"].AsString(), "a b");
    EXPECT_EQ(first["peer"].AsString(), "127.0.0.1");
    EXPECT_EQ(EnvelopeOf(client.Receive())["body"].AsString(), "second");

    client.Send(Get("/files/notices/7.json"));
    EXPECT_THAT(client.Receive(), testing::EndsWith("\r\n\r\n/files/notices/7.json"));
    // Written by hand for the lower-case header name, which must be found all the same.
    client.Send(fmt::format("POST /echo HTTP/1.1\r\nauthorization: Bearer t0k\r\nContent-Length: 0\r\n\r\n"));
    EXPECT_EQ(EnvelopeOf(client.Receive())["auth"].AsString(), "t0k");
    // One connection after four requests proves that none of them made the server open or keep
    // another.
    EXPECT_EQ(server->connectionCount(), 1u);
}

TEST_F(HttpServerTest, AnOlderPeerIsToldThatItsConnectionStaysOrItIsClosed) {
    const auto server = Start();
    RawClient kept(server->address());
    // HTTP/1.0 closes after a reply unless both sides say keep-alive, so the server has to repeat
    // the header for the peer to rely on it.
    const std::string request = "GET /files/a HTTP/1.0\r\nConnection: keep-alive\r\n\r\n";
    kept.Send(request);
    EXPECT_THAT(kept.Receive(), testing::HasSubstr("\r\nConnection: keep-alive\r\n"));
    // The second request proves that the connection really stayed, beyond the header's promise.
    kept.Send(request);
    EXPECT_THAT(kept.Receive(), testing::EndsWith("/files/a"));

    RawClient closed(server->address());
    closed.Send("GET /files/a HTTP/1.0\r\n\r\n");
    EXPECT_THAT(closed.Receive(), testing::Not(testing::HasSubstr("keep-alive")));
    EXPECT_TRUE(closed.IsClosedWithin(1000ms));
}

TEST_F(HttpServerTest, RefusesWithTheEnvelope) {
    // Small bounds keep the oversized cases short: a body of 101 bytes is one over, and a filler
    // of 2000 outgrows the 1024 of the head.
    const auto server = Start({.maxBodyBytes = 100, .maxHeaderBytes = 1024});
    const struct {
        std::string request;
        int status;
        // The connection ends where the server stops before the request's end or cannot tell where
        // that is. Where the request was framed properly, as with the two gzip bytes, the next one
        // can still follow.
        bool isClosing;
    } cases[] = {
        {Get("/nowhere"), 404, false},
        {Get("/echo"), 405, false},
        {Get("/fails"), 500, false},
        {Post("/echo", std::string(101, 'x')), 413, true},
        {Get("/files/a", "X-Filler: " + std::string(2000, 'f') + "\r\n"), 431, true},
        {"POST /echo HTTP/1.1\r\nContent-Encoding: gzip\r\nContent-Length: 2\r\n\r\nzz", 415, false},
        {"NOT HTTP AT ALL\r\n\r\n", 400, true},
        {"POST /echo HTTP/1.1\r\nContent-Length: 5\r\nContent-Length: 6\r\n\r\n", 400, true},
    };
    for (const auto& each : cases) {
        RawClient client(server->address());
        client.Send(each.request);
        const std::string reply = client.Receive();
        // An ASSERT, because parsing the envelope of an empty reply would throw.
        ASSERT_EQ(StatusOf(reply), each.status) << each.request.substr(0, 60);
        const engine::Json envelope = EnvelopeOf(reply);
        EXPECT_EQ(envelope["errorCode"].AsInt(), each.status);
        for (const char* key : {"errorName", "errorMessage", "errorStack"}) EXPECT_TRUE(envelope[key].isString());
        // A closing case returns as soon as the end is seen, so its second is only an upper bound.
        // A case that stays open spends its whole 200 ms, which is why that time is short.
        EXPECT_EQ(client.IsClosedWithin(each.isClosing ? 1000ms : 200ms), each.isClosing) << each.request.substr(0, 60);
    }
}

TEST_F(HttpServerTest, ABodyIsFramedByItsLengthOrByChunkedAloneAndNothingElse) {
    // Declared before the server, so that it outlives the thread whose handler counts in it.
    int served = 0;
    router.Add("/count", {"POST"}, [&](const Request&) {
        ++served;
        return Response::Json(200, "{}");
    });
    const auto server = Start();
    // Each hides a second request after what a reader that trusts the length takes for the body.
    const std::string hidden = Post("/count", "");
    for (const std::string_view coding : {"xchunked", "identity", "gzip", "chunked, identity", "identity, chunked",
                                          "chunked\r\nTransfer-Encoding: chunked", "chunked"}) {
        // "0\r\n\r\n" is a complete, empty chunked body. A reader that goes by chunks would stop
        // there and serve the hidden request, while one that goes by the length would swallow it;
        // the server must refuse to choose.
        const std::string body = "0\r\n\r\n" + hidden;
        RawClient client(server->address());
        // The coding is pasted in raw, which is how one entry of the list brings a second
        // Transfer-Encoding line with it. Even plain "chunked" is refused here, because a length
        // stands beside it.
        client.Send(fmt::format("POST /count HTTP/1.1\r\nTransfer-Encoding: {}\r\nContent-Length: {}\r\n\r\n{}", coding,
                                body.size(), body));
        EXPECT_EQ(StatusOf(client.Receive()), 400) << coding;
        // Having refused the framing, the server cannot know where a next request would start, so
        // it has to close.
        EXPECT_TRUE(client.IsClosedWithin(1000ms)) << coding;
    }
    RawClient noLength(server->address());
    noLength.Send("POST /count HTTP/1.1\r\nTransfer-Encoding: gzip\r\n\r\n" + hidden);
    EXPECT_EQ(StatusOf(noLength.Receive()), 400);
    // Zero means that neither an outer request nor a hidden one reached the handler.
    EXPECT_EQ(served, 0);

    // Chunked alone is read as such, and the connection goes on.
    RawClient chunked(server->address());
    // The capital letter checks that the coding is compared without case. The chunks of 3 and 2
    // bytes join to "abcde", and the chunk of 0 ends the body.
    chunked.Send("POST /echo HTTP/1.1\r\nTransfer-Encoding: Chunked\r\n\r\n3\r\nabc\r\n2\r\nde\r\n0\r\n\r\n");
    EXPECT_EQ(EnvelopeOf(chunked.Receive())["body"].AsString(), "abcde");
    chunked.Send(Post("/echo", "next"));
    EXPECT_EQ(EnvelopeOf(chunked.Receive())["body"].AsString(), "next");
}

TEST_F(HttpServerTest, ASilentOrSlowSenderIsCutAtItsDeadlineWithoutHoldingUpOthers) {
    {
        // One thread serves everybody; the silent ones must not hold it, so the answer comes while they are open.
        const auto patient = Start({.requestDeadline = 30s});
        RawClient silent(patient->address());
        RawClient slow(patient->address());
        slow.Send("POST /echo HTTP/1.1\r\n");
        RawClient other(patient->address());
        other.Send(Post("/echo", "hello"));
        EXPECT_EQ(StatusOf(other.Receive()), 200);
        EXPECT_TRUE(silent.IsOpen());
        EXPECT_TRUE(slow.IsOpen());
    }

    const auto server = Start({.requestDeadline = 300ms});
    RawClient silent(server->address());
    RawClient slow(server->address());
    slow.Send("POST /echo HTTP/1.1\r\n");

    // A byte now and then does not stretch the deadline.
    for (int step = 0; step < 3; ++step) {
        // Three steps of 80 ms put the last byte at about 240 ms, still inside the deadline of 300
        // ms.
        std::this_thread::sleep_for(80ms);
        slow.Send("X");
    }
    // This returns at about 300 ms, which leaves the slow client until about 500 ms. Had its last
    // byte at 240 ms started the deadline over, it would live until about 540 ms and the next
    // check would fail.
    EXPECT_TRUE(silent.IsClosedWithin(400ms));
    EXPECT_TRUE(slow.IsClosedWithin(200ms));
}

TEST_F(HttpServerTest, AReplyGivenLaterFromAnotherThreadReachesItsConnectionPastItsDeadline) {
    // The list is filled on the server's thread and read on the test's own and on a third, so each
    // use of it takes this lock.
    std::mutex mutex;
    std::vector<std::shared_ptr<LaterReply>> waiting;
    router.Add("/later", {"POST"}, [&](const Request& request) {
        auto reply = std::make_shared<LaterReply>();
        if (request.body == "now") reply->Give(Response::Json(200, R"({"at":"once"})"));
        const std::lock_guard lock(mutex);
        // The test keeps a share of the reply here, as the other one is moved into the response on
        // the next line.
        waiting.push_back(reply);
        return Response::Later(std::move(reply));
    });
    const auto server = Start({.requestDeadline = 300ms});
    RawClient held(server->address());
    held.Send(Post("/later", "wait"));
    // The one thread serves others while the reply is still to come.
    RawClient other(server->address());
    other.Send(Post("/echo", "meanwhile"));
    EXPECT_EQ(EnvelopeOf(other.Receive())["body"].AsString(), "meanwhile");

    // Longer than the deadline of 300 ms: that bounds the arrival of a request, not the time its
    // answer takes.
    std::this_thread::sleep_for(500ms);
    std::jthread([&] {
        const std::lock_guard lock(mutex);
        waiting.at(0)->Give(Response::Json(200, R"({"at":"last"})"));
        // Must have no effect. If it were sent, the next Receive on this connection would read
        // "twice" where "once" is expected.
        waiting.at(0)->Give(Response::Json(200, R"({"at":"twice"})"));
    }).join();
    EXPECT_EQ(EnvelopeOf(held.Receive())["at"].AsString(), "last");

    // The connection goes on, also with a reply that was given before the handler returned.
    held.Send(Post("/later", "now"));
    EXPECT_EQ(EnvelopeOf(held.Receive())["at"].AsString(), "once");
    // One that is never given becomes the envelope's 500 when its handler lets go of it.
    held.Send(Post("/later", "forgotten"));
    // Sending does not wait for the handler. If the list were cleared before the third reply was
    // in it, that reply would be added afterwards and kept, and the last Receive would wait for an
    // answer that nobody gives.
    ASSERT_TRUE(support::WaitFor(
        [&] {
            const std::lock_guard lock(mutex);
            return waiting.size() == 3;
        },
        [] {}));
    {
        const std::lock_guard lock(mutex);
        waiting.clear();
    }
    EXPECT_EQ(StatusOf(held.Receive()), 500);
}

TEST_F(HttpServerTest, BoundsConnectionsPerAddressAndInAll) {
    const auto server = Start({.maxConnections = 3, .maxConnectionsPerAddress = 2, .maxRefusing = 2});
    std::vector<std::unique_ptr<RawClient>> clients;
    for (int index = 0; index < 2; ++index) clients.push_back(std::make_unique<RawClient>(server->address()));
    // One beyond a bound is told so, whatever it sent, and then let go: never a reset.
    const auto refusal = [](RawClient& client) {
        // The body is sent before the reply is read on purpose: closing a socket with unread bytes
        // in it usually causes a reset, which could destroy the 503 on its way.
        client.Send(Post("/echo", std::string(3000, 'x')));
        const std::string reply = client.Receive();
        const bool isClosing = reply.find("Connection: close") != std::string::npos && client.IsClosedWithin(1000ms);
        // When something is off, the raw reply is returned in place of the message, so the failed
        // comparison prints what really came.
        return StatusOf(reply) == 503 && isClosing ? EnvelopeOf(reply)["errorMessage"].AsString() : reply;
    };
    RawClient third(server->address());
    EXPECT_EQ(refusal(third), "Too many connections come from your address; try again in a moment");

    // Another sender is still let in, up to the bound of all.
    RawClient elsewhere(server->address(), "127.0.0.2");
    // Third of three, and the first from its own address, so neither bound stops it. The next
    // client is alone at its address too and can only fail on the bound of all.
    elsewhere.Send(Post("/echo", "hi"));
    EXPECT_EQ(EnvelopeOf(elsewhere.Receive())["peer"].AsString(), "127.0.0.2");
    RawClient fourth(server->address(), "127.0.0.3");
    EXPECT_EQ(refusal(fourth), "The server is full; try again in a moment");

    // Past the refusals that it may hold at once, a connection is refused as it comes in.
    RawClient waiting[] = {RawClient(server->address(), "127.0.0.4"), RawClient(server->address(), "127.0.0.5")};
    RawClient beyond(server->address(), "127.0.0.6");
    const std::string reply = beyond.Receive();
    EXPECT_EQ(StatusOf(reply), 503);
    EXPECT_EQ(EnvelopeOf(reply)["errorMessage"].AsString(), "The server is full; try again in a moment");
    EXPECT_TRUE(beyond.IsClosedWithin(500ms));
    // One whose request comes only after its refusal still sees the server close, never a reset.
    RawClient late(server->address(), "127.0.0.7");
    // Gives the server time to send its refusal first, so that the request arrives at a connection
    // already being ended.
    std::this_thread::sleep_for(50ms);
    late.Send(Post("/echo", std::string(3000, 'x')));
    EXPECT_EQ(StatusOf(late.Receive()), 503);
    EXPECT_EQ(late.Ending(), asio::error::eof);

    // A connection that ends frees its place.
    clients.clear();
    // The server learns of the closed sockets on its own thread, so it needs a moment before the
    // places count as free.
    std::this_thread::sleep_for(100ms);
    RawClient again(server->address());
    again.Send(Post("/echo", "back"));
    EXPECT_EQ(StatusOf(again.Receive()), 200);
}

TEST_F(HttpServerTest, SpeaksOnlyTlsWithTheCertificateThatItMade) {
    // The process id keeps test runs going on at the same time out of each other's folder.
    const auto folder = std::filesystem::temp_directory_path() / fmt::format("certificate_test_{}", getpid());
    std::filesystem::remove_all(folder);
    const TlsFiles files = EnsureCertificate(folder, {"127.0.0.1"});
    EXPECT_EQ(std::filesystem::status(files.privateKey).permissions() & std::filesystem::perms::group_read,
              std::filesystem::perms::none);
    // An unchanged write time is the sign that the second call kept the certificate and did not
    // make a new one.
    const auto made = std::filesystem::last_write_time(files.certificate);
    EXPECT_EQ(std::filesystem::last_write_time(EnsureCertificate(folder, {"127.0.0.1"}).certificate), made);

    const Server server(ServerOptions{.tls = files}, [this](const Request& r) { return router(r); });
    EXPECT_TRUE(server.isTls());
    asio::io_context io;
    asio::ssl::context context(asio::ssl::context::tls_client);
    // The certificate is its own root of trust here, so with verify_peer the handshake succeeds
    // only if the server presents one that this file vouches for.
    context.load_verify_file(files.certificate.string());
    context.set_verify_mode(asio::ssl::verify_peer);
    asio::ssl::stream<tcp::socket> stream(io, context);
    const std::string& address = server.address();
    stream.lowest_layer().connect(
        tcp::endpoint(asio::ip::make_address_v4("127.0.0.1"), std::stoi(address.substr(address.find(':') + 1))));
    stream.handshake(asio::ssl::stream_base::client);
    asio::write(stream, asio::buffer(Post("/echo", "secret")));
    std::string reply(4096, '\0');
    boost::system::error_code fault;
    reply.resize(stream.read_some(asio::buffer(reply), fault));
    EXPECT_THAT(reply, testing::HasSubstr(R"("body":"secret")"));

    RawClient plain(address);
    plain.Send(Post("/echo", "in the clear"));
    // Empty means that the connection ended without a complete HTTP head; bytes of another kind
    // would be dropped by Receive.
    EXPECT_EQ(plain.Receive(), "");
    std::filesystem::remove_all(folder);
}

TEST(HostCertificate, NamesWhereTheHostListensAndIsForHandingOutButNotItsKey) {
    namespace fs = std::filesystem;
    const support::TemporaryFolder folder;
    const fs::path keys = folder.path() / "keys";
    // A host on 0.0.0.0 answers on every address of the machine.
    std::vector<std::string> everywhere = {"DNS:localhost"};
    ifaddrs* interfaces = nullptr;
    ASSERT_EQ(getifaddrs(&interfaces), 0);
    for (const ifaddrs* entry = interfaces; entry; entry = entry->ifa_next) {
        // An entry may have no address at all, so that test must come before the family is read.
        // IPv6 and interfaces that are down are left out of the expectation.
        if (!entry->ifa_addr || entry->ifa_addr->sa_family != AF_INET || !(entry->ifa_flags & IFF_UP)) continue;
        const auto* address = reinterpret_cast<const sockaddr_in*>(entry->ifa_addr);
        if ((ntohl(address->sin_addr.s_addr) >> 16) == 0xa9fe) continue;
        everywhere.push_back("IP:" + boost::asio::ip::address_v4(ntohl(address->sin_addr.s_addr)).to_string());
    }
    // The list can go now, because the addresses were copied out of it as text.
    freeifaddrs(interfaces);

    const TlsFiles files = EnsureCertificate(keys, {"0.0.0.0"});
    EXPECT_THAT(CertifiedNames(files.certificate), testing::UnorderedElementsAreArray(everywhere));
    EXPECT_EQ(fs::status(files.certificate).permissions() & fs::perms::others_read, fs::perms::others_read);
    EXPECT_EQ(fs::status(files.privateKey).permissions() & (fs::perms::group_all | fs::perms::others_all),
              fs::perms::none);

    // One that names the addresses already is kept, and made readable if an older host kept it from others.
    fs::permissions(files.certificate, fs::perms::owner_read | fs::perms::owner_write);
    const auto made = fs::last_write_time(files.certificate);
    EnsureCertificate(keys, {"127.0.0.1"});
    EXPECT_EQ(fs::last_write_time(files.certificate), made);
    EXPECT_EQ(fs::status(files.certificate).permissions() & fs::perms::others_read, fs::perms::others_read);

    // One that lacks an address is made anew, for where the host listens now and every name it had.
    const std::string before = engine::storage::ReadFile(files.privateKey);
    EnsureCertificate(keys, {"192.0.2.7", "localhost"});
    everywhere.push_back("IP:192.0.2.7");
    EXPECT_THAT(CertifiedNames(files.certificate), testing::UnorderedElementsAreArray(everywhere));
    // A new certificate comes with a new key; the old one is not used again.
    EXPECT_NE(engine::storage::ReadFile(files.privateKey), before);
}

TEST(HostCertificate, AKeyThatIsNotTheCertificatesOrALinkIsMadeAnew) {
    namespace fs = std::filesystem;
    const support::TemporaryFolder folder;
    const TlsFiles files = EnsureCertificate(folder.path() / "keys", {"127.0.0.1"});
    const TlsFiles other = EnsureCertificate(folder.path() / "other", {"127.0.0.1"});
    // Only the construction matters: the server loads both files there and throws if they do not
    // fit together. The handler is not called.
    const auto servesWith = [](const TlsFiles& made) {
        const Server server(ServerOptions{.tls = made}, [](const Request&) { return Response{}; });
        return server.isTls();
    };

    // As a host stopped between writing the key and the certificate leaves them.
    fs::copy_file(other.privateKey, files.privateKey, fs::copy_options::overwrite_existing);
    // Makes sure that the pair is really broken; otherwise the repair checked next would prove
    // nothing.
    ASSERT_THROW(servesWith(files), engine::DataError);
    EXPECT_TRUE(servesWith(EnsureCertificate(folder.path() / "keys", {"127.0.0.1"})));

    // Remembered to show that the new certificate replaces the link and is not written through it
    // into the file it points to.
    const std::string elsewhere = engine::storage::ReadFile(other.certificate);
    fs::remove(files.certificate);
    fs::create_symlink(other.certificate, files.certificate);
    EnsureCertificate(folder.path() / "keys", {"127.0.0.1"});
    EXPECT_FALSE(fs::is_symlink(files.certificate));
    EXPECT_EQ(engine::storage::ReadFile(other.certificate), elsewhere);
    EXPECT_TRUE(servesWith(files));
}

TEST(HostCertificate, AnAddressTheHostCannotListenAtLeavesTheKeyAsItWas) {
    const support::TemporaryFolder folder;
    const TlsFiles files = EnsureCertificate(folder.path() / "keys", {"127.0.0.1"});
    const std::string key = engine::storage::ReadFile(files.privateKey);
    // One address the machine does not have, one that is a name, and one without a port.
    for (const std::string& address : {"192.0.2.7:0", "arena.lan:0", "192.0.2.7"}) {
        SCOPED_TRACE(address);
        // The key was made in "keys" under the same folder that the host gets for its data. A host
        // that renewed its certificate for the new address before finding it unusable would leave
        // a different key there.
        EXPECT_THROW(
            backend::BackendHost(backend::BackendHostOptions{.backendAddress = address, .dataFolder = folder.path()}),
            engine::DataError);
        EXPECT_EQ(engine::storage::ReadFile(files.privateKey), key);
    }
}

TEST(HostLimits, TheOpenFileLimitIsRaisedAndTheBoundsFollowIt) {
    rlimit before{};
    ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &before), 0);
    rlimit lowered = before;
    // Only the soft limit is lowered, which needs no privilege and can be undone up to the hard
    // one. At 512 or less there is normally something left to raise.
    lowered.rlim_cur = std::min<rlim_t>(before.rlim_max, 512);
    ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &lowered), 0);
    EXPECT_EQ(backend::RaiseOpenFileLimit(), before.rlim_max);
    rlimit after{};
    getrlimit(RLIMIT_NOFILE, &after);
    EXPECT_EQ(after.rlim_cur, before.rlim_max);
    // The limit belongs to the whole process, so it is put back for the tests that run after this
    // one.
    setrlimit(RLIMIT_NOFILE, &before);

    // Every connection, refusals too, holds a file, and the host keeps some for itself.
    const struct {
        std::size_t limit, backend, refusing, storage;
    } cases[] = {{100, 1, 1, 1},
                 {300, 3, 9, 3},
                 {1024, 502, 44, 88},
                 {20'000, 16'000, 1176, 2048},
                 {1u << 20, 16'000, 3072, 2048}};
    for (const auto& each : cases) {
        const backend::ConnectionBounds bounds = backend::ConnectionBoundsFor(each.limit);
        EXPECT_EQ(bounds.backend, each.backend) << each.limit;
        EXPECT_EQ(bounds.backendRefusing, each.refusing) << each.limit;
        EXPECT_EQ(bounds.storage, each.storage) << each.limit;
        // Below 256 the unsigned subtraction would wrap round to a huge number and the comparison
        // would say nothing, so the limit of 100 is left out.
        if (each.limit >= 300)
            EXPECT_LE(bounds.backend + bounds.backendRefusing + bounds.backendDraining + bounds.storage +
                          bounds.storageRefusing + bounds.storageDraining,
                      each.limit - 256);
    }
}

TEST(HttpRequest, ReadsHeadersAndParameters) {
    // One query with every odd form: an escaped slash, a name without "=", an escape that is not
    // hexadecimal, and a plus sign for a space in a name.
    Request request{.query = "a=1&b=x%2Fy&c&d=%zz&e+f=g", .headers = {{"Content-Type", "text/plain"}}};
    EXPECT_EQ(request.Header("content-type"), "text/plain");
    EXPECT_EQ(request.Header("Authorization"), "");
    EXPECT_EQ(request.Parameter("a"), "1");
    EXPECT_EQ(request.Parameter("b"), "x/y");
    EXPECT_EQ(request.Parameter("c"), "");
    // A broken escape gives an empty value, the same as a missing parameter, so a handler cannot
    // tell the two apart.
    EXPECT_EQ(request.Parameter("d"), "");
    EXPECT_EQ(request.Parameter("e f"), "g");
    EXPECT_EQ(request.Parameter("missing"), "");
    EXPECT_TRUE(IsSameSecret("abc", "abc"));
    EXPECT_FALSE(IsSameSecret("abc", "abd"));
    // A secret that is only the beginning of the other must not match.
    EXPECT_FALSE(IsSameSecret("abc", "ab"));
}

TEST(HttpServer, RefusesAnAddressItCannotUse) {
    EXPECT_THROW(Server(ServerOptions{.address = "nowhere"}, [](const Request&) { return Response(); }),
                 std::exception);
    // Stays alive through the next check, so its port is still taken when the second server asks
    // for the same address.
    const Server first(ServerOptions{}, [](const Request&) { return Response(); });
    EXPECT_THROW(Server(ServerOptions{.address = first.address()}, [](const Request&) { return Response(); }),
                 std::exception);
}

}  // namespace
}  // namespace kestrelfall::http
