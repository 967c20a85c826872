#pragma once

#include <array>
#include <memory>
#include <optional>

#include "engine/net/transport/transport.h"

namespace engine::protocol {

/// One end of a connection's stream of datagrams. Each datagram may carry two things:
///
/// - A payload, at most one a tick, which arrives at most once. The other end reports the newest that it has had.
/// - Numbered chunks of the reliable stream, sent again until acknowledged. Messages arrive once and in order.
///
/// On the wire: the sender's tick; the tick of the newest payload it has had; the first chunk it lacks, and a bit for
/// each later one it has; the count of chunks, and each as number and block; then the payload, if any.
class Channel {
public:
    struct Payload {
        Bytes bytes;
        int tick;       ///< The sender's.
        bool isNewest;  ///< False for one that was overtaken.
    };

    /// A longer message from the other end breaks the channel.
    explicit Channel(std::size_t maxIncomingMessage) : _maxIncomingMessage(maxIncomingMessage) {}

    /// The other end sent more than is taken off it, or a stream that makes no sense; or it takes nothing off this end.
    bool isBroken() const { return _isBroken; }
    /// Datagrams that made no sense, which were dropped whole. Anyone who knows the address can forge one.
    int malformedDatagrams() const { return _malformedDatagrams; }

    void Queue(Bytes message);
    int queuedMessages() const { return _queuedMessages; }
    /// The other end has everything that was queued.
    bool isFlushed() const { return _uncut.size() == 0 && _firstUnacked == _nextChunk; }

    /// `tick` is above 0. Sends the payload and the chunks that are due, in as few datagrams as they fit in.
    void Send(Transport& transport, PeerId peer, int tick, Bytes payload);
    /// Makes every unacknowledged chunk due.
    void Hurry();

    /// Gives the payload, unless there is none or it has been seen before.
    std::optional<Payload> Receive(Bytes datagram, int tick);

    /// The next message, if all of it is there. The bytes are good until the next `Receive`.
    std::optional<Bytes> Peek();
    void Pop();
    int takenMessages() const { return _takenMessages; }

    /// The tick of the newest payload that the other end has reported; 0 before the first.
    int ackedTick() const { return _ackedTick; }
    /// Ticks after which something unacknowledged counts as lost.
    int resendDelay() const;

    /// In ticks, with the wait for the other end's next datagram.
    float roundTrip() const { return _roundTrip; }

private:
    static constexpr int kWindow = 64;
    static constexpr std::size_t kChunkBytes = 512;

    /// Its room is taken when it is first filled, and kept: most connections never fill most of the window, the
    /// stream that a server hears least of all.
    struct Chunk {
        std::unique_ptr<std::array<std::uint8_t, kChunkBytes>> data;
        std::size_t size = 0;
        int dueTick = 0;

        void Fill(Bytes bytes);
        Bytes bytes() const { return data ? Bytes(data->data(), size) : Bytes(); }
    };

    bool IsWellFormed(Bytes datagram, int tick) const;
    void CutChunks();
    /// Writes chunks from `next` on for as long as they fit, and answers how many.
    int WriteDueChunks(int& next, int tick, std::size_t room);
    void ReadAcknowledgements(PacketReader& packet, int tick);
    void ReadChunks(PacketReader& packet);
    bool NotePayload(int tick);

    bool _isBroken = false;
    int _malformedDatagrams = 0;

    PacketWriter _uncut;  ///< The part of the outgoing stream that is in no chunk yet.
    std::array<Chunk, kWindow> _outgoing;
    int _firstUnacked = 0;
    int _nextChunk = 0;
    std::uint64_t _ackedChunks = 0;  ///< Bit 0 is `_firstUnacked`.
    int _queuedMessages = 0;
    PacketWriter _chunkSection;
    PacketWriter _datagram;

    std::size_t _maxIncomingMessage;
    std::array<Chunk, kWindow> _incoming;
    int _firstMissing = 0;
    std::uint64_t _heldChunks = 0;  ///< Bit 0 is `_firstMissing`.
    PacketWriter _stream;           ///< What has come in order.
    std::size_t _streamRead = 0;
    std::size_t _peekedBytes = 0;
    int _takenMessages = 0;

    int _heardTick = 0;
    std::uint64_t _heardTicks = 0;  ///< Bit n is the payload of n ticks before `_heardTick`.
    int _ackedTick = 0;
    float _roundTrip = 20.0f;  ///< In ticks, with the wait for the other end's next datagram.
    float _roundTripSpread = 2.0f;
};

}  // namespace engine::protocol
