#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/json.h"
#include "hosting/backend/economy/resources.h"

namespace kestrelfall::backend {

/// A resource adjustment rule as the client reads it: a plain change of one resource, or a condition on the player's
/// quantities that picks its "True" or its "False" rule. The host evaluates the same rules when it grants them.
namespace rules {

struct Adjustment {
    std::string resourceId;
    ResourceType type = ResourceType::Undefined;
    std::int64_t amount = 0;
};

using QuantityOf = std::function<std::int64_t(std::string_view resourceId)>;

/// The change that the rule makes for a player with those quantities, at `now` (seconds since 1970); nothing for a
/// rule that names no resource, or whose picked branch is absent.
std::optional<Adjustment> Evaluate(const engine::Json& rule, const QuantityOf& quantityOf, std::int64_t now);

/// A rule that the host may hand out: bounded in size and depth, with known fields and operators. The operator's
/// mail rewards are checked with it before they are sent.
bool IsWellFormed(const engine::Json& rule, int depth = 0);

}  // namespace rules
}  // namespace kestrelfall::backend
