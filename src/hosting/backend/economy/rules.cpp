#include "hosting/backend/economy/rules.h"

#include <algorithm>
#include <array>
#include <limits>

#include "engine/core/text.h"

namespace kestrelfall::backend::rules {
namespace {

constexpr int kMaxDepth = 4;
constexpr std::array<std::string_view, 9> kOperators = {"=", ">", "<", ">=", "<=", "<>", "!=", "AND", "OR"};

std::int64_t IntOf(const engine::Json& value) {
    if (value.isNumber()) return std::int64_t(value.AsDouble());
    if (value.isString()) return engine::text::ParseInt(value.AsString()).value_or(0);
    if (value.isBool()) return value.AsBool() ? 1 : 0;
    return 0;
}

bool Compare(std::string_view operation, std::int64_t first, std::int64_t second) {
    if (operation == "=") return first == second;
    if (operation == ">") return first > second;
    if (operation == "<") return first < second;
    if (operation == ">=") return first >= second;
    if (operation == "<=") return first <= second;
    if (operation == "<>" || operation == "!=") return first != second;
    if (operation == "AND") return first != 0 && second != 0;
    if (operation == "OR") return first != 0 || second != 0;
    return false;
}

std::int64_t Field(const engine::Json& rule, std::string_view name) {
    const engine::Json* value = rule.Find(name);
    return value && value->isNumber() ? std::int64_t(value->AsDouble()) : 0;
}

std::string_view TextOf(const engine::Json& value) {
    return value.isString() ? std::string_view(value.AsString()) : "";
}

}  // namespace

std::optional<Adjustment> Evaluate(const engine::Json& rule, const QuantityOf& quantityOf, std::int64_t now) {
    if (!rule.isObject()) return std::nullopt;
    if (const engine::Json* condition = rule.Find("Condition"); condition && condition->isArray()) {
        const engine::Json::Array& terms = condition->items();
        const auto test = [&](std::size_t at) {
            return Compare(TextOf(terms[at + 1]), quantityOf(TextOf(terms[at])), IntOf(terms[at + 2]));
        };
        bool holds = false;
        if (terms.size() == 3) holds = test(0);
        if (terms.size() == 7) holds = Compare(TextOf(terms[3]), test(0), test(4));
        const engine::Json* branch = rule.Find(holds ? "True" : "False");
        return branch ? Evaluate(*branch, quantityOf, now) : std::nullopt;
    }
    const std::string_view resourceId = TextOf(rule["ResourceId"]);
    const auto type = ResourceTypeNamed(TextOf(rule["Type"]));
    if (resourceId.empty() || !type || *type == ResourceType::Undefined) return std::nullopt;
    const std::int64_t current = quantityOf(resourceId);
    std::int64_t amount = 0;
    if (const std::int64_t duration = Field(rule, "Duration"); duration != 0) {
        // The resource holds an expiry time, which the rule moves on from now or from itself, whichever is later.
        amount = std::max(now, current) + duration - current;
    } else if (const std::int64_t adjustment = Field(rule, "Adjustment"); adjustment != 0) {
        amount = adjustment;
    } else if (const std::int64_t safe = Field(rule, "SafeAdjustment"); safe != 0) {
        amount = safe;
    } else {
        amount = Field(rule, "AdjustTo") - current;
    }
    return Adjustment{std::string(resourceId), *type, amount};
}

bool IsWellFormed(const engine::Json& rule, int depth) {
    if (!rule.isObject() || depth > kMaxDepth) return false;
    const auto isInt = [](const engine::Json& value) {
        return value.isNumber() && value.AsDouble() >= std::numeric_limits<std::int32_t>::min() &&
               value.AsDouble() <= std::numeric_limits<std::int32_t>::max();
    };
    for (const auto& [key, value] : rule.members()) {
        if (key == "ResourceId") {
            if (!value.isString() || value.AsString().size() > Resources::kMaxIdBytes) return false;
        } else if (key == "Type") {
            if (!value.isString() || !ResourceTypeNamed(value.AsString())) return false;
        } else if (key == "Adjustment" || key == "SafeAdjustment" || key == "AdjustTo" || key == "Duration") {
            if (!isInt(value)) return false;
        } else if (key == "Condition") {
            if (!value.isArray() || (value.items().size() != 3 && value.items().size() != 7)) return false;
            const auto& terms = value.items();
            for (std::size_t at = 0; at < terms.size(); ++at) {
                const bool isOperator = at % 4 == 1 || at == 3;
                if (isOperator && std::ranges::find(kOperators, TextOf(terms[at])) == kOperators.end()) return false;
                if (!terms[at].isString() && !isInt(terms[at])) return false;
            }
        } else if (key == "True" || key == "False") {
            if (!IsWellFormed(value, depth + 1)) return false;
        } else {
            return false;
        }
    }
    return true;
}

}  // namespace kestrelfall::backend::rules
