/*
 * Implements the property overloads that need the network, its schema or the text helpers, and
 * builds a record's text form. Tokens pass through the schema, while entities travel as ids:
 * writing sends the id kept in the reference, and reading looks it up in the running network.
 */
#include "engine/net/properties.h"

#include <fmt/core.h>

#include "engine/core/text.h"
#include "engine/net/entity.h"
#include "engine/net/network.h"

namespace engine {

NetworkEntityRef::NetworkEntityRef(NetworkEntity* entity) : Ref(entity), _networkId(entity ? entity->networkId() : 0) {}

NetworkEntityRef::NetworkEntityRef(const Ref<NetworkEntity>& entity) : NetworkEntityRef(entity.get()) {}

namespace properties {

void Write(PacketWriter& packet, const TokenPtr& value) { network().schema().WriteToken(packet, value); }

// When no entity is found, the number read is not kept: the null goes through the constructors
// above, which leave id 0.
void Read(PacketReader& packet, NetworkEntityRef& value) { value = network().FindEntity(packet.ReadNumber()); }
void Read(PacketReader& packet, TokenPtr& value) { value = network().schema().ReadToken(packet); }

std::string ToText(bool value) { return text::ToString(value); }
std::string ToText(int value) { return text::ToString(value); }
std::string ToText(float value) { return text::ToString(value); }
std::string ToText(const Vec3& value) { return text::Format("({0}, {1}, {2})", value.x, value.y, value.z); }
std::string ToText(const Quat& value) {
    return text::Format("({0}, {1}, {2}, {3})", value.x, value.y, value.z, value.w);
}
std::string ToText(const NetworkEntityRef& value) { return value ? value->ToString() : "none"; }
std::string ToText(const TokenPtr& value) { return value ? "token" : "none"; }

std::string Describe(std::string_view className, std::string_view names, std::initializer_list<std::string> values) {
    std::string text = fmt::format("[{}", className);
    const std::vector<std::string_view> list = text::Split(names, ',');
    // The values drive the loop and `name` only keeps step, so `names` must list at least as many
    // entries as there are values.
    for (auto name = list.begin(); const std::string& value : values) {
        text += fmt::format(" {}={}", text::Trim(*name++), value);
    }
    return text + "]";
}

}  // namespace properties
}  // namespace engine
