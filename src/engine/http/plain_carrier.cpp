#include <fmt/core.h>

#include <algorithm>
#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/core/string.hpp>
#include <boost/beast/core/tcp_stream.hpp>
#include <boost/beast/http.hpp>
#include <charconv>
#include <chrono>
#include <cmath>
#include <memory>
#include <optional>
#include <thread>
#include <vector>

#include "engine/http/carrier.h"

// HTTP/1.1 over Asio, all on one thread, keeping a connection open for the next request to the same peer.
namespace engine::http {
namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
using tcp = asio::ip::tcp;
using ErrorCode = boost::system::error_code;

struct Address {
    std::string host;
    std::string port = "80";
    std::string target = "/";

    /// The host as it is written before a port: an IPv6 address in brackets.
    std::string authority() const { return host.find(':') == std::string::npos ? host : "[" + host + "]"; }
};

/// None for anything but an http:// URL with a host.
std::optional<Address> ParseUrl(std::string_view url) {
    constexpr std::string_view kScheme = "http://";
    if (!url.starts_with(kScheme)) return std::nullopt;
    url.remove_prefix(kScheme.size());
    const std::size_t pathStart = std::min(url.find_first_of("/?#"), url.size());
    std::string_view authority = url.substr(0, pathStart);
    std::string_view target = url.substr(pathStart);
    target = target.substr(0, target.find('#'));
    if (authority.find('@') != std::string_view::npos) return std::nullopt;

    Address address;
    if (!target.empty()) address.target = target.starts_with('/') ? std::string(target) : "/" + std::string(target);
    const std::size_t bracket = authority.rfind(']');
    const std::size_t colon = authority.rfind(':');
    if (colon != std::string_view::npos && (bracket == std::string_view::npos || colon > bracket)) {
        address.port = authority.substr(colon + 1);
        authority = authority.substr(0, colon);
    }
    if (authority.starts_with('[') && authority.ends_with(']')) authority = authority.substr(1, authority.size() - 2);
    address.host = authority;
    const bool isPort = !address.port.empty() && address.port.size() <= 5 &&
                        address.port.find_first_not_of("0123456789") == std::string::npos;
    if (address.host.empty() || !isPort) return std::nullopt;
    return address;
}

std::string Describe(std::string_view url) {
    if (url.starts_with("https://")) return "HTTPS is not supported by this program";
    return fmt::format("The URL {} is not supported: only http:// with a host", url.substr(0, url.find('?')));
}

/// Connections whose last answer left them open, at most one a peer, for the next request to the same peer: a ping
/// every second then costs no connect and close, nor the wake-ups that they take.
class KeptConnections {
public:
    struct Kept {
        std::string peer;  ///< HOST:PORT as the URL names it.
        std::unique_ptr<beast::tcp_stream> stream;
        std::string serverAddress;
    };

    /// The one kept for that peer, if it is still open and has nothing unasked for waiting in it.
    std::optional<Kept> Take(std::string_view peer) {
        const auto found = std::ranges::find(_kept, peer, &Kept::peer);
        if (found == _kept.end()) return std::nullopt;
        Kept kept = std::move(*found);
        _kept.erase(found);
        if (!IsOpenAndQuiet(kept.stream->socket())) return std::nullopt;
        return kept;
    }

    void Keep(Kept kept) {
        if (std::ranges::find(_kept, kept.peer, &Kept::peer) != _kept.end()) return;  // The other one stays.
        if (_kept.size() == kMaxKept) _kept.erase(_kept.begin());
        _kept.push_back(std::move(kept));
    }

private:
    static constexpr std::size_t kMaxKept = 8;

    /// A peer that closed a connection while it sat unused has sent its end, which a look without waiting sees.
    static bool IsOpenAndQuiet(tcp::socket& socket) {
        ErrorCode error;
        socket.non_blocking(true, error);
        if (error) return false;
        char byte = 0;
        socket.receive(asio::buffer(&byte, 1), tcp::socket::message_peek, error);
        ErrorCode ignored;
        socket.non_blocking(false, ignored);
        return error == asio::error::would_block;
    }

    std::vector<Kept> _kept;
};

/// One request, from resolving the host, or taking a kept connection, to the last byte of the answer.
class Exchange : public std::enable_shared_from_this<Exchange> {
public:
    Exchange(asio::io_context& io, KeptConnections& kept, std::shared_ptr<Job> job, Address address)
        : _io(io),
          _kept(kept),
          _job(std::move(job)),
          _address(std::move(address)),
          _peer(_address.authority() + ":" + _address.port),
          _resolver(io),
          _deadline(io) {}

    void Start() {
        const Request& request = _job->request;
        _deadline.expires_after(std::chrono::milliseconds(std::max(1L, std::lround(request.timeout * 1000.0f))));
        _deadline.async_wait([self = shared_from_this()](ErrorCode error) {
            if (error || self->_isFinished) return;
            self->_isTimedOut = true;
            self->_resolver.cancel();
            if (self->_stream) self->_stream->cancel();
        });

        _request.method_string(request.method);
        _request.target(_address.target);
        _request.version(11);
        _request.set(beast::http::field::host,
                     _address.port == "80" ? _address.authority() : _address.authority() + ":" + _address.port);
        bool hasType = false;
        for (const auto& [name, value] : request.headers) {
            _request.insert(name, value);
            hasType |= beast::iequals(name, "Content-Type");
        }
        if (request.method != "GET") {
            if (!hasType) _request.set(beast::http::field::content_type, "application/x-www-form-urlencoded");
            _request.body() = request.body;
            _request.prepare_payload();
        }

        if (std::optional<KeptConnections::Kept> kept = _kept.Take(_peer)) {
            _stream = std::move(kept->stream);
            _serverAddress = std::move(kept->serverAddress);
            _isReused = true;
            return Write();
        }
        Open();
    }

private:
    void Open() {
        _isReused = false;
        _stream = std::make_unique<beast::tcp_stream>(_io);
        // An address needs no lookup, and a lookup costs a thread's wake-up and a query of the network interfaces.
        ErrorCode notAnAddress;
        const asio::ip::address address = asio::ip::make_address(_address.host, notAnAddress);
        unsigned short port = 0;
        const auto [end, portError] =
            std::from_chars(_address.port.data(), _address.port.data() + _address.port.size(), port);
        if (!notAnAddress && portError == std::errc() && end == _address.port.data() + _address.port.size()) {
            return Connect(tcp::resolver::results_type::create({address, port}, _address.host, _address.port));
        }
        _resolver.async_resolve(_address.host, _address.port,
                                [self = shared_from_this()](ErrorCode error, const tcp::resolver::results_type& found) {
                                    if (error) return self->Fail(error, "resolve");
                                    self->Connect(found);
                                });
    }

    void Connect(const tcp::resolver::results_type& found) {
        _stream->async_connect(found, [self = shared_from_this()](ErrorCode error, const tcp::endpoint& endpoint) {
            if (error) return self->Fail(error, "connect to");
            self->_serverAddress = endpoint.address().to_string();
            self->Write();
        });
    }

    void Write() {
        beast::http::async_write(*_stream, _request, [self = shared_from_this()](ErrorCode error, std::size_t) {
            // A kept connection that the peer had closed takes no request, so none was carried out.
            if (error && self->_isReused && !self->_isTimedOut) return self->Open();
            if (error) return self->Fail(error, "send to");
            self->Read();
        });
    }

    void Read() {
        _parser.emplace();
        _parser->body_limit(kMaxBodyBytes);
        beast::http::async_read(*_stream, _buffer, *_parser, [self = shared_from_this()](ErrorCode error, std::size_t) {
            if (error && self->IsClosedBeforeAnswering()) return self->Open();
            if (error) return self->Fail(error, "read the answer of");
            Response& answer = self->_job->answer;
            answer.status = static_cast<int>(self->_parser->get().result_int());
            answer.body = std::move(self->_parser->get().body());
            answer.serverAddress = self->_serverAddress;
            self->Finish(self->_parser->get().keep_alive() && self->_buffer.size() == 0);
        });
    }

    /// A kept connection that ended before any byte of the answer: the peer closed it as the request went out. Only a
    /// request that may be carried out twice goes again; any other might have been.
    bool IsClosedBeforeAnswering() const {
        return _isReused && !_isTimedOut && !_parser->got_some() && _buffer.size() == 0 &&
               IsIdempotent(_job->request.method);
    }

    void Fail(ErrorCode error, std::string_view step) {
        _job->answer = {.error = _isTimedOut ? fmt::format("The request to {} timed out", _peer)
                                             : fmt::format("Could not {} {}: {}", step, _peer, error.message())};
        Finish(false);
    }

    void Finish(bool canKeep) {
        _isFinished = true;
        _deadline.cancel();
        if (canKeep && !_isTimedOut) {
            _kept.Keep({_peer, std::move(_stream), _serverAddress});
        } else if (_stream) {
            ErrorCode ignored;
            _stream->socket().shutdown(tcp::socket::shutdown_both, ignored);
        }
        _job->isAnswered = true;
    }

    asio::io_context& _io;
    KeptConnections& _kept;
    std::shared_ptr<Job> _job;
    Address _address;
    std::string _peer;
    tcp::resolver _resolver;
    std::unique_ptr<beast::tcp_stream> _stream;
    asio::steady_timer _deadline;
    beast::http::request<beast::http::string_body> _request;
    beast::flat_buffer _buffer;
    std::optional<beast::http::response_parser<beast::http::string_body>> _parser;
    std::string _serverAddress;
    bool _isReused = false;
    bool _isTimedOut = false;
    bool _isFinished = false;
};

class PlainCarrier final : public Carrier {
public:
    PlainCarrier() : _thread([this](const std::stop_token& stop) { Run(stop); }) {}

    void Add(std::shared_ptr<Job> job) override {
        asio::post(_io, [this, job = std::move(job)]() mutable {
            if (const std::optional<Address> address = ParseUrl(job->request.url)) {
                std::make_shared<Exchange>(_io, _kept, std::move(job), *address)->Start();
            } else {
                job->answer = {.error = Describe(job->request.url)};
                job->isAnswered = true;
            }
        });
    }

private:
    void Run(const std::stop_token& stop) {
        const std::stop_callback stopper(stop, [this] { _io.stop(); });
        _io.run();
    }

    asio::io_context _io{1};
    asio::executor_work_guard<asio::io_context::executor_type> _work = asio::make_work_guard(_io);
    KeptConnections _kept;  ///< Used only on the thread; its sockets close before the context ends.
    std::jthread _thread;   ///< Last, so that it ends first.
};

}  // namespace

std::unique_ptr<Carrier> MakePlainCarrier() { return std::make_unique<PlainCarrier>(); }

}  // namespace engine::http
