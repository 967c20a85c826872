/*
 * Starts a host process on one core, signs up clients at it over HTTP, lets them poll, and reports
 * throughput, latency, errors and the host's use of processor and memory as JSON. Backend drives
 * the run and calls SignUpAll before PollFor, because polling needs the tickets that signing up
 * stores in the clients. Inside Load many coroutines share one io_context that a single thread
 * runs, so the counters, the timings and the next sign-up index need no lock. The host is measured
 * while it still runs and stopped afterwards.
 */
#include <fmt/core.h>
#include <sched.h>
#include <unistd.h>

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <fstream>
#include <random>
#include <thread>

#include "command.h"
#include "engine/core/data_error.h"
#include "measure.h"
#include "support/process.h"

namespace bench {
namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace wire = boost::beast::http;
using tcp = asio::ip::tcp;
using engine::Json;
using Clock = std::chrono::steady_clock;

/// How long a client waits after a reply before its next poll, as the game's client does.
constexpr std::chrono::milliseconds kPollPace{2000};
/// Sign-ups in flight at once.
constexpr int kSignUpWindow = 128;

// Keeps three decimals: 0.12345 becomes 123.45, then 123, then 0.123.
double Rounded(double value) { return std::round(value * 1e3) / 1e3; }

// Reads the clock that adds up the processor time of all threads of another process. That process
// must still exist, so both readings come before the host is stopped.
double ProcessorSeconds(pid_t process) {
    clockid_t clock{};
    timespec used{};
    if (clock_getcpuclockid(process, &clock) != 0 || clock_gettime(clock, &used) != 0)
        throw std::runtime_error("The host has gone");
    return double(used.tv_sec) + 1e-9 * double(used.tv_nsec);
}

// VmHWM is the highest resident size so far, in kB, and the number follows its label as the next
// word. The result stays 0 if the label is not found.
double PeakRssMegabytes(pid_t process) {
    std::ifstream status(fmt::format("/proc/{}/status", process));
    double kilobytes = 0.0;
    for (std::string word; status >> word;)
        if (word == "VmHWM:") status >> kilobytes;
    return kilobytes / 1024.0;
}

/// Each client comes from an address of its own on loopback, as players do from theirs.
asio::ip::address_v4 AddressOf(int index) {
    return asio::ip::address_v4((127u << 24) | ((1u + index / 62'500) << 16) | ((index / 250 % 250) << 8) |
                                (index % 250 + 1));
}

// What one simulated player keeps between calls. An empty stream makes the next Call connect
// first; an empty ticket makes PollFor pass the client over.
struct Client {
    int index = 0;
    std::optional<beast::tcp_stream> stream;
    beast::flat_buffer buffer;
    std::string ticket;
    std::int64_t accountId = 0;
    std::int64_t lastNotification = 0;
    int cycle = 0;
};

// Coroutines hold references to elements of _clients across their waits, so the vector must keep
// the size that the constructor gives it.
class Load {
public:
    Load(asio::io_context& io, tcp::endpoint host, int clients) : _io(io), _host(host), _clients(clients) {
        for (int index = 0; index < clients; ++index) _clients[index].index = index;
    }

    void SignUpAll() {
        const auto start = Clock::now();
        for (int worker = 0; worker < kSignUpWindow; ++worker) asio::co_spawn(_io, SignUpWorker(), asio::detached);
        _io.run();
        // A run that has used up its work leaves the context stopped; without this the run in
        // PollFor would return at once.
        _io.restart();
        signUpSeconds = std::chrono::duration<double>(Clock::now() - start).count();
    }

    void PollFor(std::chrono::seconds length) {
        _pollStart = Clock::now();
        _pollEnd = _pollStart + length;
        // The fixed seed repeats the same offsets from run to run. They lie between 0 and 1999 ms
        // and spread the first polls over one pace.
        std::mt19937 random(7);
        for (Client& client : _clients) {
            if (client.ticket.empty()) continue;
            const auto offset = std::chrono::milliseconds(random() % kPollPace.count());
            asio::co_spawn(_io, PollLoop(client, offset), [](std::exception_ptr fault) {
                if (fault) std::rethrow_exception(fault);
            });
        }
        // A loop checks the time after its wait, so this can last about one pace longer than the
        // length asked for; Backend divides by the time it measured instead.
        _io.run();
        _io.restart();
    }

    double signUpSeconds = 0;
    int signUps = 0;
    std::int64_t polls = 0;
    std::int64_t errors = 0;
    // Holds polls and extra calls, replies other than 200 included, but neither sign-ups nor calls
    // that threw.
    Timings latency;
    Timings pollLatency;

private:
    asio::awaitable<void> Connect(Client& client) {
        tcp::socket socket(_io);
        // A socket must be open before it can be bound, and bound before it connects, or the
        // client's own address would not be used. Port 0 lets the system choose one.
        socket.open(tcp::v4());
        socket.set_option(tcp::no_delay(true));
        socket.bind(tcp::endpoint(AddressOf(client.index), 0));
        co_await socket.async_connect(_host, asio::use_awaitable);
        client.stream.emplace(std::move(socket));
        // Bytes left over from an earlier connection would be read as the start of the next reply.
        client.buffer.clear();
    }

    /// Answers the reply's body, or nothing after an error, which it counts; the connection is made anew next time.
    asio::awaitable<std::optional<std::string>> Call(Client& client, std::string_view path, std::string body,
                                                     bool isTimed) {
        try {
            if (!client.stream) co_await Connect(client);
            wire::request<wire::string_body> request{wire::verb::post, path, 11};
            request.set(wire::field::host, "bench");
            request.set(wire::field::content_type, "application/json");
            if (!client.ticket.empty()) request.set(wire::field::authorization, "Bearer " + client.ticket);
            request.body() = std::move(body);
            // Derives Content-Length from the body, so the body has to be set first.
            request.prepare_payload();
            const auto sent = Clock::now();
            // One deadline for the write and the read together; when it passes, the pending
            // operation throws and the handler below drops the connection.
            client.stream->expires_after(std::chrono::seconds(30));
            co_await wire::async_write(*client.stream, request, asio::use_awaitable);
            wire::response<wire::string_body> response;
            co_await wire::async_read(*client.stream, client.buffer, response, asio::use_awaitable);
            const double milliseconds = std::chrono::duration<double, std::milli>(Clock::now() - sent).count();
            if (isTimed) latency.Add(milliseconds);
            if (isTimed && path == "/Client/Ping") pollLatency.Add(milliseconds);
            if (response.result_int() != 200) {
                if (errors++ < 5)
                    fmt::print(stderr, "{} answered {}: {}\n", path, response.result_int(), response.body());
                co_return std::nullopt;
            }
            if (!response.keep_alive()) client.stream.reset();
            co_return std::move(response.body());
        } catch (const std::exception& fault) {
            if (errors++ < 5) fmt::print(stderr, "{} failed: {}\n", path, fault.what());
            // A request may be half sent or a reply half read, so this connection cannot carry
            // another call.
            client.stream.reset();
            co_return std::nullopt;
        }
    }

    asio::awaitable<void> SignUpWorker() {
        while (_nextSignUp < int(_clients.size())) {
            // No wait lies between the check and the increment, so two workers cannot take the
            // same client.
            Client& client = _clients[_nextSignUp++];
            const auto reply =
                co_await Call(client, "/Client/LoginWithAndroidDeviceID",
                              fmt::format(R"({{"AndroidDeviceId":"bench-{}-{}","AndroidDevice":"Bench","OS":"Linux",)"
                                          R"("CreateAccount":true,"Debug":false,"_method":null}})",
                                          getpid(), client.index),
                              false);
            if (!reply) continue;
            const Json answer = Json::Parse(*reply);
            if (!answer["AccountId"].isNumber())
                throw engine::DataError("The sign-up answered " + reply->substr(0, 300));
            client.ticket = answer["SessionTicket"].AsString();
            client.accountId = answer["AccountId"].AsInt();
            ++signUps;
        }
    }

    /// The mix of a signed-in player: a poll every 2 s, and every fourth time one more call: a look at a profile, the
    /// friends, the mail or the resources, or a friend request, which gives the polls news to hand out.
    asio::awaitable<void> PollLoop(Client& client, std::chrono::milliseconds offset) {
        asio::steady_timer timer(_io);
        timer.expires_after(offset);
        co_await timer.async_wait(asio::use_awaitable);
        // The time is checked after the offset too: with a length of 1 s, a client whose offset is
        // 1000 ms or more does not poll at all.
        while (Clock::now() < _pollEnd) {
            const auto reply = co_await Call(
                client, "/Client/Ping",
                fmt::format(R"({{"NotificationId":{},"Debug":false,"_method":""}})", client.lastNotification), true);
            ++polls;
            // The search in the text spares the one thread that runs all clients the parsing of
            // replies without a notification.
            if (reply && reply->find("\"NotificationId\"") != std::string::npos) {
                const Json answer = Json::Parse(*reply);
                for (const Json& notification : answer["Notifications"].items())
                    client.lastNotification = notification["NotificationId"].AsInt();
            }
            // Follows polls 4, 8, 12 and so on. The wait begins after it, so it delays the next
            // poll by its own length.
            if (++client.cycle % 4 == 0) co_await Extra(client);
            timer.expires_after(kPollPace);
            co_await timer.async_wait(asio::use_awaitable);
        }
    }

    asio::awaitable<void> Extra(Client& client) {
        // The partner moves on by seven with each extra call: client 3 at cycle 8 gets index 3 +
        // 14 = 17 of 1000. The remainder wraps round and can lead back to the client itself.
        const Client& other = _clients[(client.index + 7 * (client.cycle / 4)) % _clients.size()];
        // Cycles 4, 8, 12, 16 and 20 lead to cases 1, 2, 3, default and 0, and then the round
        // repeats.
        switch (client.cycle / 4 % 5) {
            case 0:
                co_await Call(client, "/Client/Profile/GetPlayerProfile",
                              fmt::format(R"({{"AccountId":{},"_method":"GET"}})", other.accountId), true);
                break;
            case 1: co_await Call(client, "/Client/Friend/GetFriendList", "", true); break;
            case 2: co_await Call(client, "/Client/Mailbox", "", true); break;
            case 3:
                co_await Call(client, "/Client/Friend/SendFriendRequest",
                              fmt::format(R"({{"PlayerId":{}}})", other.accountId), true);
                break;
            default: co_await Call(client, "/Client/Resource/ByType", R"({"Type":"Currency","_method":"GET"})", true);
        }
    }

    asio::io_context& _io;
    tcp::endpoint _host;
    std::vector<Client> _clients;
    int _nextSignUp = 0;
    Clock::time_point _pollStart, _pollEnd;
};

/// Keeps this process off the host's core, so that the host has it to itself.
void AvoidCore(int core) {
    cpu_set_t cores;
    CPU_ZERO(&cores);
    const int count = int(std::thread::hardware_concurrency());
    for (int each = 0; each < count; ++each)
        if (each != core) CPU_SET(each, &cores);
    // Process id 0 means the calling thread, and threads it starts later inherit the mask. With a
    // single core the mask is empty, the call fails and the affinity stays as it was.
    sched_setaffinity(0, sizeof cores, &cores);
}

Json Backend(const Arguments& arguments) {
    const int clients = arguments.Integer("--clients", 1);
    const int seconds = arguments.Integer("--seconds", 1);
    const int core =
        arguments.Has("--host-core") ? arguments.Integer("--host-core") : int(std::thread::hardware_concurrency()) - 1;
    const std::filesystem::path data = arguments.engineOptions.dataFolder / "host";
    AvoidCore(core);
    // taskset replaces itself with the host, so the process id measured below is the host's own.
    // Port 0 lets the system pick free ports, which is why the backend's port is read from the
    // output.
    support::Process host({"taskset", "-c", std::to_string(core), support::ProgramPath("kestrelfall-host").string(),
                           "--data-dir", data.string(), "--directory", "127.0.0.1:0", "--backend", "127.0.0.1:0",
                           "--storage", "127.0.0.1:0"});
    const auto line = host.WaitForLine("Backend at");
    if (!line) throw engine::DataError("The host did not start: " + host.output());
    const std::size_t colon = line->find(':', line->find("127.0.0.1"));
    const tcp::endpoint endpoint(asio::ip::make_address_v4("127.0.0.1"),
                                 static_cast<unsigned short>(std::stoi(line->substr(colon + 1))));

    asio::io_context io(1);
    Load load(io, endpoint, clients);
    load.SignUpAll();

    const double usedBefore = ProcessorSeconds(host.id());
    const auto start = Clock::now();
    load.PollFor(std::chrono::seconds(seconds));
    const double elapsed = std::chrono::duration<double>(Clock::now() - start).count();
    // The first reading came after the sign-ups, so this covers polling alone. 10 s of processor
    // time in 20 s gives 0.5, and on its single core the host can reach about 1.
    const double share = (ProcessorSeconds(host.id()) - usedBefore) / elapsed;
    // This peak covers the host's whole life, sign-ups included.
    const double memory = PeakRssMegabytes(host.id());
    host.Signal(SIGTERM);
    host.Wait();

    return Json::Object{{"clients", clients},
                        {"signups_per_second", Rounded(load.signUps / load.signUpSeconds)},
                        {"polls_per_second", Rounded(double(load.polls) / elapsed)},
                        {"p50_ms", Rounded(load.latency.Percentile(50))},
                        {"p99_ms", Rounded(load.latency.Percentile(99))},
                        {"poll_p99_ms", Rounded(load.pollLatency.Percentile(99))},
                        {"errors", load.errors},
                        {"host_cpu_share", Rounded(share)},
                        {"host_rss_mb", Rounded(memory)}};
}

const Command command("backend",
                      "Signs up N clients at the backend as fast as it takes them, then has them poll at the game's "
                      "2 s pace with a mix of profile, friend, mail and resource calls; the host has one core.",
                      {{"--clients", "N", "how many", "1000"},
                       {"--seconds", "S", "how long they poll", "20"},
                       {"--host-core", "N", "the core that the host runs on (the last one)", ""}},
                      Backend);

}  // namespace
}  // namespace bench
