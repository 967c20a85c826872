/*
 * Looks up the numbers and names peers share in plain tables by linear search, and builds objects
 * through the factories stored there. Classes, prefabs and scenes carry the number they were added
 * with, while a token class is numbered by its place in `_tokens`. Peers must therefore register
 * token classes in the same order, or `ReadToken` makes a different class from the one
 * `WriteToken` was given. `SchemaSetup` only remembers a function, and `Run` later calls it to
 * fill a schema.
 */
#include "engine/net/schema.h"

#include <fmt/core.h>

#include <algorithm>

#include "engine/net/command.h"
#include "engine/net/network_event.h"
#include "engine/net/network_exception.h"
#include "engine/net/packet.h"
#include "engine/net/state.h"

namespace engine {
namespace {

// Constant initialization sets this to null before any constructor of a static object runs, so a
// `SchemaSetup` in another source file cannot have its pointer overwritten afterwards.
constinit void (*programSetUp)(NetworkSchema&) = nullptr;

// The result points into the vector, so it holds only until the next entry is added.
template <class Entry>
const Entry* FindById(const std::vector<Entry>& table, int id) {
    const auto found = std::ranges::find(table, id, &Entry::id);
    return found == table.end() ? nullptr : &*found;
}

template <class Entry>
int IdOf(const std::vector<Entry>& table, std::string_view name) {
    const auto found = std::ranges::find(table, name, &Entry::name);
    return found == table.end() ? NetworkSchema::kUnknown : found->id;
}

// The empty result has the type of the entry's own `name`: a view for classes, a string for
// prefabs and scenes.
template <class Entry>
auto NameOf(const std::vector<Entry>& table, int id) {
    const Entry* entry = FindById(table, id);
    return entry ? entry->name : decltype(entry->name)();
}

template <class Entry>
void AddUnique(std::vector<Entry>& table, Entry entry) {
    // Negative ids are refused because `kUnknown` is -1. After 3 "Door", both 3 "Gate" and 4
    // "Door" throw, and the table stays as it was.
    if (entry.id < 0 || FindById(table, entry.id) || IdOf(table, entry.name) != NetworkSchema::kUnknown) {
        throw NetworkException(fmt::format("The schema cannot take \"{}\" as number {}", entry.name, entry.id));
    }
    table.push_back(std::move(entry));
}

}  // namespace

void NetworkSchema::AddClass(const Class& added) { AddUnique(_classes, added); }
void NetworkSchema::AddPrefab(int id, std::string_view name) { AddUnique(_prefabs, {id, std::string(name)}); }
void NetworkSchema::AddScene(int key, std::string_view name) { AddUnique(_scenes, {key, std::string(name)}); }

void NetworkSchema::AddTokenClass(const TokenClass& added) {
    // Unlike the other tables, a repeat is ignored here, and the class keeps its first number.
    if (std::ranges::find(_tokens, added.type, &TokenClass::type) != _tokens.end()) return;
    if (std::ssize(_tokens) == kMaxTokenClasses) throw NetworkException("There are too many token classes");
    _tokens.push_back(added);
}

int NetworkSchema::TypeId(std::string_view className) const { return IdOf(_classes, className); }
std::string_view NetworkSchema::ClassName(int typeId) const { return NameOf(_classes, typeId); }
int NetworkSchema::PrefabId(std::string_view name) const { return IdOf(_prefabs, name); }
std::string NetworkSchema::PrefabName(int id) const { return NameOf(_prefabs, id); }
int NetworkSchema::GetSceneIndex(std::string_view name) const { return IdOf(_scenes, name); }
std::string NetworkSchema::GetSceneName(int key) const { return NameOf(_scenes, key); }

std::unique_ptr<NetworkEvent> NetworkSchema::MakeEvent(int typeId) const {
    const Class* found = FindById(_classes, typeId);
    return found && found->makeEvent ? found->makeEvent() : nullptr;
}

std::unique_ptr<ReplicatedState> NetworkSchema::MakeState(int typeId) const {
    const Class* found = FindById(_classes, typeId);
    return found && found->makeState ? found->makeState() : nullptr;
}

std::unique_ptr<NetworkCommand> NetworkSchema::MakeCommand() const {
    const auto found = std::ranges::find_if(_classes, [](const Class& entry) { return entry.makeCommand != nullptr; });
    return found == _classes.end() ? nullptr : found->makeCommand();
}

void NetworkSchema::WriteToken(PacketWriter& packet, const TokenPtr& token) const {
    if (!token) return packet.WriteByte(0);
    // `typeid` of a polymorphic reference gives the object's actual class, so a class derived from
    // a registered one needs its own registration.
    INetworkToken& written = *token;
    const auto found = std::ranges::find(_tokens, std::type_index(typeid(written)), &TokenClass::type);
    if (found == _tokens.end()) {
        throw NetworkException(fmt::format("The token class {} is not registered", typeid(written).name()));
    }
    // The first class is written as 1, since 0 stands for no token. With at most 254 classes the
    // number fits the byte.
    packet.WriteByte(static_cast<std::uint8_t>(found - _tokens.begin() + 1));
    const std::size_t block = packet.BeginBlock();
    written.Write(packet);
    packet.EndBlock(block);
}

TokenPtr NetworkSchema::ReadToken(PacketReader& packet) const {
    const std::size_t number = packet.ReadByte();
    if (number == 0) return nullptr;
    // The block is taken out before the number is judged, so `packet` has already moved past the
    // body of an unknown class.
    PacketReader body(packet.ReadBlock());
    if (!packet.isOk() || number > _tokens.size()) return nullptr;
    TokenPtr token = _tokens[number - 1].make();
    token->Read(body);
    // A body with bytes left over is dropped as well as one that ran short.
    return body.isOk() && body.isAtEnd() ? token : nullptr;
}

// With several declared, the one constructed last counts.
SchemaSetup::SchemaSetup(void (*setUp)(NetworkSchema&)) { programSetUp = setUp; }

void SchemaSetup::Run(NetworkSchema& schema) {
    if (programSetUp) programSetUp(schema);
}

}  // namespace engine
