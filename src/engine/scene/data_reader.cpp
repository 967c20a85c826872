/*
 * Fills objects from JSON and turns the strings in it into live objects. `ReadAsset` lays an
 * asset's fields over those of its bases, then applies the overrides. References and bound calls
 * both go through `Candidates`, which loads files for "@path", searches from the current node for
 * other paths, and narrows the result to one component named after a colon. An empty list means
 * that the target is known but yields no object, and leads to a null reference or a dropped call;
 * a target that does not exist throws.
 */
#include "engine/scene/data_reader.h"

#include <fmt/core.h>

#include <algorithm>

#include "engine/core/data_error.h"
#include "engine/core/text.h"
#include "engine/scene/asset_store.h"
#include "engine/scene/overrides.h"

namespace engine {
namespace {

// Counts the asset itself, so it allows 15 bases. A ring of "$base" has no end and is found by
// reaching this limit.
constexpr std::size_t kMaxBases = 16;

/// An asset's object and those it is a variant of, the furthest base first.
std::vector<const Json*> WithBases(const Json& json) {
    std::vector<const Json*> chain{&json};
    while (const Json* base = chain.front()->Find("$base")) {
        AssetStore::File* file = AssetStore::Get().FindJson(base->AsString());
        if (!file) throw DataError(fmt::format("$base: there is no asset {}", base->Dump()));
        if (chain.size() == kMaxBases) throw DataError("$base: the asset is a variant of itself");
        // Each base goes in front: sword on blade on item gives item, blade, sword. Reading fields
        // in that order lets the variant win.
        chain.insert(chain.begin(), &file->Document());
    }
    return chain;
}

/// Can an event's argument be handed to a parameter as it is?
bool Fits(const Type& argument, const Type& parameter) {
    return &argument == &parameter || (argument.kind == Kind::Reference && parameter.kind == Kind::Reference &&
                                       argument.element->Is(*parameter.element));
}

/// Of the overloads that the call can feed, the one that takes the most.
const Method* FindMethod(const Type& type, std::string_view name, bool hasConstant, const Type& callback) {
    // A callback with two arguments prefers a fitting overload of two parameters to one with
    // fewer. On a tie the first found stays, so a derived class beats its base. A constant needs
    // exactly one parameter.
    const Method* best = nullptr;
    for (const Type* owner = &type; owner; owner = owner->base) {
        for (const Method& method : owner->methods) {
            if (method.name != name || (best && best->parameters.size() >= method.parameters.size())) continue;
            const auto& wanted = method.parameters;
            const bool fits = hasConstant ? wanted.size() == 1
                                          : wanted.size() <= callback.arguments.size() &&
                                                std::equal(wanted.begin(), wanted.end(), callback.arguments.begin(),
                                                           [](auto* to, auto* from) { return Fits(*from, *to); });
            if (fits) best = &method;
        }
    }
    return best;
}

// A field takes the callback's first argument. With a constant the type is not compared here;
// reading the constant into a value of the field's type decides.
const Field* FindSettable(const Type& type, std::string_view name, bool hasConstant, const Type& callback) {
    const Field* field = type.FindField(name);
    const bool fits =
        field && (hasConstant || (!callback.arguments.empty() && Fits(*callback.arguments[0], *field->type)));
    return fits ? field : nullptr;
}

}  // namespace

// "Door#2" gives "Door" and 2, and "Door" alone gives 1. With "Door#0" the whole key is taken as
// the name.
std::pair<std::string_view, int> SplitOrdinal(std::string_view key) {
    const std::size_t mark = key.rfind('#');
    const int ordinal = mark == key.npos ? 0 : text::ParseInt(key.substr(mark + 1)).value_or(0);
    return ordinal > 0 ? std::pair(key.substr(0, mark), ordinal) : std::pair(key, 1);
}

Component* FindComponent(const Node& node, std::string_view key) {
    auto [name, ordinal] = SplitOrdinal(key);
    const Type* type = FindType(name);
    for (Component& component : node.components()) {
        // Subclasses count too, and the ordinal goes down only on a match, so "Door#2" is the
        // second door in the node's order.
        if (type && ReflectObject(component).type->Is(*type) && --ordinal == 0) return &component;
    }
    return nullptr;
}

void DataReader::ReadAsset(const Json& json, const std::string& path, Handle& made, const Type* implied) {
    const std::vector<const Json*> chain = WithBases(json);
    const Json* typeName = nullptr;
    for (const Json* link : chain) {
        // The last link to name a type wins, so a variant may change its base's class.
        if (const Json* named = link->Find("$type")) typeName = named;
    }
    const Type* type = typeName ? FindType(typeName->AsString()) : implied;
    if (!type || !type->create || !type->Is(TypeOf<Asset>())) {
        throw DataError(fmt::format("$type: {} is no asset class", typeName ? typeName->Dump() : "nothing"));
    }

    const Value value{type, type->create()};
    // The store owns the object and `made` points to it before a field is read, so fields that
    // lead back to this asset find it.
    made = Handle(&AssetStore::Get().Keep(std::unique_ptr<Asset>(&value.AsBase(TypeOf<Asset>()).As<Asset>()), path));
    for (const Json* link : chain) ReadFields(*link, value);
    overrides::Apply(value, *this);
    FinishReading(value);
}

Node* DataReader::FindNode(std::string_view path) {
    if (!_place.node) throw DataError(fmt::format("\"{}\": a path to another file starts with '@'", path));
    const bool isAbsolute = path.starts_with('/');
    Node& start = isAbsolute ? *_place.top : *_place.node;
    const std::string_view relative = path.substr(isAbsolute ? 1 : 0);

    Node* found = start.Find(relative);
    if (found && std::ranges::find(_place.skipped, found) == _place.skipped.end()) return found;
    // The target was skipped or not found. Cutting the path part by part, "A/B/C", "A/B", "A",
    // shows whether it lies behind a skipped node; that gives null, while a plainly wrong path
    // throws.
    for (std::string_view head = relative; !_place.skipped.empty(); head = head.substr(0, head.rfind('/'))) {
        const Node* reached = start.Find(head);
        const auto isBehind = [&](const Node* skipped) {
            return skipped == reached || (reached && head.ends_with("**") && skipped->IsInside(*reached));
        };
        if (std::ranges::any_of(_place.skipped, isBehind)) return nullptr;
        if (head.find('/') == head.npos) break;
    }
    throw DataError(fmt::format("there is no node \"{}\"", path));
}

std::vector<Tracked*> DataReader::Candidates(std::string_view reference) {
    const std::size_t colon = reference.find(':');
    const std::string_view path = reference.substr(0, colon);

    std::vector<Tracked*> candidates;
    Node* node = nullptr;
    if (path.starts_with('@')) {
        const auto files = AssetStore::Get().FilesAt(path.substr(1));
        if (files.empty()) throw DataError(fmt::format("there is no file \"{}\"", path));
        for (const auto& file : files) {
            Tracked* object = AssetStore::Get().Load(*file);
            if (auto* root = dynamic_cast<Node*>(object)) {
                node = root;
            } else if (object) {
                candidates.push_back(object);
            }
        }
    } else {
        node = FindNode(path);
    }
    if (!node) return candidates;

    if (colon != reference.npos) {
        Component* component = FindComponent(*node, reference.substr(colon + 1));
        if (!component) throw DataError(fmt::format("there is no component \"{}\"", reference));
        return {component};
    }
    candidates.push_back(node);
    for (Component& component : node->components()) candidates.push_back(&component);
    return candidates;
}

Handle DataReader::ReadReference(const Json& json, const Type& reference) {
    std::vector<Tracked*> candidates;
    if (json.isObject()) {
        // References into an unordered map survive its growth, so `asset` stays valid while nested
        // objects add entries of their own.
        Handle& asset = AssetStore::Get().InPlace(json);
        // A new reader has no current node: the asset is shared by each use of this object, so a
        // node path within it is refused. Without a "$type" the class is that of the reference.
        if (!asset) DataReader().ReadAsset(json, {}, asset, reference.element);
        candidates = {asset.tracked()};
    } else {
        candidates = Candidates(json.AsString());
    }
    for (Tracked* candidate : candidates) {
        if (reference.accepts(*candidate)) return Handle(candidate);
    }
    if (candidates.empty()) return {};
    throw DataError(fmt::format("{} is no {}", json.isObject() ? "the object" : json.Dump(), reference.element->name));
}

void DataReader::ReadCallback(const Json& json, Value callback) {
    BoundCalls& bound = BoundCalls::Of(callback);
    // What is read replaces earlier calls, so a variant's list does not add to its base's.
    bound.calls.clear();
    if (json.isNull()) return;
    for (const Json& call : json.isArray() ? std::span(json.items()) : std::span(&json, 1)) {
        ReadCall(call, *callback.type, bound);
    }
}

void DataReader::ReadCall(const Json& json, const Type& callback, BoundCalls& bound) {
    for (const auto& [key, member] : json.members()) {
        if (key != "target" && key != "call" && key != "with") {
            throw DataError(fmt::format("a bound call has \"target\", \"call\" and \"with\", not \"{}\"", key));
        }
    }
    const std::string target = json.Find("target") ? json["target"].AsString() : ".";
    const std::string& name = json["call"].AsString();
    const Json* constant = json.Find("with");

    const std::vector<Tracked*> candidates = Candidates(target);
    BoundCall call;
    for (Tracked* candidate : candidates) {
        const Type& type = *ReflectObject(*candidate).type;
        const Method* method = FindMethod(type, name, constant != nullptr, callback);
        const Field* field = method ? nullptr : FindSettable(type, name, constant != nullptr, callback);
        if (!method && !field) continue;
        if (call.target) throw DataError(fmt::format("several have \"{}\": write \"{}:Type\"", name, target));
        call = {Handle(candidate), method, field};
    }
    // Must precede the next check, or a target that was skipped would be reported as lacking the
    // method.
    if (candidates.empty()) return;
    if (!call.target) throw DataError(fmt::format("\"{}\" has no \"{}\" that takes these arguments", target, name));

    if (constant) {
        // `FindMethod` accepts exactly one parameter for a constant, so `parameters[0]` exists.
        call.constant = (call.method ? call.method->parameters[0] : call.field->type)->Make();
        if (!call.constant) throw DataError(fmt::format("\"{}\" cannot take a constant", name));
        Read(*constant, call.constant.value());
    }
    bound.calls.push_back(std::move(call));
}

}  // namespace engine
