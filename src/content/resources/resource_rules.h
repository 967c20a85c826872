#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "content/resources/player_resource_type.h"
#include "engine/scene/component.h"

namespace kestrelfall {

/// One value of a rule's condition, which the backend writes as a number or a text.
struct RALValue {
    std::string text;
};

/// A resource adjustment rule of the backend's configuration, mail and offers: a plain change of one resource, or a
/// condition on what the player holds that picks its `True` or its `False` rule.
struct RAL {
    std::string ResourceId;
    PlayerResourceType Type = PlayerResourceType::Undefined;
    int Adjustment = 0;
    int SafeAdjustment = 0;
    int AdjustTo = 0;  ///< The quantity to end at.
    int Duration = 0;  ///< Seconds by which a timed resource, which holds its expiry, is extended.
    /// [resource, operator, value], or two of those joined by "AND" or "OR" in the middle.
    std::optional<std::vector<RALValue>> Condition;
    std::shared_ptr<RAL> True;
    std::shared_ptr<RAL> False;

    using QuantityLookup = std::function<int(std::string_view resourceId)>;

    /// The change that the rule makes for what the player holds now; with `bypassCondition`, its true branch's.
    static std::optional<ResourceAdjustment> Parse(const RAL* ral, bool bypassCondition);
    /// The same for a player who holds `held`, at `now` (whole seconds since 1970, UTC). The client and the host
    /// both evaluate rules with this.
    static std::optional<ResourceAdjustment> Evaluate(const RAL* ral, bool bypassCondition, const QuantityLookup& held,
                                                      std::int64_t now);

    /// What the player holds of a resource, 0 for none. The backend client installs the lookup of its cache.
    static QuantityLookup& HeldQuantity();

    /// The nine operators of a condition, on its values as texts: integers compared, or truths joined.
    using Comparisons = std::map<std::string, std::function<bool(const std::string&, const std::string&)>, std::less<>>;
    static const Comparisons& RALComparison();
};

using RALList = std::vector<RAL>;

/// A developer's probe: reads `json` as a rule and keeps what it makes now.
class TestRAL : public engine::Component {
public:
    std::string json;
    RAL ral;
    std::optional<ResourceAdjustment> ralResult;

    void ParseRAL();
};

}  // namespace kestrelfall
