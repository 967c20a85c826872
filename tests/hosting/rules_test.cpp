/*
 * Checks the two sides of resource rules: Evaluate, which turns a rule, the owned quantities and
 * the current time into an amount to add, and IsWellFormed, which judges a rule's shape without
 * any quantities. Each table row holds rule text that is parsed on the spot, and the text is
 * printed when its row fails.
 */
#include "hosting/backend/economy/rules.h"

#include <gmock/gmock.h>

#include <map>

namespace kestrelfall::backend::rules {
namespace {

TEST(ResourceRules, EvaluateAgainstThePlayersQuantities) {
    // The transparent comparison lets find take a string_view. An id that is not owned counts as
    // 0.
    const std::map<std::string, std::int64_t, std::less<>> owned = {{"Gold", 4}, {"Pass", 1000}, {"Gems", 7}};
    const QuantityOf quantityOf = [&](std::string_view id) {
        const auto found = owned.find(id);
        return found == owned.end() ? 0 : found->second;
    };
    // Amounts are changes, not totals: AdjustTo 10 with 4 Gold owned gives 6. With the time at
    // 500, Gold's expiry of 4 has passed, so it moves to 560, a change of 556; Pass runs to 1000
    // and moves to 1060, a change of 60. Operands may be numbers or strings, and a failed
    // condition without a "False" branch gives no adjustment.
    const struct {
        const char* rule;
        std::optional<std::int64_t> amount;
    } cases[] = {
        {R"({"ResourceId":"Gold","Type":"Currency","Adjustment":-3})", -3},
        {R"({"ResourceId":"Gold","Type":"Currency","SafeAdjustment":2})", 2},
        {R"({"ResourceId":"Gold","Type":"Currency","AdjustTo":10})", 6},
        // An expiry moves on from now, or from itself when that is later.
        {R"({"ResourceId":"Gold","Type":"Currency","Duration":60})", 500 + 60 - 4},
        {R"({"ResourceId":"Pass","Type":"Currency","Duration":60})", 60},
        {R"({"ResourceId":"","Type":"Currency","Adjustment":1})", std::nullopt},
        {R"({"ResourceId":"Gold","Type":"Undefined","Adjustment":1})", std::nullopt},
        {R"({"Condition":["Gold",">=","4"],"True":{"ResourceId":"Gems","Type":"Currency","Adjustment":5}})", 5},
        {R"({"Condition":["Gold","<",4],"True":{"ResourceId":"Gems","Type":"Currency","Adjustment":5}})", std::nullopt},
        {R"({"Condition":["Gold","=",4,"AND","Gems","!=",7],"True":{"ResourceId":"Gems","Type":"Currency","Adjustment":1},
             "False":{"ResourceId":"Gems","Type":"Currency","Adjustment":2}})",
         2},
        {R"({"Condition":["Gold","=",4,"OR","Gems","<>",7],"True":{"ResourceId":"Gems","Type":"Currency","Adjustment":1}})",
         1},
        // Any other length of condition takes the false branch.
        {R"({"Condition":["Gold","=",4,"AND","Gems"],"True":{"ResourceId":"Gems","Type":"Currency","Adjustment":1},
             "False":{"ResourceId":"Gems","Type":"Currency","Adjustment":9}})",
         9},
    };
    for (const auto& each : cases) {
        const auto adjustment = Evaluate(engine::Json::Parse(each.rule), quantityOf, 500);
        // A missing adjustment is compared as nullopt, so it is told apart from an amount of 0.
        EXPECT_EQ(adjustment ? std::optional(adjustment->amount) : std::nullopt, each.amount) << each.rule;
    }
}

TEST(ResourceRules, OnlyBoundedRulesOfKnownFieldsAreWellFormed) {
    std::string deep = R"({"ResourceId":"Gold","Type":"Currency","Adjustment":1})";
    // Six conditions around one plain rule make seven nested objects, which is too deep.
    for (int level = 0; level < 6; ++level) deep = R"({"Condition":["Gold","=",1],"True":)" + deep + "}";
    for (const char* rule :
         {R"({"ResourceId":"Gold","Type":"Currency","Adjustment":1})",
          R"({"Condition":["Gold","AND",1],"False":{"ResourceId":"G","Type":"Hero","Adjustment":1}})"})
        EXPECT_TRUE(IsWellFormed(engine::Json::Parse(rule))) << rule;
    // Besides the depth, this covers an unknown type, an amount that is too large, a fraction, an
    // unknown operator, a condition of four parts, an unknown field and an array in place of an
    // object.
    for (const std::string& rule :
         {std::string(R"({"ResourceId":"Gold","Type":"Coins"})"),
          std::string(R"({"ResourceId":"Gold","Adjustment":1e12})"),
          std::string(R"({"ResourceId":"Gold","Adjustment":2.5})"), std::string(R"({"Condition":["Gold","LIKE",1]})"),
          std::string(R"({"Condition":["Gold","=",1,"AND"]})"), std::string(R"({"Extra":1})"), std::string("[]"), deep})
        EXPECT_FALSE(IsWellFormed(engine::Json::Parse(rule))) << rule;
}

}  // namespace
}  // namespace kestrelfall::backend::rules
