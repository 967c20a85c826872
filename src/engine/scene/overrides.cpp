#include "engine/scene/overrides.h"

#include <fmt/core.h>

#include <deque>

#include "engine/core/data_error.h"
#include "engine/core/global.h"
#include "engine/core/registry.h"
#include "engine/core/text.h"
#include "engine/scene/asset.h"
#include "engine/scene/component.h"

namespace engine::overrides {
namespace {

struct Override {
    std::string setting;
    const Type* type = nullptr;
    std::vector<std::string> steps;
    Json value;
};

Global<std::deque<Override>> all;

const Type& Unwrapped(const Type& type) {
    return type.kind == Kind::Optional || type.kind == Kind::Shared ? Unwrapped(*type.element) : type;
}

const Type& TypeAfter(const Type& type, const std::string& step) {
    if (type.kind == Kind::Map || (type.kind == Kind::List && text::ParseInt(step))) return Unwrapped(*type.element);
    if (const Field* field = type.FindField(step)) return Unwrapped(*field->type);
    throw DataError(fmt::format("{} has no field \"{}\"", type.name, step));
}

Json ParseValue(std::string_view text, const Type& type) {
    if (type.kind == Kind::String) return text;
    try {
        return Json::Parse(text);
    } catch (const DataError&) {
        return text;
    }
}

/// Empty when this object has no such part.
Value Follow(Value value, const std::string& step, JsonReader& reader) {
    const Type& type = *value.type;
    switch (type.kind) {
        case Kind::Shared: {
            const Box pointee = Pointee(value);
            return pointee ? Follow(pointee.value(), step, reader) : Value();
        }
        case Kind::Optional:
            type.resize(value.data, 1);
            return Follow({type.element, type.at(value.data, 0)}, step, reader);
        case Kind::List: {
            const auto index = static_cast<std::size_t>(*text::ParseInt(step));
            return index < type.size(value.data) ? Value{type.element, type.at(value.data, index)} : Value();
        }
        case Kind::Map: {
            const Box key = type.key->Make();
            reader.Read(ParseValue(step, *type.key), key.value());
            return {type.element, type.insert(value.data, key.storage.get())};
        }
        default: return type.FindField(step)->In(value);
    }
}

/// An error names the setting's key and quotes none of its value, which may be a password.
template <class Step>
void Naming(std::string_view setting, Step step) {
    try {
        step();
    } catch (const DataError& error) {
        const std::string_view fault = error.what();
        throw DataError(
            fmt::format("--set {}: {}", setting.substr(0, setting.find('=')), fault.substr(0, fault.find(", found "))));
    }
}

}  // namespace

void Add(std::string_view setting) {
    Naming(setting, [&] {
        const std::size_t equals = setting.find('=');
        const std::vector<std::string_view> names = text::Split(setting.substr(0, equals), '.');
        if (equals == setting.npos || names.size() < 2) throw DataError("expected Type.field=VALUE");

        Override entry{std::string(setting), FindType(names[0]), {names.begin() + 1, names.end()}};
        if (!entry.type) throw DataError(fmt::format("there is no type \"{}\"", names[0]));
        if (!entry.type->Is(TypeOf<Component>()) && !entry.type->Is(TypeOf<Asset>())) {
            throw DataError(fmt::format("{} is no component or asset; start from the one that holds it", names[0]));
        }
        const Type* leaf = entry.type;
        for (const std::string& step : entry.steps) leaf = &TypeAfter(*leaf, step);
        entry.value = ParseValue(setting.substr(equals + 1), *leaf);

        // Plain values are tried now, rather than when some later scene first holds the type.
        if (leaf->assign) ReadJson(entry.value, leaf->Make().value());
        all->push_back(std::move(entry));
    });
}

void Apply(Value object, JsonReader& reader) {
    for (const Override& entry : *all) {
        if (!object.type->Is(*entry.type)) continue;
        Naming(entry.setting, [&] {
            Value value = object;
            for (const std::string& step : entry.steps) value = value ? Follow(value, step, reader) : value;
            if (value) reader.Read(entry.value, value);
        });
    }
}

}  // namespace engine::overrides
