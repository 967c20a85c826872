#include "hosting/backend/economy/rules.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

#include "backendschema/economy.h"
#include "content/playerdata/saturate.h"
#include "content/resources/resource_rules.h"
#include "engine/core/data_error.h"
#include "engine/core/json_data.h"
#include "engine/core/registry.h"

namespace kestrelfall::backend::rules {
namespace {

constexpr int kMaxDepth = 4;

std::string_view TextOf(const engine::Json& value) {
    return value.isString() ? std::string_view(value.AsString()) : "";
}

}  // namespace

// The client's own evaluator reads the rules, so that both sides agree on them.
std::optional<Adjustment> Evaluate(const engine::Json& rule, const QuantityOf& quantityOf, std::int64_t now) {
    RAL read;
    try {
        engine::ReadJson(rule, engine::Reflect(read), engine::JsonReader::Strictness::Lenient);
    } catch (const engine::DataError&) {
        return std::nullopt;
    }
    const auto held = [&](std::string_view resourceId) { return Saturate(quantityOf(resourceId)); };
    const auto adjustment = RAL::Evaluate(&read, false, held, now);
    if (!adjustment) return std::nullopt;
    return Adjustment{adjustment->ResourceId, ResourceType(adjustment->Type), adjustment->Adjustment};
}

bool IsWellFormed(const engine::Json& rule, int depth) {
    if (!rule.isObject() || depth > kMaxDepth) return false;
    const auto isInt = [](const engine::Json& value) {
        if (!value.isNumber()) return false;
        const double number = value.AsDouble();  // Exact for every value of 32 bits.
        return number == std::trunc(number) && number >= std::numeric_limits<std::int32_t>::min() &&
               number <= std::numeric_limits<std::int32_t>::max();
    };
    for (const auto& [key, value] : rule.members()) {
        if (key == "ResourceId") {
            if (!value.isString() || value.AsString().size() > api::kMaxResourceIdBytes) return false;
        } else if (key == "Type") {
            if (!value.isString() || !ResourceTypeNamed(value.AsString())) return false;
        } else if (key == "Adjustment" || key == "SafeAdjustment" || key == "AdjustTo" || key == "Duration") {
            if (!isInt(value)) return false;
        } else if (key == "Condition") {
            if (!value.isArray() || (value.items().size() != 3 && value.items().size() != 7)) return false;
            const auto& terms = value.items();
            for (std::size_t at = 0; at < terms.size(); ++at) {
                const bool isOperator = at % 4 == 1 || at == 3;
                if (isOperator && !RAL::RALComparison().contains(TextOf(terms[at]))) return false;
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
