/*
 * Carries a reliable stream of messages and a per-tick payload over datagrams. `Queue` appends to
 * uncut bytes, which `Send` cuts into numbered chunks and repeats until they are acknowledged.
 * `Receive` checks the whole datagram before it changes the stream, then takes in
 * acknowledgements, chunks and payload. Chunks that complete the order join `_stream`, from which
 * `Peek` and `Pop` take messages.
 */
#include "engine/net/protocol/channel.h"

#include <algorithm>
#include <utility>

namespace engine::protocol {
namespace {

/// Leaves room for this header and the transport's within an MTU of 1200.
constexpr std::size_t kDatagramRoom = 1100;
constexpr int kMaxDatagramsPerSend = 8;
constexpr std::size_t kMaxUncutBytes = 1024 * 1024;
constexpr std::size_t kMaxUnreadBytes = 256 * 1024;
constexpr std::size_t kMaxLengthPrefix = 5;
/// Covers the longest wait for the datagram that carries the acknowledgement.
constexpr float kMinResendSlack = 4.0f;
constexpr float kMaxResendDelay = 180.0f;

// A shift by 64 or more is undefined, and an acknowledgement of a full window moves by exactly 64.
std::uint64_t ShiftedDown(std::uint64_t bits, int by) { return by < 64 ? bits >> by : 0; }

}  // namespace

void Channel::Chunk::Fill(Bytes bytes) {
    if (!data) data = std::make_unique_for_overwrite<std::array<std::uint8_t, kChunkBytes>>();
    std::ranges::copy(bytes, data->begin());
    size = bytes.size();
    dueTick = 0;
}

void Channel::Queue(Bytes message) {
    _isBroken |= _uncut.size() + message.size() > kMaxUncutBytes;
    if (_isBroken) return;
    _uncut.WriteBlock(message);
    ++_queuedMessages;
}

void Channel::CutChunks() {
    Bytes rest = _uncut.bytes();
    // A chunk's slot is its number modulo 64, so cutting stops while the window is full; otherwise
    // chunk 74 would overwrite an unacknowledged chunk 10.
    while (!rest.empty() && _nextChunk - _firstUnacked < kWindow) {
        const Bytes part = rest.first(std::min(rest.size(), kChunkBytes));
        _outgoing[_nextChunk++ % kWindow].Fill(part);
        rest = rest.subspan(part.size());
    }
    _uncut.DropFront(_uncut.size() - rest.size());
}

int Channel::WriteDueChunks(int& next, int tick, std::size_t room) {
    _chunkSection.Clear();
    int count = 0;
    for (; next < _nextChunk; ++next) {
        Chunk& chunk = _outgoing[next % kWindow];
        if (_ackedChunks >> (next - _firstUnacked) & 1 || chunk.dueTick > tick) continue;
        if (_chunkSection.size() + chunk.size > room) break;
        _chunkSection.WriteNumber(next);
        _chunkSection.WriteBlock(chunk.bytes());
        // With a round trip of 20 and a spread of 2, a chunk sent at tick 100 is due again at 126.
        chunk.dueTick = tick + resendDelay();
        ++count;
    }
    return count;
}

void Channel::Send(Transport& transport, PeerId peer, int tick, Bytes payload) {
    CutChunks();
    int next = _firstUnacked;
    // The first datagram goes out even with nothing to carry, for its acknowledgements.
    for (int sent = 0; sent < kMaxDatagramsPerSend && (sent == 0 || next < _nextChunk); ++sent) {
        // A payload of 1300 bytes leaves room 0, not a wrapped subtraction: it goes alone, and the
        // chunks follow in the next datagram, which has no payload.
        const int chunkCount = WriteDueChunks(next, tick, kDatagramRoom - std::min(payload.size(), kDatagramRoom));
        _datagram.Clear();
        _datagram.WriteNumber(tick);
        _datagram.WriteNumber(_heardTick);
        _datagram.WriteNumber(_firstMissing);
        _datagram.WriteNumber(_heldChunks);
        _datagram.WriteNumber(chunkCount);
        _datagram.WriteBytes(_chunkSection.bytes());
        _datagram.WriteBytes(std::exchange(payload, {}));
        transport.Send(peer, _datagram.bytes());
    }
}

void Channel::Hurry() {
    for (Chunk& chunk : _outgoing) chunk.dueTick = 0;
}

int Channel::resendDelay() const {
    return CeilToInt(std::min(_roundTrip + std::max(3 * _roundTripSpread, kMinResendSlack), kMaxResendDelay));
}

std::optional<Channel::Payload> Channel::Receive(Bytes datagram, int tick) {
    if (_isBroken || std::ranges::equal(datagram, Transport::kKeepAlive)) return std::nullopt;
    if (!IsWellFormed(datagram, tick)) {
        ++_malformedDatagrams;
        return std::nullopt;
    }
    // Read bytes are dropped here and not in `Pop`, which keeps a peeked message valid until now.
    _stream.DropFront(std::exchange(_streamRead, 0));

    PacketReader packet(datagram);
    const int senderTick = packet.ReadNumber();
    ReadAcknowledgements(packet, tick);
    ReadChunks(packet);
    _isBroken = !packet.isOk() || _stream.size() > kMaxUnreadBytes;
    // `NotePayload` comes last because it marks the tick as heard, which only a datagram with a
    // payload may do.
    if (_isBroken || packet.isAtEnd() || !NotePayload(senderTick)) return std::nullopt;
    return Payload{packet.rest(), senderTick, senderTick == _heardTick};
}

// The same reads as `Receive`, so that nothing of a datagram is believed unless all of it makes sense.
bool Channel::IsWellFormed(Bytes datagram, int tick) const {
    PacketReader packet(datagram);
    const int senderTick = packet.ReadNumber();
    const int ackedTick = packet.ReadNumber();
    const int firstMissing = packet.ReadNumber();
    packet.ReadWideNumber();
    if (senderTick == 0 || ackedTick > tick || firstMissing > _nextChunk) return false;
    for (int count = packet.ReadNumber(); count > 0 && packet.isOk(); --count) {
        const int number = packet.ReadNumber();
        const Bytes bytes = packet.ReadBlock();
        if (bytes.empty() || bytes.size() > kChunkBytes || number >= _firstMissing + kWindow) return false;
    }
    return packet.isOk();
}

void Channel::ReadAcknowledgements(PacketReader& packet, int tick) {
    const int ackedTick = packet.ReadNumber();
    const int firstMissing = packet.ReadNumber();
    const std::uint64_t held = packet.ReadWideNumber();
    if (ackedTick > tick || firstMissing > _nextChunk) return packet.Fail();

    if (ackedTick > _ackedTick) {
        const auto sample = static_cast<float>(tick - ackedTick);
        if (_ackedTick == 0) _roundTrip = sample;
        // The spread is measured against the old average. From 20 and 2, a sample of 28 gives a
        // spread of 3.5 and then a round trip of 21.
        _roundTripSpread = Lerp(_roundTripSpread, std::abs(sample - _roundTrip), 0.25f);
        _roundTrip = Lerp(_roundTrip, sample, 0.125f);
        _ackedTick = ackedTick;
    }
    if (firstMissing < _firstUnacked) return;  // Old news.
    // With `_firstUnacked` 10 and chunks 11 and 13 acknowledged (binary 1010), a first missing 12
    // shifts by 2 and leaves binary 10, which is 13 again.
    _ackedChunks = ShiftedDown(_ackedChunks, firstMissing - _firstUnacked) | held;
    _firstUnacked = firstMissing;
}

void Channel::ReadChunks(PacketReader& packet) {
    for (int count = packet.ReadNumber(); count > 0; --count) {
        const int number = packet.ReadNumber();
        const Bytes bytes = packet.ReadBlock();
        if (bytes.empty() || bytes.size() > kChunkBytes || number >= _firstMissing + kWindow) return packet.Fail();
        if (number < _firstMissing) continue;
        _incoming[number % kWindow].Fill(bytes);
        _heldChunks |= std::uint64_t{1} << (number - _firstMissing);
    }
    // If 6 and 7 are held and 5 arrives, the bits are 111: all three join the stream and
    // `_firstMissing` becomes 8.
    for (; _heldChunks & 1; _heldChunks >>= 1) _stream.WriteBytes(_incoming[_firstMissing++ % kWindow].bytes());
}

bool Channel::NotePayload(int tick) {
    if (tick > _heardTick) {
        _heardTicks = tick - _heardTick < 64 ? _heardTicks << (tick - _heardTick) : 0;
        _heardTick = tick;
    }
    const int age = _heardTick - tick;
    // From a newest tick of 103, tick 101 has age 2 and passes once. At age 64 the history has run
    // out, so the payload counts as seen.
    if (age >= 64 || _heardTicks >> age & 1) return false;
    _heardTicks |= std::uint64_t{1} << age;
    return true;
}

std::optional<Bytes> Channel::Peek() {
    const Bytes unread = _stream.bytes().subspan(_streamRead);
    PacketReader reader(unread);
    const std::size_t length = reader.ReadNumber();
    // An oversized length breaks the channel before its body arrives. An unreadable length only
    // means waiting, unless five bytes are already there.
    _isBroken |= reader.isOk() ? length > _maxIncomingMessage : unread.size() >= kMaxLengthPrefix;
    const Bytes message = reader.ReadBytes(length);
    if (_isBroken || !reader.isOk()) return std::nullopt;
    _peekedBytes = unread.size() - reader.rest().size();
    return message;
}

// Needs a successful `Peek` first: without one nothing is skipped, yet the message count still
// rises.
void Channel::Pop() {
    _streamRead += std::exchange(_peekedBytes, 0);
    ++_takenMessages;
}

}  // namespace engine::protocol
