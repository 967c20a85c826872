#include "hosting/backend/http/server.h"

#include <fmt/core.h>

#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/strand.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/ssl.hpp>
#include <map>
#include <mutex>
#include <thread>
#include <unordered_map>

#include "engine/core/data_error.h"
#include "engine/core/log.h"
#include "engine/core/text.h"
#include "hosting/backend/http/envelope.h"

namespace kestrelfall::http {
namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace wire = boost::beast::http;
using tcp = asio::ip::tcp;
using Clock = std::chrono::steady_clock;

/// Bytes that a closing connection still reads, so that the peer sees the reply rather than a reset.
constexpr std::size_t kMaxDrainBytes = 64 * 1024;
constexpr std::chrono::milliseconds kDrainTime{500};
/// How long a connection beyond every bound may take to close after its 503.
constexpr std::chrono::milliseconds kLingerTime{1000};
/// How long accepting pauses when the process has no file descriptor left.
constexpr std::chrono::milliseconds kAcceptPause{50};

/// Counts the open connections, in all and for each address, and those being told that there is no room.
class Ledger {
public:
    /// Let in; told that the server, or the sender's share of it, is full; told so at once and let close; or closed
    /// at once.
    enum class Entry { Admitted, Full, AddressFull, Lingering, Dropped };

    explicit Ledger(const Limits& limits) : _limits(limits) {}

    Entry TryEnter(const std::string& address) {
        const std::lock_guard lock(_mutex);
        std::size_t& count = _byAddress[address];
        if (_total < _limits.maxConnections && count < _limits.maxConnectionsPerAddress) {
            ++count;
            ++_total;
            return Entry::Admitted;
        }
        const bool isAddressFull = count >= _limits.maxConnectionsPerAddress;
        if (count == 0) _byAddress.erase(address);
        if (_refusing >= _limits.maxRefusing) {
            if (_lingering >= _limits.maxDraining) return Entry::Dropped;
            ++_lingering;
            return Entry::Lingering;
        }
        ++_refusing;
        return isAddressFull ? Entry::AddressFull : Entry::Full;
    }

    void Leave(const std::string& address, Entry entry) {
        const std::lock_guard lock(_mutex);
        if (entry == Entry::Lingering) {
            --_lingering;
            return;
        }
        if (entry != Entry::Admitted) {
            --_refusing;
            return;
        }
        --_total;
        if (const auto found = _byAddress.find(address); found != _byAddress.end() && --found->second == 0)
            _byAddress.erase(found);
    }

    std::size_t total() const {
        const std::lock_guard lock(_mutex);
        return _total;
    }

private:
    const Limits& _limits;
    mutable std::mutex _mutex;
    std::unordered_map<std::string, std::size_t> _byAddress;
    std::size_t _total = 0;
    std::size_t _refusing = 0;
    std::size_t _lingering = 0;
};

constexpr std::string_view kFull = "The server is full; try again in a moment";

/// The 503 of a connection beyond every bound, written without reading its request.
const std::string& FullReply() {
    static const std::string kReply = [] {
        const std::string body = refusals::Unavailable(kFull).Json();
        return fmt::format(
            "HTTP/1.1 503 Service Unavailable\r\nContent-Type: application/json\r\nRetry-After: 5\r\n"
            "Connection: close\r\nContent-Length: {}\r\n\r\n{}",
            body.size(), body);
    }();
    return kReply;
}

/// For a connection beyond every bound, even that of the refusals: the refusal is written at once (nothing, with
/// TLS, which would need a handshake), the sending side ends, and what the peer still sends is read away until it
/// closes or a short while has passed, so that the close is no reset.
class Linger : public std::enable_shared_from_this<Linger> {
public:
    Linger(Ledger& ledger, std::string peer, tcp::socket socket, bool isTls)
        : _ledger(ledger),
          _peer(std::move(peer)),
          _socket(std::move(socket)),
          _timer(_socket.get_executor()),
          _isTls(isTls) {}
    ~Linger() { _ledger.Leave(_peer, Ledger::Entry::Lingering); }

    void Start() {
        _timer.expires_after(kLingerTime);
        _timer.async_wait([self = shared_from_this()](beast::error_code fault) {
            beast::error_code ignored;
            if (!fault) self->_socket.close(ignored);
        });
        if (_isTls) return Read();
        asio::async_write(_socket, asio::buffer(FullReply()),
                          [self = shared_from_this()](beast::error_code, auto) { self->Read(); });
    }

private:
    void Read() {
        beast::error_code ignored;
        _socket.shutdown(tcp::socket::shutdown_send, ignored);
        _socket.async_read_some(asio::buffer(_unread), [self = shared_from_this()](beast::error_code fault, auto) {
            if (!fault) return self->Read();
            beast::error_code ignored;
            self->_timer.cancel();
            self->_socket.close(ignored);
        });
    }

    Ledger& _ledger;
    const std::string _peer;
    tcp::socket _socket;
    asio::steady_timer _timer;
    const bool _isTls;
    std::array<char, 4096> _unread;
};

/// For a connection beyond even those that linger: the refusal is written as far as the socket takes it, and what
/// has arrived is read away.
void RefuseAtOnce(tcp::socket& socket) {
    beast::error_code ignored;
    socket.non_blocking(true, ignored);
    socket.write_some(asio::buffer(FullReply()), ignored);
    socket.shutdown(tcp::socket::shutdown_send, ignored);
    std::array<char, 4096> unread;
    for (std::size_t drained = 0; drained < kMaxDrainBytes;) {
        beast::error_code fault;
        drained += socket.read_some(asio::buffer(unread), fault);
        if (fault) break;
    }
}

/// The request broke HTTP's rules, rather than the connection ending early.
bool IsSyntaxFault(const beast::error_code& fault) {
    static const boost::system::error_category& kHttp = wire::make_error_code(wire::error::bad_target).category();
    return fault && fault.category() == kHttp && fault != wire::error::end_of_stream &&
           fault != wire::error::partial_message;
}

tcp::endpoint EndpointOf(const std::string& address) {
    const std::vector<std::string_view> parts = engine::text::Split(address, ':');
    const int port = parts.size() == 2 ? engine::text::ParseInt(parts[1]).value_or(-1) : -1;
    boost::system::error_code fault;
    const std::string host = parts.empty() || parts[0] == "localhost" ? "127.0.0.1" : std::string(parts[0]);
    const auto ip = asio::ip::make_address_v4(host, fault);
    if (port < 0 || port > 0xffff || fault)
        throw engine::DataError(fmt::format("\"{}\" is not an address of the form HOST:PORT", address));
    return {ip, static_cast<unsigned short>(port)};
}

/// Opens `acceptor` at `address` and returns where it listens.
tcp::endpoint Bind(tcp::acceptor& acceptor, const std::string& address) {
    const tcp::endpoint endpoint = EndpointOf(address);
    try {
        acceptor.open(endpoint.protocol());
        // Lets a restarted host take its port back from connections still closing; never a second listener.
        acceptor.set_option(tcp::acceptor::reuse_address(true));
        acceptor.bind(endpoint);
    } catch (const boost::system::system_error&) {
        throw engine::DataError(fmt::format("Cannot listen at {}: it is in use, or not this machine's", address));
    }
    return endpoint;
}

}  // namespace

void CheckCanListen(const std::string& address) {
    asio::io_context io;
    tcp::acceptor acceptor(io);
    Bind(acceptor, address);
}

struct Server::State {
    State(ServerOptions givenOptions, std::function<Response(const Request&)> givenHandler)
        : options(std::move(givenOptions)), handler(std::move(givenHandler)), ledger(options.limits) {}

    void Accept();
    /// Keeps a connection whose reply is still to come, which holds no operation of its own meanwhile.
    void Hold(std::shared_ptr<void> connection) {
        const std::lock_guard lock(waitingMutex);
        waiting.emplace(connection.get(), std::move(connection));
    }
    void Release(const void* connection) {
        const std::lock_guard lock(waitingMutex);
        waiting.erase(connection);
    }

    const ServerOptions options;
    const std::function<Response(const Request&)> handler;
    Ledger ledger;
    std::optional<asio::ssl::context> tls;
    // Whatever a connection refers to comes before these, so that it is still there when they end it.
    asio::io_context io{std::max(1, options.threads)};
    tcp::acceptor acceptor{io};
    asio::steady_timer acceptPause{io};
    std::string address;
    std::mutex waitingMutex;
    std::map<const void*, std::shared_ptr<void>> waiting;
    std::vector<std::jthread> threads;
};

namespace {

tcp::socket& SocketOf(beast::tcp_stream& stream) { return stream.socket(); }
tcp::socket& SocketOf(beast::ssl_stream<beast::tcp_stream>& stream) { return beast::get_lowest_layer(stream).socket(); }

/// One connection: reads a request, answers it, and waits for the next while it is kept alive.
template <class Stream>
class Connection : public std::enable_shared_from_this<Connection<Stream>> {
public:
    template <class... Layers>
    Connection(Server::State& state, std::string peer, Ledger::Entry entry, Layers&&... layers)
        : _state(state),
          _limits(state.options.limits),
          _peer(std::move(peer)),
          _entry(entry),
          _stream(std::forward<Layers>(layers)...) {}

    ~Connection() { _state.ledger.Leave(_peer, _entry); }

    void Start() {
        // The first request's deadline runs from the accept, through the handshake.
        Lowest().expires_after(_limits.requestDeadline);
        if constexpr (std::is_same_v<Stream, beast::tcp_stream>) {
            Begin();
        } else {
            _stream.async_handshake(asio::ssl::stream_base::server,
                                    [self = this->shared_from_this()](beast::error_code fault) {
                                        if (!fault) self->Begin();
                                    });
        }
    }

private:
    /// A connection beyond the bounds is answered before it asks, and what it sends is read away before the close, so
    /// that its sender sees why rather than a reset.
    void Begin() {
        if (_entry == Ledger::Entry::Admitted) return ReadNext(false);
        Response full =
            refusals::Unavailable(_entry == Ledger::Entry::Full
                                      ? kFull
                                      : "Too many connections come from your address; try again in a moment")
                .ToResponse();
        full.headers.emplace_back("Retry-After", "5");
        Send(std::move(full), false);
    }

    beast::tcp_stream& Lowest() { return beast::get_lowest_layer(_stream); }

    void ReadNext(bool isNewDeadline) {
        _parser.emplace();
        _parser->body_limit(_limits.maxBodyBytes);
        _parser->header_limit(static_cast<std::uint32_t>(_limits.maxHeaderBytes));
        if (isNewDeadline) Lowest().expires_after(_limits.requestDeadline);
        wire::async_read_header(
            _stream, _buffer, *_parser, [self = this->shared_from_this()](beast::error_code fault, auto) {
                if (fault) return self->OnRead(fault);
                if (!IsFramedSoundly(self->_parser->get()))
                    return self->Send(refusals::BadRequest("The only transfer coding taken is chunked").ToResponse(),
                                      false);
                if (self->_parser->is_done()) return self->OnRead(fault);
                wire::async_read(self->_stream, self->_buffer, *self->_parser,
                                 [self](beast::error_code fault, auto) { self->OnRead(fault); });
            });
    }

    /// A body is framed by its length, or by "chunked" alone and no length. Anything else leaves where the body ends
    /// to a guess that a proxy in front may make otherwise, so that a request could hide inside another.
    static bool IsFramedSoundly(const wire::request_parser<wire::string_body>::value_type& header) {
        const auto codings = header.equal_range(wire::field::transfer_encoding);
        if (codings.first == codings.second) return true;
        if (std::next(codings.first) != codings.second || header.count(wire::field::content_length) != 0) return false;
        return beast::iequals(engine::text::Trim(codings.first->value()), "chunked");
    }

    void OnRead(beast::error_code fault) {
        if (fault == wire::error::body_limit)
            return Send(refusals::BodyTooLarge(_limits.maxBodyBytes).ToResponse(), false);
        if (fault == wire::error::header_limit) return Send(refusals::HeadersTooLarge().ToResponse(), false);
        if (IsSyntaxFault(fault))
            return Send(refusals::BadRequest("The request is not well-formed HTTP").ToResponse(), false);
        if (fault) return;  // The peer has gone, or its deadline has passed: nobody waits for a reply.

        wire::request<wire::string_body> message = _parser->release();
        const bool isKeptAlive = message.keep_alive();
        _isOlderPeer = message.version() < 11;
        if (message.count(wire::field::content_encoding) != 0)
            return Send(refusals::UnsupportedEncoding().ToResponse(), isKeptAlive);
        Request request = RequestOf(std::move(message));
        Response response;
        try {
            response = _state.handler(request);
        } catch (const std::exception& error) {
            engine::log::Error("{} {} failed: {}", request.method, request.path.substr(0, 200), error.what());
            response = refusals::Internal().ToResponse();
        }
        if (response.later) return Await(*response.later, isKeptAlive);
        const bool isStaying = isKeptAlive && !response.isClosing;
        Send(std::move(response), isStaying);
    }

    /// Waits, reading nothing more, for the reply that the handler gives later, and sends it on this connection's own
    /// executor, whichever thread gave it.
    void Await(LaterReply& later, bool isKeptAlive) {
        _state.Hold(this->shared_from_this());
        later.SendThrough([weak = this->weak_from_this(), isKeptAlive](Response response) {
            const auto self = weak.lock();
            if (!self) return;  // The server has ended.
            asio::post(self->_stream.get_executor(), [self, isKeptAlive, response = std::move(response)]() mutable {
                self->_state.Release(self.get());
                response.later.reset();
                const bool isStaying = isKeptAlive && !response.isClosing;
                self->Send(std::move(response), isStaying);
            });
        });
    }

    Request RequestOf(wire::request<wire::string_body>&& message) {
        Request request;
        request.method = std::string(message.method_string());
        const std::string_view target = message.target();
        const std::size_t question = target.find('?');
        request.path = std::string(target.substr(0, question));
        if (question != std::string_view::npos) request.query = std::string(target.substr(question + 1));
        request.headers.reserve(8);
        for (const auto& field : message) request.headers.emplace_back(field.name_string(), field.value());
        request.body = std::move(message.body());
        request.peer = _peer;
        return request;
    }

    void Send(Response response, bool isKeptAlive) {
        _reply = {};
        _reply.version(11);
        _reply.result(static_cast<unsigned>(response.status));
        if (!response.contentType.empty()) _reply.set(wire::field::content_type, response.contentType);
        for (auto& [name, value] : response.headers) _reply.set(name, value);
        _reply.body() = std::move(response.body);
        _reply.keep_alive(isKeptAlive);
        // A peer of HTTP/1.0 closes unless told that the connection stays.
        if (isKeptAlive && _isOlderPeer) _reply.set(wire::field::connection, "keep-alive");
        _reply.prepare_payload();
        Lowest().expires_after(_limits.replyDeadline);
        wire::async_write(_stream, _reply,
                          [self = this->shared_from_this(), isKeptAlive](beast::error_code fault, auto) {
                              if (fault) return;
                              if (isKeptAlive) return self->ReadNext(true);
                              self->Drain();
                          });
    }

    /// Ends the sending side and reads what the peer still sends, for a short while, so that the reply is not lost to
    /// a reset when unread bytes remain.
    void Drain() {
        beast::error_code ignored;
        SocketOf(_stream).shutdown(tcp::socket::shutdown_send, ignored);
        Lowest().expires_after(kDrainTime);
        SocketOf(_stream).async_read_some(
            asio::buffer(_drain), [self = this->shared_from_this()](beast::error_code fault, std::size_t count) {
                self->_drained += count;
                if (!fault && self->_drained < kMaxDrainBytes) self->Drain();
            });
    }

    Server::State& _state;
    const Limits& _limits;
    const std::string _peer;
    const Ledger::Entry _entry;
    Stream _stream;
    beast::flat_buffer _buffer;
    std::optional<wire::request_parser<wire::string_body>> _parser;
    wire::response<wire::string_body> _reply;
    std::array<char, 4096> _drain;
    std::size_t _drained = 0;
    bool _isOlderPeer = false;  ///< The last request spoke HTTP/1.0.
};

}  // namespace

void Server::State::Accept() {
    acceptor.async_accept(asio::make_strand(io), [this](beast::error_code fault, tcp::socket socket) {
        if (fault == asio::error::operation_aborted) return;
        if (fault) {
            // Out of descriptors, most likely: pause rather than spin, and keep serving those already in.
            acceptPause.expires_after(kAcceptPause);
            return acceptPause.async_wait([this](beast::error_code paused) {
                if (!paused) Accept();
            });
        }
        beast::error_code unknown;
        const auto remote = socket.remote_endpoint(unknown);
        std::string peer = unknown ? std::string() : remote.address().to_string();
        const Ledger::Entry entry = unknown ? Ledger::Entry::Dropped : ledger.TryEnter(peer);
        if (entry == Ledger::Entry::Lingering) {
            std::make_shared<Linger>(ledger, std::move(peer), std::move(socket), tls.has_value())->Start();
        } else if (entry != Ledger::Entry::Dropped) {
            socket.set_option(tcp::no_delay(true), unknown);
            if (tls) {
                std::make_shared<Connection<beast::ssl_stream<beast::tcp_stream>>>(*this, std::move(peer), entry,
                                                                                   std::move(socket), *tls)
                    ->Start();
            } else {
                std::make_shared<Connection<beast::tcp_stream>>(*this, std::move(peer), entry, std::move(socket))
                    ->Start();
            }
        } else if (!unknown && !tls) {
            RefuseAtOnce(socket);
        }  // Else the socket closes here, unanswered.
        Accept();
    });
}

Server::Server(ServerOptions options, std::function<Response(const Request&)> handler)
    : _state(std::make_unique<State>(std::move(options), std::move(handler))) {
    State& state = *_state;
    if (state.options.tls) {
        try {
            state.tls.emplace(asio::ssl::context::tls_server);
            state.tls->set_options(asio::ssl::context::default_workarounds | asio::ssl::context::no_sslv2 |
                                   asio::ssl::context::no_sslv3 | asio::ssl::context::no_tlsv1 |
                                   asio::ssl::context::no_tlsv1_1 | asio::ssl::context::single_dh_use);
            state.tls->use_certificate_chain_file(state.options.tls->certificate.string());
            state.tls->use_private_key_file(state.options.tls->privateKey.string(), asio::ssl::context::pem);
        } catch (const boost::system::system_error& fault) {
            throw engine::DataError(fmt::format("Cannot use the certificate {} with its key {}: {}",
                                                state.options.tls->certificate.string(),
                                                state.options.tls->privateKey.string(), fault.what()));
        }
    }

    const tcp::endpoint endpoint = Bind(state.acceptor, state.options.address);
    try {
        state.acceptor.listen(asio::socket_base::max_listen_connections);
    } catch (const boost::system::system_error&) {
        throw engine::DataError(
            fmt::format("Cannot listen at {}: it is in use, or not this machine's", state.options.address));
    }
    state.address = fmt::format("{}:{}", endpoint.address().to_string(), state.acceptor.local_endpoint().port());
    state.Accept();
    for (int index = 0; index < std::max(1, state.options.threads); ++index)
        state.threads.emplace_back([&state] { state.io.run(); });
}

Server::~Server() {
    _state->io.stop();
    _state->threads.clear();
}

const std::string& Server::address() const { return _state->address; }
bool Server::isTls() const { return _state->tls.has_value(); }
std::size_t Server::connectionCount() const { return _state->ledger.total(); }

}  // namespace kestrelfall::http
