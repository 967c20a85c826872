/*
 * Encodes messages into a growing buffer and decodes them from a borrowed span. Blocks carry a
 * variable-length size in front, so writer and reader must agree on the seven-bit form. A failed
 * read empties the reader, which lets callers check once at the end.
 */
#include "engine/net/packet.h"

#include <algorithm>

namespace engine {
namespace {

constexpr std::uint8_t kMoreFollows = 0x80;
constexpr std::size_t kFirstCapacity = 2048;

}  // namespace

void PacketWriter::WriteString(std::string_view text) {
    WriteBlock({reinterpret_cast<const std::uint8_t*>(text.data()), text.size()});
}

// Low bits go first: 300 becomes 0xAC, 0x02.
void PacketWriter::WriteNumber(std::uint64_t value) {
    for (; value >= kMoreFollows; value >>= 7) WriteByte(static_cast<std::uint8_t>(value | kMoreFollows));
    WriteByte(static_cast<std::uint8_t>(value));
}

void PacketWriter::WriteBytes(Bytes bytes) {
    if (!bytes.empty()) std::memcpy(Extend(bytes.size()), bytes.data(), bytes.size());
}

std::size_t PacketWriter::BeginBlock() {
    WriteByte(0);
    return _size;
}

void PacketWriter::EndBlock(std::size_t start) {
    const std::size_t length = _size - start;
    if (length < kMoreFollows) {
        _buffer[start - 1] = static_cast<std::uint8_t>(length);
        return;
    }
    // The length needs more than the one byte kept for it: write it behind, and turn it round to the front.
    WriteNumber(length);
    // Taken only now, since writing the length may move the buffer. For 200 bytes, the rotation
    // puts the two length bytes before the content, and the move then shifts all 202 back over the
    // reserved byte.
    std::uint8_t* const first = _buffer.data() + start;
    std::rotate(first, first + length, _buffer.data() + _size);
    std::memmove(first - 1, first, _size-- - start);
}

void PacketWriter::WriteBlock(Bytes bytes) {
    WriteNumber(bytes.size());
    WriteBytes(bytes);
}

void PacketWriter::DropFront(std::size_t count) {
    if (count == 0) return;
    _size -= count;
    std::memmove(_buffer.data(), _buffer.data() + count, _size);
}

// Doubling keeps repeated growth rare: 2048 bytes plus 4 gives 4104.
void PacketWriter::Grow(std::size_t count) { _buffer.resize(std::max(kFirstCapacity, 2 * (_size + count))); }

PacketReader::Nesting::Nesting(PacketReader& reader) : _reader(reader) {
    if (++reader._depth > kMaxDepth) reader.Fail();
}

Quat PacketReader::ReadQuat() {
    const Vec4 value = ReadRaw<Vec4>();
    return {value.w, value.x, value.y, value.z};
}

std::string PacketReader::ReadString() {
    const Bytes bytes = ReadBlock();
    return {bytes.begin(), bytes.end()};
}

int PacketReader::ReadCount(int limit) {
    const int count = ReadInt();
    // A short packet cannot announce more elements than it has bytes left.
    if (count >= 0 && count <= limit && count <= std::ssize(_rest)) return count;
    Fail();
    return 0;
}

std::uint64_t PacketReader::ReadWideNumber() {
    std::uint64_t value = 0;
    for (int shift = 0; shift < 64; shift += 7) {
        const std::uint64_t byte = ReadByte();
        value |= (byte & ~std::uint64_t{kMoreFollows}) << shift;
        // A read past the end yields zero, which looks like a last byte, so `_isOk` decides
        // whether the partial value counts.
        if (byte < kMoreFollows) return _isOk ? value : 0;
    }
    Fail();
    return 0;
}

int PacketReader::ReadNumber() {
    const std::uint64_t value = ReadWideNumber();
    if (value < 1u << 30) return static_cast<int>(value);
    Fail();
    return 0;
}

Bytes PacketReader::ReadBytes(std::size_t count) {
    if (count > _rest.size()) {
        Fail();
        return {};
    }
    const Bytes bytes = _rest.first(count);
    _rest = _rest.subspan(count);
    return bytes;
}

void PacketReader::Fail() {
    _isOk = false;
    // With nothing left, later reads fail their own size check.
    _rest = {};
}

}  // namespace engine
