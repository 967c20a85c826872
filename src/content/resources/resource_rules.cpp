/*
 * Turns a backend rule into at most one change of one resource. `Parse` adds the clock and the
 * installed lookup and hands over to `Evaluate`, which follows conditions down to a plain rule and
 * works out its change from the quantity held. Conditions are judged on texts through the operator
 * table. `Evaluate` itself takes holdings and time as arguments, so equal inputs give equal
 * results. The lookup is the one piece of shared state, and `TestRAL` runs the same path from a
 * JSON text.
 */
#include "content/resources/resource_rules.h"

#include <chrono>

#include "content/playerdata/saturate.h"
#include "engine/core/global.h"
#include "engine/core/json.h"
#include "engine/core/json_data.h"
#include "engine/core/log.h"
#include "engine/core/registry.h"
#include "engine/core/text.h"

namespace kestrelfall {

ENGINE_TYPE(ResourceAdjustment) {
    type.Field("ResourceId", &ResourceAdjustment::ResourceId);
    type.Field("Type", &ResourceAdjustment::Type);
    type.Field("Adjustment", &ResourceAdjustment::Adjustment);
}

ENGINE_TYPE(RALValue) {
    type.Field("text", &RALValue::text);
    // Lets a condition list plain JSON values instead of objects with a `text`. A boolean becomes
    // "True" or "False", which `AsBoolean` reads without regard to case; null, arrays and objects
    // are declined.
    type.Shorthand([](RALValue& value, const engine::Json& json) {
        if (json.isString()) {
            value.text = json.AsString();
        } else if (json.isNumber()) {
            value.text = std::to_string(json.AsInt());
        } else if (json.isBool()) {
            value.text = json.AsBool() ? "True" : "False";
        } else {
            return false;
        }
        return true;
    });
}

ENGINE_TYPE(RAL) {
    type.Field("ResourceId", &RAL::ResourceId);
    type.Field("Type", &RAL::Type);
    type.Field("Adjustment", &RAL::Adjustment);
    type.Field("SafeAdjustment", &RAL::SafeAdjustment);
    type.Field("AdjustTo", &RAL::AdjustTo);
    type.Field("Duration", &RAL::Duration);
    type.Field("Condition", &RAL::Condition);
    type.Field("True", &RAL::True);
    type.Field("False", &RAL::False);
}

ENGINE_TYPE(TestRAL, engine::Component) {
    type.Field("json", &TestRAL::json);
    type.Field("ral", &TestRAL::ral);
    type.Method("ParseRAL", &TestRAL::ParseRAL);
}

namespace {

engine::Global<std::function<int(std::string_view)>> heldQuantity;

// Calling an empty `std::function` throws, so until a lookup is installed each resource counts as
// 0.
int Held(std::string_view resourceId) { return *heldQuantity ? (*heldQuantity)(resourceId) : 0; }

// A text that does not parse counts as 0, so a comparison with it still gives an answer.
int AsInteger(const std::string& text) { return engine::text::ParseInt(text).value_or(0); }

bool AsBoolean(const std::string& text) {
    if (const auto number = engine::text::ParseInt(text)) return *number != 0;
    return engine::text::ToLower(text) == "true";
}

bool Compare(const std::string& left, std::string_view operation, const std::string& right) {
    const auto& comparisons = RAL::RALComparison();
    const auto found = comparisons.find(operation);
    return found != comparisons.end() && found->second(left, right);  // The backend's rules use only those.
}

// Writes a truth as a number, so that `AsBoolean` can read the result of each half when "AND" or
// "OR" joins them.
std::string Truth(bool value) { return value ? "1" : "0"; }

// Replaces the resource id of a triple by the quantity held: with 250 held, [id, ">=", "100"]
// compares "250" with "100". Seven values are triples at 0 and 4 with the joining operator at 3,
// and both halves are evaluated. Any other length is false, which also keeps the indices in range.
bool Test(const std::vector<RALValue>& condition, const RAL::QuantityLookup& held) {
    const auto holds = [&](std::size_t first) {
        return Compare(std::to_string(held(condition[first].text)), condition[first + 1].text,
                       condition[first + 2].text);
    };
    if (condition.size() == 3) return holds(0);
    if (condition.size() == 7) return Compare(Truth(holds(0)), condition[3].text, Truth(holds(4)));
    return false;
}

}  // namespace

RAL::QuantityLookup& RAL::HeldQuantity() { return *heldQuantity; }

const RAL::Comparisons& RAL::RALComparison() {
    using Values = const std::string&;
    static const Comparisons comparisons = {
        {"=", [](Values a, Values b) { return AsInteger(a) == AsInteger(b); }},
        {">", [](Values a, Values b) { return AsInteger(a) > AsInteger(b); }},
        {"<", [](Values a, Values b) { return AsInteger(a) < AsInteger(b); }},
        {">=", [](Values a, Values b) { return AsInteger(a) >= AsInteger(b); }},
        {"<=", [](Values a, Values b) { return AsInteger(a) <= AsInteger(b); }},
        {"<>", [](Values a, Values b) { return AsInteger(a) != AsInteger(b); }},
        {"!=", [](Values a, Values b) { return AsInteger(a) != AsInteger(b); }},
        {"AND", [](Values a, Values b) { return AsBoolean(a) && AsBoolean(b); }},
        {"OR", [](Values a, Values b) { return AsBoolean(a) || AsBoolean(b); }},
    };
    return comparisons;
}

std::optional<ResourceAdjustment> RAL::Parse(const RAL* ral, bool bypassCondition) {
    const auto now =
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
    return Evaluate(ral, bypassCondition, Held, now);
}

// Recurses through nested conditions; a null rule ends the descent with no change, so a chosen
// branch may be missing.
std::optional<ResourceAdjustment> RAL::Evaluate(const RAL* ral, bool bypassCondition, const QuantityLookup& held,
                                                std::int64_t now) {
    if (!ral) return std::nullopt;
    if (ral->Condition) {
        // Bypassing prefers the true branch but falls back to the false one when there is no true
        // branch, and it carries on into nested conditions.
        if (bypassCondition) return Evaluate(ral->True ? ral->True.get() : ral->False.get(), true, held, now);
        return Evaluate(Test(*ral->Condition, held) ? ral->True.get() : ral->False.get(), false, held, now);
    }
    if (ral->ResourceId.empty() || ral->Type == PlayerResourceType::Undefined) return std::nullopt;
    const int current = held(ral->ResourceId);
    std::int64_t adjustment = 0;
    if (ral->Duration != 0) {
        // Whole seconds: a timed resource holds its expiry, which the rule extends from now or from that, if later.
        adjustment = std::max<std::int64_t>(now, current) + ral->Duration - current;
    } else {
        // The first of `Adjustment` and `SafeAdjustment` that is not 0 wins. Otherwise `AdjustTo`
        // is a target: with 30 held, a target of 100 gives 70 and a target of 0 gives -30.
        adjustment = ral->Adjustment != 0       ? ral->Adjustment
                     : ral->SafeAdjustment != 0 ? ral->SafeAdjustment
                                                : std::int64_t{ral->AdjustTo} - current;
    }
    // The sums are made in 64 bits, so they do not overflow `int` before `Saturate` brings the
    // result down to the field.
    return ResourceAdjustment{ral->ResourceId, ral->Type, Saturate(adjustment)};
}

void TestRAL::ParseRAL() {
    // Starts from a blank rule, since fields that the JSON leaves out would otherwise keep the
    // values of the previous probe. Clearing the result first means that a failed read leaves none
    // behind.
    ral = RAL();
    ralResult.reset();
    try {
        engine::ReadJson(engine::Json::Parse(json), engine::Reflect(ral), engine::JsonReader::Strictness::Lenient);
    } catch (const std::exception& fault) {
        engine::log::Warning("No rule: {}", fault.what());
        return;
    }
    ralResult = RAL::Parse(&ral, false);
}

}  // namespace kestrelfall
