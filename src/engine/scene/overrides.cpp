/*
 * Turns `Type.field=VALUE` settings into typed values and writes them over objects as these are
 * read. `Add` checks the type and the path against the reflected types at once and appends the
 * result to a list that `Apply` and `Find` go through from front to back, so a later setting wins.
 * `TypeAfter` walks a path through types alone, and `Follow` walks the same path through a live
 * object. `Apply` changes just the object it is handed, so a setting has to be added before the
 * objects it is meant for are read. `CheckWhereSet` comes after the `Add` calls, since it runs the
 * rules, which may add more.
 */
#include "engine/scene/overrides.h"

#include <fmt/format.h>
#include <fmt/ranges.h>

#include <algorithm>
#include <cctype>
#include <deque>

#include "engine/core/data_error.h"
#include "engine/core/global.h"
#include "engine/core/registry.h"
#include "engine/core/text.h"
#include "engine/scene/asset.h"
#include "engine/scene/asset_store.h"
#include "engine/scene/component.h"
#include "engine/scene/data_reader.h"
#include "engine/scene/tree_builder.h"

namespace engine::overrides {
namespace {

// `setting` keeps the whole text for naming the key in later errors; `steps` is the path behind
// the type name and has at least one entry, as `Add` refuses fewer than two names.
struct Override {
    std::string setting;
    const Type* type = nullptr;
    std::vector<std::string> steps;
    Json value;
};

// `Find` hands out pointers into these entries. A deque leaves its elements in place when one is
// appended, so a rule can hold such a pointer while it adds settings.
Global<std::deque<Override>> all;

// A static inside a function is made on first use, so a `Rule` of static lifetime in another
// source file can register itself whatever the order of initialization.
std::vector<void (*)()>& rules() {
    static std::vector<void (*)()> list;
    return list;
}

std::string Listed(const std::vector<std::string_view>& names) { return fmt::format("{}", fmt::join(names, ", ")); }

/// The cost of turning one name into the other, letter by letter, ignoring case.
std::size_t Distance(std::string_view from, std::string_view to) {
    // One row of the edit distance table is enough: after line n, `row[column]` is the cost of
    // turning the first n letters of `from` into the first `column` letters of `to`. It starts as
    // 0, 1, 2 and so on, the cost of inserting that many letters.
    std::vector<std::size_t> row(to.size() + 1);
    for (std::size_t column = 0; column < row.size(); ++column) row[column] = column;
    for (std::size_t line = 1; line <= from.size(); ++line) {
        std::size_t diagonal = std::exchange(row[0], line);
        for (std::size_t column = 1; column < row.size(); ++column) {
            const bool isSame = std::tolower(from[line - 1]) == std::tolower(to[column - 1]);
            // `row[column]` still belongs to the line before, `row[column - 1]` already to this
            // one, and `diagonal` is the old value of the column to the left. The three candidates
            // drop a letter, insert one, or replace one at no cost if both are the same. "cat" to
            // "cut" costs 1.
            diagonal = std::exchange(row[column], std::min({row[column] + 1, row[column - 1] + 1, diagonal + !isSame}));
        }
    }
    return row.back();
}

bool IsSettable(const Type& type) { return type.Is(TypeOf<Component>()) || type.Is(TypeOf<Asset>()); }

/// An unknown type name, with the settable ones that it is closest to.
std::string NoSuchType(std::string_view name) {
    std::vector<std::string_view> near;
    ForEachType([&](const Type& type) {
        // Names of up to 11 letters may be 2 edits off, and one of 12 letters 3. A name that was
        // typed in part is caught by `starts_with` below, however much is missing.
        const bool isNear = Distance(name, type.name) <= std::max<std::size_t>(2, name.size() / 4);
        if (IsSettable(type) && (isNear || type.name.starts_with(name))) {
            near.push_back(type.name);
        }
    });
    std::ranges::sort(near);
    if (near.empty()) return fmt::format("there is no type \"{}\"; the scenes and resources name the types", name);
    return fmt::format("there is no type \"{}\"; the nearest are {}", name, Listed(near));
}

std::string NoSuchField(const Type& type, std::string_view name) {
    std::vector<std::string_view> fields;
    type.ForEachField([&](const Field& field) { fields.push_back(field.name); });
    if (fields.empty()) return fmt::format("{} has no field \"{}\", nor any other", type.name, name);
    return fmt::format("{} has no field \"{}\"; its fields are {}", type.name, name, Listed(fields));
}

// A path does not mention optionals or shared pointers, so every layer of them is taken off here;
// `Follow` passes through the same layers in the object without using up a step.
const Type& Unwrapped(const Type& type) {
    return type.kind == Kind::Optional || type.kind == Kind::Shared ? Unwrapped(*type.element) : type;
}

// Decides which steps are legal: a map takes any text as a key, a list only an integer, anything
// else a field name. `Follow` dereferences the parsed index and the found field without a test
// because this has accepted the path before, so the two must change together.
const Type& TypeAfter(const Type& type, const std::string& step) {
    if (type.kind == Kind::Map || (type.kind == Kind::List && text::ParseInt(step))) return Unwrapped(*type.element);
    if (const Field* field = type.FindField(step)) return Unwrapped(*field->type);
    throw DataError(NoSuchField(type, step));
}

// For a string the text is taken as it stands, so 12 needs no quotes. For other types `true` is
// parsed as JSON, while a bare word such as `Soft` fails to parse and is passed on as text.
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
            // Makes sure that there is an element to go into, so a setting can reach a part of an
            // optional that was empty. The step is not used up, but handed on to the element.
            type.resize(value.data, 1);
            return Follow({type.element, type.at(value.data, 0)}, step, reader);
        case Kind::List: {
            // A negative index becomes a huge unsigned number, fails the comparison with the size
            // and gives the empty value, just like one past the end.
            const auto index = static_cast<std::size_t>(*text::ParseInt(step));
            return index < type.size(value.data) ? Value{type.element, type.at(value.data, index)} : Value();
        }
        case Kind::Map: {
            // The step is text, so a key of the map's own key type is made and read from it. A map
            // key has no empty result, unlike a list index: the path goes on in whatever `insert`
            // gives.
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
        // The message is cut where it starts to quote what it found: for `Door.code=1234`, a fault
        // like "expected a list, found 1234" is told as "--set Door.code: expected a list".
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
        // The first '=' ends the path, so the value may hold dots and further '=' signs:
        // `Lamp.color.r=0.5` gives the names Lamp, color and r. Without a '=' the split above has
        // taken the whole text, and the setting is refused here.
        if (equals == setting.npos || names.size() < 2) throw DataError("expected Type.field=VALUE");

        Override entry{std::string(setting), FindType(names[0]), {names.begin() + 1, names.end()}};
        if (!entry.type) throw DataError(NoSuchType(names[0]));
        if (!entry.type->Is(TypeOf<Component>()) && !entry.type->Is(TypeOf<Asset>())) {
            throw DataError(fmt::format("{} is no component or asset; start from the one that holds it", names[0]));
        }
        const Type* leaf = entry.type;
        for (const std::string& step : entry.steps) leaf = &TypeAfter(*leaf, step);
        entry.value = ParseValue(setting.substr(equals + 1), *leaf);

        // Plain values are tried now, rather than when some later scene first holds the type.
        if (leaf->assign) ReadJson(entry.value, leaf->Make().value());
        // Reached only when nothing above has thrown, so a refused setting leaves no entry behind.
        all->push_back(std::move(entry));
    });
}

void Apply(Value object, JsonReader& reader) {
    for (const Override& entry : *all) {
        if (!object.type->Is(*entry.type)) continue;
        Naming(entry.setting, [&] {
            Value value = object;
            // Once a step leads nowhere, the remaining steps are passed over and the setting
            // leaves this object alone without an error, as another object of the type may well
            // have that part.
            for (const std::string& step : entry.steps) value = value ? Follow(value, step, reader) : value;
            if (value) reader.Read(entry.value, value);
        });
    }
}

const Json* Find(const Type& type, std::string_view field) {
    const Json* found = nullptr;
    for (const Override& entry : *all) {
        // The type must be the very same one here, whereas `Apply` asks `Is`. The loop runs to the
        // end so that the last match is the one returned.
        if (entry.type == &type && fmt::format("{}", fmt::join(entry.steps, ".")) == field) found = &entry.value;
    }
    return found;
}

Rule::Rule(void (*apply)()) { rules().push_back(apply); }

namespace {

/// Whether a document writes a component or asset of one of the types, itself rather than through a template.
bool Writes(const Json& json, const std::vector<const Type*>& types) {
    const auto isWanted = [&](std::string_view name) {
        // The ordinal is cut off first, so "Lamp#2" counts as Lamp.
        const Type* type = FindType(SplitOrdinal(name).first);
        return type && std::ranges::any_of(types, [&](const Type* wanted) { return type->Is(*wanted); });
    };
    if (json.isArray()) return std::ranges::any_of(json.items(), [&](const Json& item) { return Writes(item, types); });
    if (!json.isObject()) return false;
    for (const auto& [key, member] : json.members()) {
        if (key == "$type" && member.isString() && isWanted(member.AsString())) return true;
        if (!key.empty() && std::isupper(static_cast<unsigned char>(key[0])) && isWanted(key)) return true;
        if (Writes(member, types)) return true;
    }
    return false;
}

}  // namespace

void CheckWhereSet() {
    // The rules come before the test for an empty list, because a rule may add a setting even when
    // no option was given.
    for (const auto apply : rules()) apply();
    if (all->empty()) return;

    std::vector<const Type*> types;
    for (const Override& entry : *all) types.push_back(entry.type);
    // A document that was read only to be searched is let go again, so that a process holds only what it uses.
    const auto writes = [&](AssetStore::File& file) {
        const bool wasRead = file.json.has_value();
        const bool isWritten = Writes(file.Document(), types);
        if (!isWritten && !wasRead) file.json.reset();
        return isWritten;
    };
    AssetStore& store = AssetStore::Get();
    for (const auto& [name, file] : store.scenes()) {
        // Each scene gets a builder of its own, as a builder's lists of fields and skipped nodes
        // are not cleared after a build.
        if (writes(*file)) TreeBuilder().CheckScene(*file);
    }
    for (const std::string& path : store.List("")) {
        for (const auto& file : store.FilesAt(path)) {
            // The extension is tested first, so that `Document` is not asked of a file that is no
            // JSON.
            if (file->location.extension() != ".json" || !writes(*file)) continue;
            Tracked* object = store.Load(*file);
            if (const auto* root = dynamic_cast<Node*>(object)) TreeBuilder::CheckComponents(*root);
            if (auto* asset = dynamic_cast<Asset*>(object)) CheckRecord(ReflectObject(*asset));
        }
    }
}

}  // namespace engine::overrides
