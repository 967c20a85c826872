#pragma once

#include <concepts>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace engine {

/// A JSON value whose objects keep their order. It keeps the parser's heavy header in one file.
/// Whatever does not fit (bad syntax, `AsInt` of a text) throws `DataError`.
class Json {
public:
    struct Member;
    using Array = std::vector<Json>;
    using Object = std::vector<Member>;

    Json();
    Json(bool flag);
    Json(double number);
    Json(float number);
    Json(std::int64_t number);
    template <std::integral T>
    Json(T number) : Json(static_cast<std::int64_t>(number)) {}
    Json(std::string text);
    Json(std::string_view text);
    Json(const char* text);
    Json(Array items);
    Json(Object members);

    Json(const Json&);
    Json(Json&&) noexcept;
    Json& operator=(const Json&);
    Json& operator=(Json&&) noexcept;
    ~Json();

    /// Nesting is bounded, so the text may come from anywhere.
    static Json Parse(std::string_view text);
    /// On one line, or indented by that many blanks a level.
    std::string Dump(int indent = -1) const;

    bool isNull() const { return std::holds_alternative<std::monostate>(_value); }
    bool isBool() const { return std::holds_alternative<bool>(_value); }
    bool isNumber() const {
        return std::holds_alternative<std::int64_t>(_value) || std::holds_alternative<double>(_value);
    }
    bool isString() const { return std::holds_alternative<std::string>(_value); }
    bool isArray() const { return std::holds_alternative<Array>(_value); }
    bool isObject() const { return std::holds_alternative<Object>(_value); }

    bool AsBool() const;
    std::int64_t AsInt() const;
    double AsDouble() const;
    float AsFloat() const;
    const std::string& AsString() const;
    const Array& items() const;
    const Object& members() const;

    /// Null when this is no object or lacks the member.
    const Json* Find(std::string_view key) const;
    /// A null value when this is no object or lacks the member.
    const Json& operator[](std::string_view key) const;

    /// These turn a null value into an object or an array first.
    Json& Set(std::string_view key, Json value);
    Json& Append(Json value);

private:
    friend struct JsonConversion;
    [[noreturn]] void ThrowExpected(std::string_view expected) const;

    std::variant<std::monostate, bool, std::int64_t, double, std::string, Array, Object> _value;
};

struct Json::Member {
    std::string key;
    Json value;
};

}  // namespace engine
