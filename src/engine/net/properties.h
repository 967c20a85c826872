#pragma once

#include <span>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>

#include "engine/core/enum.h"
#include "engine/core/ref.h"
#include "engine/net/packet.h"
#include "engine/net/token.h"

/// Inside an event or a part of a command: the members that travel, in their order on the wire. Its codec, its checks
/// and its text form all follow from this line.
#define ENGINE_PROPERTIES(...)                                       \
    static constexpr std::string_view kPropertyNames = #__VA_ARGS__; \
    auto properties() { return std::tie(__VA_ARGS__); }              \
    auto properties() const { return std::tie(__VA_ARGS__); }

namespace engine {

class NetworkEntity;

/// What a rotation property holds until it is set.
inline constexpr Quat kZeroQuat{0.0f, 0.0f, 0.0f, 0.0f};

/// An entity as a property. It arrives empty where that entity is not attached. It notes the entity's id when it is
/// set, so that an event still names an entity that is destroyed before the event goes out.
class NetworkEntityRef : public Ref<NetworkEntity> {
public:
    NetworkEntityRef() = default;
    NetworkEntityRef(NetworkEntity* entity);
    NetworkEntityRef(NetworkEntity& entity) : NetworkEntityRef(&entity) {}
    NetworkEntityRef(const Ref<NetworkEntity>& entity);

    int networkId() const { return _networkId; }

private:
    int _networkId = 0;
};

/// The kinds of value that a property can have, and what is done with all the properties of a record.
namespace properties {

/// An enumeration with named members travels as its number.
template <class E>
concept Enumeration = std::is_enum_v<E> && boost::describe::has_describe_enumerators<E>::value;

/// A number that is no member fails the reader: whoever sent it is not speaking the protocol.
template <Enumeration E>
E ReadMember(PacketReader& packet) {
    const auto value = static_cast<E>(packet.ReadInt());
    if (EnumName(value).empty()) packet.Fail();
    return value;
}

inline void Write(PacketWriter& packet, bool value) { packet.WriteBool(value); }
inline void Write(PacketWriter& packet, int value) { packet.WriteInt(value); }
inline void Write(PacketWriter& packet, float value) { packet.WriteFloat(value); }
inline void Write(PacketWriter& packet, const Vec3& value) { packet.WriteVec3(value); }
inline void Write(PacketWriter& packet, const Quat& value) { packet.WriteQuat(value); }
inline void Write(PacketWriter& packet, const std::string& value) { packet.WriteString(value); }
inline void Write(PacketWriter& packet, const NetworkEntityRef& value) { packet.WriteNumber(value.networkId()); }
void Write(PacketWriter& packet, const TokenPtr& value);
template <Enumeration E>
void Write(PacketWriter& packet, E value) {
    packet.WriteInt(static_cast<int>(value));
}

inline void Read(PacketReader& packet, bool& value) { value = packet.ReadBool(); }
inline void Read(PacketReader& packet, int& value) { value = packet.ReadInt(); }
inline void Read(PacketReader& packet, float& value) { value = packet.ReadFloat(); }
inline void Read(PacketReader& packet, Vec3& value) { value = packet.ReadVec3(); }
inline void Read(PacketReader& packet, Quat& value) { value = packet.ReadQuat(); }
inline void Read(PacketReader& packet, std::string& value) { value = packet.ReadString(); }
void Read(PacketReader& packet, NetworkEntityRef& value);
void Read(PacketReader& packet, TokenPtr& value);
template <Enumeration E>
void Read(PacketReader& packet, E& value) {
    value = ReadMember<E>(packet);
}

inline bool HasOnlyFinite(const auto&) { return true; }
inline bool HasOnlyFinite(float value) { return std::isfinite(value); }
inline bool HasOnlyFinite(const Vec3& value) { return IsFinite(value); }
inline bool HasOnlyFinite(const Quat& value) {
    return IsFinite(Vec3(value.x, value.y, value.z)) && std::isfinite(value.w);
}

std::string ToText(bool value);
std::string ToText(int value);
std::string ToText(float value);
std::string ToText(const Vec3& value);
std::string ToText(const Quat& value);
inline std::string ToText(const std::string& value) { return value; }
std::string ToText(const NetworkEntityRef& value);
/// Only says whether there is one: a token may hold a secret.
std::string ToText(const TokenPtr& value);
template <Enumeration E>
std::string ToText(E value) {
    return std::string(EnumName(value));
}

void WriteAll(PacketWriter& packet, const auto& record) {
    std::apply([&](const auto&... value) { (Write(packet, value), ...); }, record.properties());
}

void ReadAll(PacketReader& packet, auto& record) {
    std::apply([&](auto&... value) { (Read(packet, value), ...); }, record.properties());
}

bool AreFinite(const auto& record) {
    return std::apply([](const auto&... value) { return (HasOnlyFinite(value) && ...); }, record.properties());
}

// A pose's numbers as 32-bit words, so that a state can tell which of them changed. Each one that goes travels whole.

/// As x, y, z.
inline void ToWords(const Vec3& value, std::uint32_t* words) {
    for (int axis = 0; axis < 3; ++axis) words[axis] = std::bit_cast<std::uint32_t>(value[axis]);
}
/// As x, y, z, w, as `PacketWriter::WriteQuat` does.
inline void ToWords(const Quat& value, std::uint32_t* words) {
    ToWords(Vec3(value.x, value.y, value.z), words);
    words[3] = std::bit_cast<std::uint32_t>(value.w);
}

inline void FromWords(Vec3& value, const std::uint32_t* words) {
    for (int axis = 0; axis < 3; ++axis) value[axis] = std::bit_cast<float>(words[axis]);
}
inline void FromWords(Quat& value, const std::uint32_t* words) {
    value = Quat(std::bit_cast<float>(words[3]), std::bit_cast<float>(words[0]), std::bit_cast<float>(words[1]),
                 std::bit_cast<float>(words[2]));
}

/// "[ClassName first=1 second=2]", where `names` is "first, second".
std::string Describe(std::string_view className, std::string_view names, std::initializer_list<std::string> values);

}  // namespace properties
}  // namespace engine
