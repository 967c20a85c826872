/*
 * Builds the economy's configuration as JSON text from the game's data files, and reads the
 * resources that a new account starts with. `Builder` loads the map from game ids to backend
 * resources first, because each rule it writes is looked up there. Upgrade costs, level rewards
 * and shop products then become lists of such rules, with prices negated. A file that cannot be
 * read or parsed ends the work with a `DataError` that names it.
 */
#include "hosting/backend/economy/configuration.h"

#include <fmt/core.h>
#include <pugixml.hpp>

#include <chrono>
#include <limits>
#include <map>
#include <optional>
#include <unordered_map>

#include "engine/core/data_error.h"
#include "engine/core/json.h"
#include "engine/storage/files.h"
#include "hosting/backend/economy/rules.h"

namespace kestrelfall::backend {
namespace {

using engine::Json;
namespace fs = std::filesystem;

/// One line of the resource map: the backend's resource and the game's id for it.
struct MapEntry {
    std::string resourceId;
    std::string resourceType;
    // Read only to tell equipment from other rewards.
    std::string associatedType;
};

class Builder {
public:
    explicit Builder(const fs::path& resources) : _resources(resources) {
        const Json map = ReadJson("VorqSDK/PlayerResourcesGameDataMap.json");
        for (const Json& entry : map["entries"].items()) {
            // A later entry of the same id replaces an earlier one, as in the client's lookup.
            _byAssociatedId.insert_or_assign(entry["associatedId"].AsString(),
                                             MapEntry{entry["resourceId"].AsString(), entry["resourceType"].AsString(),
                                                      entry["associatedType"].AsString()});
        }
    }

    std::string Build() {
        Json configuration(Json::Object{});
        configuration.Set("GearUpgradeCost", GearUpgradeCost());
        configuration.Set("ProgressionRewards", ProgressionRewards());
        // The three catalogs fill the same two objects, keyed by product id, so their ids share
        // one space within each shop. Gear is collected apart.
        Json normal(Json::Object{}), inApp(Json::Object{});
        for (const char* catalog : {"Materials", "Characters", "Currencies"})
            AddProducts(fmt::format("Shop/Data/ShopProductCatalog_{}_Default.xml", catalog), normal, inApp);
        configuration.Set("NormalShop", std::move(normal));
        configuration.Set("InAppPurchaseShop", std::move(inApp));
        // `unused` takes gear marked as an in-app purchase, which the configuration leaves out.
        Json gear(Json::Object{}), unused(Json::Object{});
        AddProducts("Shop/Data/ShopProductCatalog_Gears_Default.xml", gear, unused);
        configuration.Set("GearShop", std::move(gear));
        return configuration.Dump();
    }

private:
    Json ReadJson(const std::string& path) const {
        try {
            return Json::Parse(engine::storage::ReadFile(_resources / path));
        } catch (const std::exception& fault) {
            throw engine::DataError(fmt::format("{}: {}", (_resources / path).string(), fault.what()));
        }
    }

    // pugixml reports a failure in its result and does not throw, so it is turned into a
    // `DataError` here. Nodes are only handles into the document, so a caller must keep the
    // document for as long as it uses them.
    pugi::xml_document ReadXml(const std::string& path) const {
        pugi::xml_document document;
        const pugi::xml_parse_result result = document.load_file((_resources / path).c_str());
        if (!result) throw engine::DataError(fmt::format("{}: {}", (_resources / path).string(), result.description()));
        return document;
    }

    /// The rule that changes the resource of that game id by `amount`; none for an id that the map lacks, or for no
    /// change at all, which a rule cannot say.
    std::optional<Json> Rule(const std::string& associatedId, std::int64_t amount) const {
        const auto found = _byAssociatedId.find(associatedId);
        if (found == _byAssociatedId.end() || amount == 0) return std::nullopt;
        return Json(Json::Object{
            {"ResourceId", found->second.resourceId}, {"Type", found->second.resourceType}, {"Adjustment", amount}});
    }

    // A missing rule leaves the list as it is, so an id that the map lacks drops out of a price or
    // a grant without an error.
    static void Append(Json& rules, std::optional<Json> rule) {
        if (rule) rules.Append(std::move(*rule));
    }

    /// A price paid: currency `{"currencyType", "value"}` taken away.
    std::optional<Json> Price(const pugi::xml_node& price) const {
        // A missing node tests as false, so a product without a price gets no rule for one.
        if (!price) return std::nullopt;
        const std::string currency = price.child_value("currencyType");
        // A value of 500 gives an adjustment of -500. A missing value reads as 0, for which `Rule`
        // answers none.
        return Rule(currency.empty() ? "StandardCurrency" : currency, -price.child("value").text().as_llong());
    }

    Json GearUpgradeCost() const {
        const Json gear = ReadJson("Inventory/Data/GearBase.json");
        Json steps(Json::Array{Json(Json::Array{})});  // The first level is where gear starts, not a step.
        for (const Json& info : gear["upgradeInfoTable"].items()) {
            Json costs(Json::Array{});
            // Costs and required items are pairs, the id first and the amount second.
            if (info["cost"].isArray())
                Append(costs, Rule(info["cost"].items()[0].AsString(), -info["cost"].items()[1].AsInt()));
            for (const Json& item : info["requiredItems"].items())
                Append(costs, Rule(item.items()[0].AsString(), -item.items()[1].AsInt()));
            // Added even when it is empty, so that each list stays at the index of its level: a
            // table of three entries gives four lists.
            steps.Append(std::move(costs));
        }
        return steps;
    }

    Json ProgressionRewards() const {
        const Json curve = ReadJson("PlayerProgression/PlayerProgressionDefinition.json");
        const Json::Array& targets = curve["levelProgressionDefinition"]["nextLevelExpList"].items();
        const pugi::xml_document table = ReadXml("Reward/Data/ExpRewardTable_Default.xml");
        // These handles point into `table`, which has to outlive them.
        std::vector<pugi::xml_node> rewards;
        for (const pugi::xml_node entry : table.child("ExpRewardTable").child("expRewards").children("ExpRewardEntry"))
            rewards.push_back(entry);

        Json entries(Json::Array{});
        // Element 0 of the curve is the start of level 0; each further one is a level's target.
        for (std::size_t level = 1; level < targets.size(); ++level) {
            Json rules(Json::Array{});
            // Rewards lie one place behind the targets: level 1 has its target in element 1 and
            // its rewards in entry 0. Levels beyond the end of the reward table keep their target
            // and get an empty list.
            if (level - 1 < rewards.size()) {
                for (const pugi::xml_node reward : rewards[level - 1].child("rewards").children("RewardEntry"))
                    Append(rules, RewardRule(reward));
            }
            entries.Append(Json(Json::Object{{"Target", targets[level].AsInt()}, {"Rewards", std::move(rules)}}));
        }
        return entries;
    }

    std::optional<Json> RewardRule(const pugi::xml_node& reward) const {
        const std::string_view type = reward.attribute("xsi:type").value();
        // An absent quantity means one, while an element without a number in it reads as 0 and so
        // gives no rule.
        const std::int64_t quantity = reward.child("quantity") ? reward.child("quantity").text().as_llong() : 1;
        if (type == "RewardEntry_Currency") {
            const std::string currency = reward.child_value("currencyType");
            return Rule(currency.empty() ? "StandardCurrency" : currency, quantity);
        }
        const pugi::xml_node item = reward.child("item");
        const std::string id = item.child_value("id");
        // Looked up here only for the kind of item. Equipment with quantity 3 and level 5 gives an
        // adjustment of 5, and without a level it gives 1.
        const auto found = _byAssociatedId.find(id);
        // Equipment is granted at a level, which the rule's amount carries.
        if (found != _byAssociatedId.end() && found->second.associatedType == "Equipment")
            return Rule(id, item.child("level") ? item.child("level").text().as_llong() : 1);
        return Rule(id, quantity);
    }

    void AddProducts(const std::string& path, Json& normal, Json& inApp) const {
        const pugi::xml_document catalog = ReadXml(path);
        for (const pugi::xml_node product :
             catalog.child("ShopProductCatalog").child("products").children("ShopProductEntry")) {
            const std::string_view type = product.attribute("xsi:type").value();
            const std::string id = product.child_value("id");
            const std::int64_t quantity = product.child("quantity") ? product.child("quantity").text().as_llong() : 1;
            std::string granted = product.child("item").child_value("id");
            // A currency product names what it grants in `currencyType`, so the item's id read
            // above is replaced.
            if (type == "ShopProductEntry_Currency") {
                granted = product.child_value("currencyType");
                if (granted.empty()) granted = "StandardCurrency";
            }
            Json item(Json::Array{});
            Append(item, Rule(granted, quantity));
            // An in-app product is written as its grant alone, with no title or cost. A missing
            // flag reads as false.
            if (product.child("isInAppPurchase").text().as_bool()) {
                inApp.Set(id, std::move(item));
                continue;
            }
            // `cost` gathers the price and the required items in one list, whereas `originalCost`
            // holds one rule at most.
            Json cost(Json::Array{}), originalCost(Json::Array{});
            Append(cost, Price(product.child("price")));
            for (const pugi::xml_node required : product.child("requiredItems").children("ItemRequirementEntry"))
                Append(cost, Rule(required.child_value("itemId"), -required.child("quantity").text().as_llong()));
            Append(originalCost, Price(product.child("originalPrice")));
            normal.Set(id, Json(Json::Object{{"Title", std::string(product.child_value("customTitle"))},
                                             {"Cost", std::move(cost)},
                                             {"OriginalCost", std::move(originalCost)},
                                             {"Item", std::move(item)}}));
        }
    }

    fs::path _resources;
    // Keyed by the game's id, the `associatedId` of the map.
    std::unordered_map<std::string, MapEntry> _byAssociatedId;
};

}  // namespace

// The builder lives for this call only, so each call reads the files anew.
std::string ShippedConfiguration(const fs::path& resources) { return Builder(resources).Build(); }

Json StartingResources(const fs::path& file) {
    Json read;
    try {
        read = Json::Parse(engine::storage::ReadFile(file));
    } catch (const std::exception& fault) {
        throw engine::DataError(fmt::format("{}: {}", file.string(), fault.what()));
    }
    const Json* given = read.Find("Resources");
    if (!given || !given->isArray())
        throw engine::DataError(fmt::format("{}: \"Resources\" is missing", file.string()));
    // The whole list is checked first, so the weighing below meets only well-formed rules.
    for (const Json& rule : given->items())
        if (!rules::IsWellFormed(rule))
            throw engine::DataError(fmt::format("{}: {} is no rule", file.string(), rule.Dump()));
    // Each rule is weighed against an account that holds nothing yet, as a new one does; what they give one resource
    // must be a quantity that it can hold, or every new account would be given only part of the list.
    const auto now =
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
    // Summed by resource, because several rules may name the same one: 2,000,000,000 and
    // 1,000,000,000 each fit, but their total exceeds 2,147,483,647. The sum is 64 bits wide, so
    // it can pass that limit and be caught.
    std::map<std::string, std::int64_t, std::less<>> totals;
    for (const Json& rule : given->items())
        if (const auto change = rules::Evaluate(rule, [](std::string_view) { return 0; }, now))
            totals[change->resourceId] += change->amount;
    for (const auto& [resourceId, total] : totals)
        if (total < 0 || total > std::numeric_limits<std::int32_t>::max())
            throw engine::DataError(
                fmt::format("{}: a new account would start with {} {}, and a resource holds 0 to {}", file.string(),
                            total, resourceId, std::numeric_limits<std::int32_t>::max()));
    // Returned as a copy, since `given` points into `read`, which ends with this function.
    return *given;
}

}  // namespace kestrelfall::backend
