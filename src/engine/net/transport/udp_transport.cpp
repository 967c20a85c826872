#include "engine/net/transport/udp_transport.h"

#include <enet/enet.h>
#include <lz4.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <map>
#include <mutex>
#include <optional>
#include <system_error>
#include <thread>
#include <utility>

#include "engine/core/log.h"

namespace engine {
namespace {

using namespace std::chrono_literals;
using WallClock = std::chrono::steady_clock;

constexpr std::size_t kServerPeers = 64;
constexpr std::size_t kClientPeers = 4;
constexpr std::size_t kPeersPerAddress = 32;
constexpr enet_uint32 kMtu = 1200;
constexpr int kIpAndUdpHeaderBytes = 28;
constexpr int kMaxServicesPerPoll = 1024;
/// ENet reads no more datagrams than this in one call.
constexpr enet_uint32 kServiceBatch = 256;
/// A peer with more commands than this waiting inside ENet is not listened to. An honest one comes near it only
/// after this process has stalled, and then loses a few datagrams.
constexpr std::size_t kMaxBacklog = 256;
constexpr std::size_t kMaxFragments = 2 * Transport::kMaxDatagram / ENET_PROTOCOL_MINIMUM_MTU;

/// Silence is judged above the transport. This only frees the slot of a peer that has stalled for too long to be worth
/// waiting for.
constexpr enet_uint32 kConnectedTimeoutMs = 60'000;

/// A handshake that the other end has not finished holds a slot, and costs whoever sends the request one datagram. So
/// these are few, and short-lived: a loopback client finishes in a millisecond, and one across the world in a fifth
/// of a second. Whichever has to make room is the oldest of the address that holds the most, so that a flood from a
/// few addresses crowds out only itself, and the rest of the slots stay for those who get through. One address may
/// still bring a whole room at once: players behind one router join together.
constexpr std::size_t kMaxHalfOpen = 16;
constexpr std::size_t kHalfOpenPerAddress = 6;
constexpr auto kHalfOpenLifetime = 500ms;
/// ENet sends its answer to a request again after its guess of the round trip, which is 500 ms for a stranger: no
/// sooner than the handshake ends, so that one lost datagram would cost the join. This guess has it sent again after
/// 100 and 300 ms, in the first poll after those; what ENet then measures takes over. A server polls when it wakes,
/// which is every 83 ms as shipped, so an answer to a stranger across the world that is lost once still comes in time.
constexpr enet_uint32 kStrangersRoundTripMs = 100;
constexpr auto kKeepAliveInterval = 250ms;
/// A server reads its socket only when it wakes, in its sending frames; what comes in between waits in the kernel. This
/// holds as much as ENet's own size for a peer that reads in every frame. The system may allow less.
constexpr int kServerReceiveBufferBytes = 5 * ENET_HOST_RECEIVE_BUFFER_SIZE;
/// ENet pings a quiet peer twice a second to time its own resends, of which there are none here but the handshake
/// and the goodbye: the datagrams of this layer go unsequenced. A ping and its acknowledgement would be a fifth of all
/// the datagrams.
constexpr enet_uint32 kPingIntervalMs = 10'000;

/// The datagrams of an open connection go straight onto the socket: through ENet, each would carry ten more bytes of
/// its headers, and cost an allocation and a trip through its queues at either end. ENet keeps the handshake, its
/// pings and the goodbye, and carries what is too long for one datagram. A direct datagram starts with two bytes that
/// ENet never sends, since they would name a peer beyond any host's slots, then the id that both ends agreed for the
/// connection in its handshake. It is taken only from the address and port of the connected peer with that id: one
/// address may hold several connections, one of them an earlier one of the same socket, and a stranger who did not
/// see the handshake cannot guess the id to forge one.
///
/// A client says in its connect request that it takes them, and sends them itself once it has had one; until then
/// both ends go through ENet. So a server or a client of an earlier version still hears the other refuse it. What it
/// asks for names the form of the datagrams, so that ends that speak another form of them stay with ENet.
constexpr enet_uint32 kTakesDirect = 2;
constexpr std::uint8_t kDirectMark = 0x0f;
constexpr std::uint8_t kDirectPlain = 0xfe;
constexpr std::uint8_t kDirectPacked = 0xfd;
constexpr std::size_t kConnectIdBytes = sizeof(ENetPeer::connectID);
constexpr std::size_t kDirectHeaderBytes = 2 + kConnectIdBytes;
constexpr std::size_t kMaxDirectBytes = kMtu - kIpAndUdpHeaderBytes - kDirectHeaderBytes;

std::size_t Compress(void*, const ENetBuffer* parts, std::size_t partCount, std::size_t, enet_uint8* out,
                     std::size_t outLimit) {
    std::array<char, ENET_PROTOCOL_MAXIMUM_MTU> whole;
    std::size_t size = 0;
    for (const ENetBuffer& part : std::span(parts, partCount)) {
        if (part.dataLength > whole.size() - size) return 0;
        if (part.dataLength > 0) std::memcpy(whole.data() + size, part.data, part.dataLength);
        size += part.dataLength;
    }
    return LZ4_compress_default(whole.data(), reinterpret_cast<char*>(out), static_cast<int>(size),
                                static_cast<int>(outLimit));
}

std::size_t Decompress(void*, const enet_uint8* in, std::size_t inSize, enet_uint8* out, std::size_t outLimit) {
    return std::max(0, LZ4_decompress_safe(reinterpret_cast<const char*>(in), reinterpret_cast<char*>(out),
                                           static_cast<int>(inSize), static_cast<int>(outLimit)));
}

/// ENet has no limit on the number of commands that it keeps for a peer, only on their bytes. It searches the lists
/// for each new one, and reads nobody's datagrams until it has handed over what is ready.
bool HasBacklog(ENetPeer& peer) {
    std::size_t waiting = enet_list_size(&peer.dispatchedCommands) + enet_list_size(&peer.acknowledgements);
    for (ENetChannel& channel : std::span(peer.channels, peer.channelCount)) {
        waiting += enet_list_size(&channel.incomingReliableCommands);
        waiting += enet_list_size(&channel.incomingUnreliableCommands);
    }
    return waiting > kMaxBacklog;
}

/// Of the data behind a command.
std::size_t DataLengthOf(const ENetProtocol& command) {
    switch (command.header.command & ENET_PROTOCOL_COMMAND_MASK) {
        case ENET_PROTOCOL_COMMAND_SEND_RELIABLE: return ENET_NET_TO_HOST_16(command.sendReliable.dataLength);
        case ENET_PROTOCOL_COMMAND_SEND_UNRELIABLE: return ENET_NET_TO_HOST_16(command.sendUnreliable.dataLength);
        case ENET_PROTOCOL_COMMAND_SEND_UNSEQUENCED: return ENET_NET_TO_HOST_16(command.sendUnsequenced.dataLength);
        case ENET_PROTOCOL_COMMAND_SEND_FRAGMENT:
        case ENET_PROTOCOL_COMMAND_SEND_UNRELIABLE_FRAGMENT:
            return ENET_NET_TO_HOST_16(command.sendFragment.dataLength);
        default: return 0;
    }
}

/// False for more commands than ENet ever puts in a datagram, and for a packet that claims to come in so many
/// fragments that it would be costly to keep track of them.
bool AreModest(Bytes commands) {
    for (int count = 0; !commands.empty(); ++count) {
        ENetProtocol command;
        std::memset(&command, 0, sizeof command);
        std::memcpy(&command, commands.data(), std::min(commands.size(), sizeof command));
        const int kind = command.header.command & ENET_PROTOCOL_COMMAND_MASK;
        if (count == ENET_PROTOCOL_MAXIMUM_PACKET_COMMANDS || kind >= ENET_PROTOCOL_COMMAND_COUNT) return false;
        const bool isFragment =
            kind == ENET_PROTOCOL_COMMAND_SEND_FRAGMENT || kind == ENET_PROTOCOL_COMMAND_SEND_UNRELIABLE_FRAGMENT;
        if (isFragment && ENET_NET_TO_HOST_32(command.sendFragment.fragmentCount) > kMaxFragments) return false;
        const std::size_t size = enet_protocol_command_size(command.header.command) + DataLengthOf(command);
        commands = commands.subspan(std::min(size, commands.size()));
    }
    return true;
}

bool IsHalfOpen(const ENetPeer& peer) { return peer.state == ENET_PEER_STATE_ACKNOWLEDGING_CONNECT; }

/// The id that a connect request names, or none for another kind of datagram.
std::optional<enet_uint32> RequestIdOf(Bytes commands) {
    ENetProtocol command;
    if (commands.size() < sizeof command.connect) return std::nullopt;
    std::memcpy(&command, commands.data(), sizeof command.connect);
    if ((command.header.command & ENET_PROTOCOL_COMMAND_MASK) != ENET_PROTOCOL_COMMAND_CONNECT) return std::nullopt;
    return command.connect.connectID;
}

ENetAddress ToAddress(const Endpoint& endpoint) { return {ENET_HOST_TO_NET_32(endpoint.address), endpoint.port}; }

void SetTimeout(ENetPeer& peer, enet_uint32 milliseconds) { enet_peer_timeout(&peer, 0, milliseconds, milliseconds); }

class UdpTransport final : public Transport {
public:
    explicit UdpTransport(ENetHost& host) : _host(&host, enet_host_destroy), _ids(host.peerCount) {
        host.mtu = kMtu;
        host.maximumPacketSize = kMaxDatagram;
        host.maximumWaitingData = 8 * kMaxDatagram;
        host.duplicatePeers = kPeersPerAddress;
        host.intercept = Screen;
        _halfOpenSince.resize(host.peerCount);
        LZ4_initStream(&_packer, sizeof _packer);
        _takesDirect.resize(host.peerCount);
        for (ENetPeer& peer : peers()) peer.mtu = kMtu;
        const ENetCompressor compressor{.context = this, .compress = Compress, .decompress = Decompress};
        enet_host_compress(&host, &compressor);
        _keeper = std::jthread([this](std::stop_token stop) { KeepAlive(stop); });
    }

    ~UdpTransport() override { Flush(); }

    PeerId Connect(const Endpoint& server) override {
        const std::lock_guard lock(_mutex);
        const ENetAddress address = ToAddress(server);
        ENetPeer* peer = enet_host_connect(_host.get(), &address, 1, kTakesDirect);
        _hasQueuedInENet = true;
        return peer ? IdOf(*peer) = NextId() : PeerId::None;
    }

    void Send(PeerId id, Bytes datagram) override {
        const std::lock_guard lock(_mutex);
        if (ENetPeer* peer = Find(id)) Send(*peer, datagram);
    }

    void Close(PeerId id) override {
        const std::lock_guard lock(_mutex);
        if (ENetPeer* peer = Find(id)) {
            enet_peer_disconnect_now(peer, 0);
            IdOf(*peer) = PeerId::None;
        }
    }

    void Poll(TransportListener& listener) override {
        const std::lock_guard lock(_mutex);
        _lastPoll = WallClock::now();
        for (int services = 0; services < kMaxServicesPerPoll; ++services) {
            const enet_uint32 before = _host->totalReceivedPackets;
            ENetEvent event;
            // ENet hands over what has arrived only once it has read the socket dry, so those events need no read of
            // their own. A connection that opens or closes stops the reading early, and so does a failure, which is no
            // more than one bad datagram, such as an oversized one.
            int outcome = enet_host_service(_host.get(), &event, 0);
            bool isRead = true;
            while (outcome > 0) {
                isRead &= event.type == ENET_EVENT_TYPE_RECEIVE;
                Report(event, listener);
                outcome = enet_host_check_events(_host.get(), &event);
            }
            DeliverDirect(listener);
            if (outcome < 0 || !isRead) continue;
            if (_host->totalReceivedPackets - before < kServiceBatch) break;
            services += kServiceBatch / 2;
        }
        ExpireHalfOpen();
    }

    void Flush() override {
        const std::lock_guard lock(_mutex);
        // ENet sends whatever it has to say of its own in each poll: a flush only hurries what was given to it.
        if (std::exchange(_hasQueuedInENet, false)) enet_host_flush(_host.get());
    }

    int port() const override {
        ENetAddress bound{};
        enet_socket_get_address(_host->socket, &bound);
        return bound.port;
    }

    Traffic traffic() const override {
        const std::lock_guard lock(_mutex);
        // ENet counts every datagram that it reads, direct ones too, but only those that it sends itself.
        const std::int64_t sentPackets = std::int64_t{_host->totalSentPackets} + _directSentPackets;
        return {_host->totalSentData + _directSentBytes + kIpAndUdpHeaderBytes * sentPackets,
                _host->totalReceivedData + std::int64_t{kIpAndUdpHeaderBytes} * _host->totalReceivedPackets};
    }

private:
    /// Sees each datagram before ENet does, and answers 1 to have it dropped. Without this, anyone who has finished
    /// the handshake can stall the process for seconds with a hundred datagrams.
    static int Screen(ENetHost* host, ENetEvent*) {
        const Bytes datagram(host->receivedData, host->receivedDataLength);
        auto& transport = *static_cast<UdpTransport*>(host->compressor.context);
        if (IsDirect(datagram)) {
            transport.TakeDirect(datagram);
            return 1;
        }
        if (datagram.size() < sizeof(ENetProtocolHeader)) return 1;
        const unsigned header = datagram[0] << 8 | datagram[1];
        const std::size_t slot = header & ENET_PROTOCOL_MAXIMUM_PEER_ID;
        if (slot < host->peerCount && HasBacklog(host->peers[slot])) return 1;

        const bool hasTime = header & ENET_PROTOCOL_HEADER_FLAG_SENT_TIME;
        Bytes commands =
            datagram.subspan(hasTime ? sizeof(ENetProtocolHeader) : offsetof(ENetProtocolHeader, sentTime));
        std::array<enet_uint8, ENET_PROTOCOL_MAXIMUM_MTU> plain;
        if (header & ENET_PROTOCOL_HEADER_FLAG_COMPRESSED) {
            commands = {plain.data(),
                        Decompress(nullptr, commands.data(), commands.size(), plain.data(), plain.size())};
        }
        if (!AreModest(commands)) return 1;
        const std::optional<enet_uint32> request = RequestIdOf(commands);
        if (slot != ENET_PROTOCOL_MAXIMUM_PEER_ID || !request) return 0;
        if (!transport.MakeRoomForRequest(*request)) return 1;
        // ENet takes a free slot for it, which a reset has given ENet's own guess.
        for (ENetPeer& peer : transport.peers()) {
            if (peer.state == ENET_PEER_STATE_DISCONNECTED) peer.roundTripTime = kStrangersRoundTripMs;
        }
        return 0;
    }

    /// Before ENet takes a connect request from `_host->receivedAddress`. False to drop it.
    bool MakeRoomForRequest(enet_uint32 requestId) {
        const ENetAddress& from = _host->receivedAddress;
        std::map<enet_uint32, std::size_t> halfOpen;  ///< By address.
        std::size_t total = 0;
        for (const ENetPeer& peer : peers()) {
            // ENet itself ignores a request that it has heard before.
            const bool isRepeat = peer.address.host == from.host && peer.address.port == from.port &&
                                  peer.connectID == requestId && peer.state != ENET_PEER_STATE_DISCONNECTED;
            if (isRepeat) return true;
            if (IsHalfOpen(peer)) ++halfOpen[peer.address.host], ++total;
        }
        const std::size_t own = halfOpen[from.host];
        if (own >= kHalfOpenPerAddress) return ResetOldestHalfOpen(from.host);
        if (total < kMaxHalfOpen) return true;
        const auto heaviest = std::ranges::max_element(halfOpen, {}, &decltype(halfOpen)::value_type::second);
        return heaviest->second > own && ResetOldestHalfOpen(heaviest->first);
    }

    bool ResetOldestHalfOpen(enet_uint32 address) {
        ENetPeer* oldest = nullptr;
        for (ENetPeer& peer : peers()) {
            if (!IsHalfOpen(peer) || peer.address.host != address) continue;
            if (!oldest || HalfOpenSince(peer) < HalfOpenSince(*oldest)) oldest = &peer;
        }
        if (!oldest) return false;
        enet_peer_reset(oldest);
        _halfOpenSince[oldest - _host->peers].reset();  // The slot may be taken again before the next poll.
        return true;
    }

    /// The first poll that saw it counts as its start, which keeps the order of arrival between polls.
    WallClock::time_point HalfOpenSince(const ENetPeer& peer) const {
        const auto& since = _halfOpenSince[&peer - _host->peers];
        return since.value_or(WallClock::time_point::max());
    }

    void ExpireHalfOpen() {
        const auto now = WallClock::now();
        for (ENetPeer& peer : peers()) {
            std::optional<WallClock::time_point>& since = _halfOpenSince[&peer - _host->peers];
            if (!IsHalfOpen(peer)) {
                since.reset();
            } else if (!since) {
                since = now;
            } else if (now - *since > kHalfOpenLifetime) {
                enet_peer_reset(&peer);
                since.reset();
            }
        }
    }

    std::span<ENetPeer> peers() const { return {_host->peers, _host->peerCount}; }
    PeerId& IdOf(const ENetPeer& peer) { return _ids[&peer - _host->peers]; }
    std::vector<bool>::reference TakesDirect(const ENetPeer& peer) { return _takesDirect[&peer - _host->peers]; }
    PeerId NextId() { return PeerId{++_lastId}; }

    ENetPeer* Find(PeerId id) const {
        const auto found = std::ranges::find(_ids, id);
        return id == PeerId::None || found == _ids.end() ? nullptr : &peers()[found - _ids.begin()];
    }

    void Send(ENetPeer& peer, Bytes datagram) {
        if (TakesDirect(peer) && peer.state == ENET_PEER_STATE_CONNECTED && datagram.size() <= kMaxDirectBytes) {
            return SendDirect(peer, datagram);
        }
        constexpr enet_uint32 kFlags = ENET_PACKET_FLAG_UNSEQUENCED | ENET_PACKET_FLAG_UNRELIABLE_FRAGMENT;
        ENetPacket* packet = enet_packet_create(datagram.data(), datagram.size(), kFlags);
        if (packet && enet_peer_send(&peer, 0, packet) < 0) enet_packet_destroy(packet);
        _hasQueuedInENet = true;
    }

    /// Packed when that makes it shorter.
    void SendDirect(const ENetPeer& peer, Bytes datagram) {
        std::array<std::uint8_t, kDirectHeaderBytes + kMaxDirectBytes> wire;
        // A fresh state would be cleared whole for each datagram, which costs more than packing a short one. This one
        // is reset only as far as it needs to be, and keeps nothing of the datagram before.
        LZ4_resetStream_fast(&_packer);
        const int packed =
            LZ4_compress_fast_continue(&_packer, reinterpret_cast<const char*>(datagram.data()),
                                       reinterpret_cast<char*>(wire.data() + kDirectHeaderBytes),
                                       static_cast<int>(datagram.size()), static_cast<int>(kMaxDirectBytes), 1);
        const bool isPacked = packed > 0 && static_cast<std::size_t>(packed) < datagram.size();
        if (!isPacked) std::ranges::copy(datagram, wire.begin() + kDirectHeaderBytes);
        wire[0] = kDirectMark;
        wire[1] = isPacked ? kDirectPacked : kDirectPlain;
        // As the handshake carried it, byte for byte, so that both ends read the same id whatever their byte order.
        std::memcpy(wire.data() + 2, &peer.connectID, kConnectIdBytes);

        ENetBuffer buffer;
        buffer.data = wire.data();
        buffer.dataLength = kDirectHeaderBytes + (isPacked ? static_cast<std::size_t>(packed) : datagram.size());
        if (enet_socket_send(_host->socket, &peer.address, &buffer, 1) <= 0) return;
        _directSentBytes += static_cast<std::int64_t>(buffer.dataLength);
        ++_directSentPackets;
    }

    static bool IsDirect(Bytes datagram) {
        return datagram.size() >= kDirectHeaderBytes && datagram[0] == kDirectMark &&
               (datagram[1] == kDirectPlain || datagram[1] == kDirectPacked);
    }

    /// Inside ENet's read of the socket, which must not be disturbed: the listener hears of it after the read. One
    /// that does not unpack, or is longer than any that is sent, reaches it empty, which is a malformed datagram of
    /// its sender's.
    void TakeDirect(Bytes datagram) {
        const ENetAddress& from = _host->receivedAddress;
        decltype(ENetPeer::connectID) connectId;
        std::memcpy(&connectId, datagram.data() + 2, kConnectIdBytes);
        const auto isSender = [&](const ENetPeer& peer) {
            return peer.state == ENET_PEER_STATE_CONNECTED && peer.address.host == from.host &&
                   peer.address.port == from.port && peer.connectID == connectId;
        };
        const std::span<ENetPeer> all = peers();
        const auto sender = std::ranges::find_if(all, isSender);
        if (sender == all.end()) return;
        TakesDirect(*sender) = true;

        const Bytes body = datagram.subspan(kDirectHeaderBytes);
        const std::size_t start = _directBytes.size();
        if (datagram[1] == kDirectPacked) {
            // Unpacked aside, since room for the longest in the list would first be cleared.
            const int size = LZ4_decompress_safe(reinterpret_cast<const char*>(body.data()),
                                                 reinterpret_cast<char*>(_unpacked.data()),
                                                 static_cast<int>(body.size()), static_cast<int>(_unpacked.size()));
            _directBytes.insert(_directBytes.end(), _unpacked.begin(), _unpacked.begin() + std::max(size, 0));
        } else if (body.size() <= kMaxDirectBytes) {
            _directBytes.insert(_directBytes.end(), body.begin(), body.end());
        }
        _directInbox.push_back(
            {static_cast<std::size_t>(&*sender - _host->peers), sender->connectID, start, _directBytes.size() - start});
    }

    /// To the peers that are still those that sent them.
    void DeliverDirect(TransportListener& listener) {
        for (std::size_t index = 0; index < _directInbox.size(); ++index) {
            const DirectDatagram arrived = _directInbox[index];
            const ENetPeer& peer = _host->peers[arrived.slot];
            const PeerId id = IdOf(peer);
            if (peer.state != ENET_PEER_STATE_CONNECTED || peer.connectID != arrived.connectId || id == PeerId::None)
                continue;
            listener.OnDatagram(id, Bytes(_directBytes).subspan(arrived.start, arrived.size));
        }
        _directInbox.clear();
        _directBytes.clear();
    }

    void Report(const ENetEvent& event, TransportListener& listener) {
        ENetPeer& peer = *event.peer;
        PeerId& id = IdOf(peer);
        if (event.type == ENET_EVENT_TYPE_CONNECT) {
            if (id == PeerId::None) id = NextId();
            TakesDirect(peer) = event.data == kTakesDirect;
            SetTimeout(peer, kConnectedTimeoutMs);
            enet_peer_ping_interval(&peer, kPingIntervalMs);
            // Left to itself, the throttle drops datagrams whenever the round trip rises.
            enet_peer_throttle_configure(&peer, ENET_PEER_PACKET_THROTTLE_INTERVAL, ENET_PEER_PACKET_THROTTLE_SCALE, 0);
            listener.OnOpened(id, {ENET_NET_TO_HOST_32(peer.address.host), peer.address.port});
        } else if (event.type == ENET_EVENT_TYPE_RECEIVE) {
            const std::unique_ptr<ENetPacket, void (*)(ENetPacket*)> packet(event.packet, enet_packet_destroy);
            listener.OnDatagram(id, {packet->data, packet->dataLength});
        } else {
            listener.OnClosed(std::exchange(id, PeerId::None));
        }
    }

    void KeepAlive(const std::stop_token& stop) {
        std::condition_variable_any sleeper;
        std::unique_lock lock(_mutex);
        while (!sleeper.wait_for(lock, stop, kKeepAliveInterval, [&] { return stop.stop_requested(); })) {
            const auto stall = WallClock::now() - _lastPoll;
            if (stall < kKeepAliveInterval || stall > std::chrono::milliseconds(kConnectedTimeoutMs)) continue;
            for (ENetPeer& peer : peers()) {
                if (peer.state == ENET_PEER_STATE_CONNECTED) Send(peer, kKeepAlive);
            }
            _hasQueuedInENet = false;
            enet_host_flush(_host.get());
        }
    }

    struct DirectDatagram {
        std::size_t slot;
        enet_uint32 connectId;
        std::size_t start;  ///< In `_directBytes`.
        std::size_t size;
    };

    mutable std::recursive_mutex _mutex;  ///< Recursive, because a listener may close a peer inside a poll.
    std::unique_ptr<ENetHost, void (*)(ENetHost*)> _host;
    std::vector<PeerId> _ids;                                          ///< By ENet's slot.
    std::vector<bool> _takesDirect;                                    ///< By ENet's slot.
    std::vector<std::optional<WallClock::time_point>> _halfOpenSince;  ///< By ENet's slot.
    std::uint32_t _lastId = 0;
    WallClock::time_point _lastPoll = WallClock::now();
    std::vector<DirectDatagram> _directInbox;  ///< What one read of the socket brought, in the order of arrival.
    std::vector<std::uint8_t> _directBytes;
    std::array<std::uint8_t, kMaxDirectBytes> _unpacked;
    bool _hasQueuedInENet = false;
    LZ4_stream_t _packer;
    std::int64_t _directSentBytes = 0;
    std::int64_t _directSentPackets = 0;
    std::jthread _keeper;  ///< Last, so that it ends first.
};

}  // namespace

std::unique_ptr<Transport> OpenUdpTransport(std::optional<Endpoint> listenAt) {
    [[maybe_unused]] static const int initialized = enet_initialize();
    const ENetAddress address = ToAddress(listenAt.value_or(Endpoint()));
    ENetHost* host = enet_host_create(listenAt ? &address : nullptr, listenAt ? kServerPeers : kClientPeers, 1, 0, 0);
    if (host && listenAt) enet_socket_set_option(host->socket, ENET_SOCKOPT_RCVBUF, kServerReceiveBufferBytes);
    if (host) return std::make_unique<UdpTransport>(*host);

    const std::string cause = std::generic_category().message(errno);
    log::Warning("Cannot open a UDP socket{}: {}", listenAt ? " at " + listenAt->ToString() : "", cause);
    return nullptr;
}

}  // namespace engine
