/*
 * Holds a JSON value and its bridge to the parsing library. When parsing, the library reports
 * events to a builder, which keeps the containers still being filled on a stack; a closed
 * container moves into its parent, and the outermost value becomes the result. Printing goes the
 * other way, copying the tree into the library's own type. The typed accessors throw a `DataError`
 * on a mismatch, while lookups by key are linear and answer a miss with null.
 */
#include "engine/core/json.h"

#include <fmt/format.h>

#include <cmath>
#include <nlohmann/json.hpp>

#include "engine/core/data_error.h"
#include "engine/core/text.h"

namespace engine {

using LibraryJson = nlohmann::ordered_json;

/// Builds a `Json` from the parser's events, and hands one back to the library for printing.
struct JsonConversion {
    // Also bounds the recursion of later walks over a parsed value, such as `ToLibrary`.
    static constexpr std::size_t kMaxDepth = 128;

    bool null() { return Add({}); }
    bool boolean(bool flag) { return Add(flag); }
    bool number_integer(std::int64_t number) { return Add(number); }
    bool number_unsigned(std::uint64_t number) {
        // 2^63 and above do not fit the signed integer, so they are kept as a double, which may
        // round the lowest digits.
        return std::in_range<std::int64_t>(number) ? Add(number) : Add(static_cast<double>(number));
    }
    bool number_float(double number, const std::string&) { return Add(number); }
    bool string(std::string& text) { return Add(std::move(text)); }
    bool binary(LibraryJson::binary_t&) { return false; }
    // Starting from an empty object, not null, keeps {} distinct and lets `Add` tell which
    // container it is filling.
    bool start_object(std::size_t) { return Open(Json::Object()); }
    bool start_array(std::size_t) { return Open(Json::Array()); }
    bool end_object() { return Close(); }
    bool end_array() { return Close(); }

    bool key(std::string& key) {
        // The member waits with a null value until the next `Add` fills it, at once or when a
        // nested container closes.
        std::get<Json::Object>(open.back()._value).push_back({std::move(key), {}});
        return true;
    }

    bool parse_error(std::size_t, const std::string&, const LibraryJson::exception& error) {
        const std::string_view message = error.what();
        // Drops the library's bracketed error code and caps the length. Throwing here is why
        // `Parse` need not look at the parser's result.
        throw DataError(std::string(message.substr(message.find("] ") + 2, 200)));
    }

    bool Open(Json container) {
        if (open.size() == kMaxDepth) throw DataError("the JSON is nested too deeply");
        open.push_back(std::move(container));
        return true;
    }

    bool Close() {
        // Taken off the stack first, so that `Add` sees the parent as the innermost container.
        Json container = std::move(open.back());
        open.pop_back();
        return Add(std::move(container));
    }

    bool Add(Json value) {
        if (open.empty()) {
            result = std::move(value);
        } else if (auto* members = std::get_if<Json::Object>(&open.back()._value)) {
            members->back().value = std::move(value);
        } else {
            open.back().Append(std::move(value));
        }
        return true;
    }

    static LibraryJson ToLibrary(const Json& json) {
        return std::visit(
            []<class T>(const T& value) {
                // Null by default, which is the right answer for `std::monostate`.
                LibraryJson converted;
                if constexpr (std::is_same_v<T, Json::Array>) {
                    converted = LibraryJson::array();
                    for (const Json& item : value) converted.push_back(ToLibrary(item));
                } else if constexpr (std::is_same_v<T, Json::Object>) {
                    converted = LibraryJson::object();
                    for (const auto& [key, member] : value) converted[key] = ToLibrary(member);
                } else if constexpr (!std::is_same_v<T, std::monostate>) {
                    converted = value;
                }
                return converted;
            },
            json._value);
    }

    std::vector<Json> open;
    Json result;
};

Json::Json() = default;
Json::Json(const Json&) = default;
Json::Json(Json&&) noexcept = default;
Json& Json::operator=(const Json&) = default;
Json& Json::operator=(Json&&) noexcept = default;
Json::~Json() = default;

Json::Json(bool flag) : _value(flag) {}
Json::Json(double number) : _value(number) {}
Json::Json(std::int64_t number) : _value(number) {}
Json::Json(std::string text) : _value(std::move(text)) {}
Json::Json(std::string_view text) : Json(std::string(text)) {}
Json::Json(const char* text) : Json(std::string(text)) {}
// Through its shortest text, so that 0.1f prints as 0.1.
Json::Json(float number) : _value(text::ParseDouble(fmt::to_string(number)).value_or(number)) {}
Json::Json(Array items) : _value(std::move(items)) {}
Json::Json(Object members) : _value(std::move(members)) {}

Json Json::Parse(std::string_view text) {
    JsonConversion builder;
    LibraryJson::sax_parse(text, &builder);
    return std::move(builder.result);
}

std::string Json::Dump(int indent) const {
    // Bytes that are not valid UTF-8 are replaced in the output; the library's default would throw
    // on them.
    return JsonConversion::ToLibrary(*this).dump(indent, ' ', false, LibraryJson::error_handler_t::replace);
}

void Json::ThrowExpected(std::string_view expected) const {
    throw DataError(fmt::format("expected {}, found {}", expected,
                                isObject()  ? "an object"
                                : isArray() ? "a list"
                                            : Dump().substr(0, 60)));
}

bool Json::AsBool() const {
    if (!isBool()) ThrowExpected("true or false");
    return std::get<bool>(_value);
}

std::int64_t Json::AsInt() const {
    if (const auto* whole = std::get_if<std::int64_t>(&_value)) return *whole;
    const auto* number = std::get_if<double>(&_value);
    // 3.0 passes as 3 and 2.5 does not. The limit lies just under 2^63, about 9.22e18, so the cast
    // below cannot overflow; infinity exceeds it too, and NaN is caught because it is unequal to
    // its own truncation.
    if (!number || *number != std::trunc(*number) || std::abs(*number) > 9e18) ThrowExpected("a whole number");
    return static_cast<std::int64_t>(*number);
}

double Json::AsDouble() const {
    if (const auto* whole = std::get_if<std::int64_t>(&_value)) return static_cast<double>(*whole);
    if (!isNumber()) ThrowExpected("a number");
    return std::get<double>(_value);
}

float Json::AsFloat() const {
    const auto number = static_cast<float>(AsDouble());
    // 1e300 is a valid double but turns infinite as a float.
    if (!std::isfinite(number)) ThrowExpected("a smaller number");
    return number;
}

const std::string& Json::AsString() const {
    if (!isString()) ThrowExpected("a text");
    return std::get<std::string>(_value);
}

const Json::Array& Json::items() const {
    if (!isArray()) ThrowExpected("a list");
    return std::get<Array>(_value);
}

const Json::Object& Json::members() const {
    if (!isObject()) ThrowExpected("an object");
    return std::get<Object>(_value);
}

const Json* Json::Find(std::string_view key) const {
    if (!isObject()) return nullptr;
    // With repeated keys the first one is found.
    for (const Member& member : members()) {
        if (member.key == key) return &member.value;
    }
    return nullptr;
}

const Json& Json::operator[](std::string_view key) const {
    // Static, because callers get a reference to it; a miss can be chained, as in json["a"]["b"],
    // and ends in null.
    static const Json kNull;
    const Json* member = Find(key);
    return member ? *member : kNull;
}

Json& Json::Set(std::string_view key, Json value) {
    if (isNull()) _value = Object();
    if (!isObject()) ThrowExpected("an object");
    // Replacing in place keeps the member's position; a new key goes last.
    if (const Json* existing = Find(key)) {
        *const_cast<Json*>(existing) = std::move(value);
    } else {
        std::get<Object>(_value).push_back({std::string(key), std::move(value)});
    }
    return *this;
}

Json& Json::Append(Json value) {
    if (isNull()) _value = Array();
    if (!isArray()) ThrowExpected("a list");
    std::get<Array>(_value).push_back(std::move(value));
    return *this;
}

}  // namespace engine
