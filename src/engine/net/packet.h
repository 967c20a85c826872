#pragma once

#include <bit>
#include <cstdint>
#include <cstring>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/maths.h"

namespace engine {

static_assert(std::endian::native == std::endian::little, "Numbers travel as they lie in memory");

using Bytes = std::span<const std::uint8_t>;

/// Builds a message. Integers and floats travel whole, in 32 bits.
class PacketWriter {
public:
    void WriteBool(bool value) { WriteByte(value); }
    void WriteByte(std::uint8_t value) { WriteRaw(value); }
    void WriteInt(std::int32_t value) { WriteRaw(value); }
    void WriteFloat(float value) { WriteRaw(value); }
    void WriteVec3(Vec3 value) { WriteRaw(value); }
    /// As x, y, z, w.
    void WriteQuat(Quat value) { WriteRaw(Vec4(value.x, value.y, value.z, value.w)); }
    /// UTF-8, after its length in bytes.
    void WriteString(std::string_view text);
    /// The length of a list, as an int.
    void WriteCount(std::size_t count) { WriteInt(static_cast<std::int32_t>(count)); }

    /// The layer's own ids and counters: seven bits to a byte, so small ones are short.
    void WriteNumber(std::uint64_t value);
    void WriteBytes(Bytes bytes);

    /// What is written between these two is one block, which a reader can step over without understanding it.
    [[nodiscard]] std::size_t BeginBlock();
    void EndBlock(std::size_t start);
    void WriteBlock(Bytes bytes);

    Bytes bytes() const { return {_buffer.data(), _size}; }
    std::size_t size() const { return _size; }
    /// These keep the memory.
    void Truncate(std::size_t size) { _size = size; }
    void Clear() { _size = 0; }
    void DropFront(std::size_t count);

private:
    template <class T>
    void WriteRaw(T value) {
        std::memcpy(Extend(sizeof value), &value, sizeof value);
    }
    std::uint8_t* Extend(std::size_t count) {
        if (_size + count > _buffer.size()) [[unlikely]]
            Grow(count);
        _size += count;
        return _buffer.data() + _size - count;
    }
    void Grow(std::size_t count);

    std::vector<std::uint8_t> _buffer;
    std::size_t _size = 0;
};

/// Reads what a `PacketWriter` wrote, from a peer that is not trusted. No read throws or leaves the bytes: the first
/// one that does not fit fails the reader, and from then on all give zero. So read straight through, and ask `isOk`
/// at the end; for a token the layer does that.
class PacketReader {
public:
    /// Hold one while reading a record that can contain itself. Too many at once fail the reader.
    class Nesting {
    public:
        explicit Nesting(PacketReader& reader);
        Nesting(const Nesting&) = delete;
        ~Nesting() { --_reader._depth; }

    private:
        PacketReader& _reader;
    };

    static constexpr int kMaxDepth = 8;
    static constexpr int kMaxCount = 1024;

    explicit PacketReader(Bytes bytes) : _rest(bytes) {}

    bool ReadBool() { return ReadByte() != 0; }
    std::uint8_t ReadByte() { return ReadRaw<std::uint8_t>(); }
    std::int32_t ReadInt() { return ReadRaw<std::int32_t>(); }
    float ReadFloat() { return ReadRaw<float>(); }
    Vec3 ReadVec3() { return ReadRaw<Vec3>(); }
    Quat ReadQuat();
    std::string ReadString();
    /// The length of a list: never negative, above `limit`, or above the number of bytes left.
    int ReadCount(int limit = kMaxCount);

    std::uint64_t ReadWideNumber();
    /// Below 2^30, so that sums of two cannot overflow.
    int ReadNumber();
    Bytes ReadBytes(std::size_t count);
    Bytes ReadBlock() { return ReadBytes(ReadNumber()); }

    /// For a value that was read whole but makes no sense.
    void Fail();
    bool isOk() const { return _isOk; }
    bool isAtEnd() const { return _rest.empty(); }
    Bytes rest() const { return _rest; }

private:
    template <class T>
    T ReadRaw() {
        T value{};
        if (_rest.size() < sizeof value) [[unlikely]] {
            Fail();
            return value;
        }
        std::memcpy(&value, _rest.data(), sizeof value);
        _rest = _rest.subspan(sizeof value);
        return value;
    }

    Bytes _rest;
    int _depth = 0;
    bool _isOk = true;
};

}  // namespace engine
