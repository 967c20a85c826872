#include "hosting/backend/economy/resources.h"

#include <array>
#include <limits>

#include "hosting/backend/client_api/notifications.h"
#include "hosting/backend/store/database.h"

namespace kestrelfall::backend {
namespace {

constexpr std::array<std::string_view, 8> kTypeNames = {"Undefined", "Hero",     "HeroCostume", "HeroPose",
                                                        "Gear",      "Currency", "Progression", "Statistic"};

constexpr Migration kSteps[] = {
    {1,
     "CREATE TABLE resources (account_id INTEGER NOT NULL, resource_id TEXT NOT NULL, type INTEGER NOT NULL, "
     "quantity INTEGER NOT NULL, PRIMARY KEY (account_id, resource_id)) WITHOUT ROWID;"},
};

}  // namespace

std::optional<ResourceType> ResourceTypeNamed(std::string_view name) {
    for (std::size_t index = 0; index < kTypeNames.size(); ++index)
        if (kTypeNames[index] == name) return ResourceType(index);
    return std::nullopt;
}

std::string_view NameOf(ResourceType type) { return kTypeNames.at(std::size_t(type)); }

void Resources::Migrate(Database& database) { database.Migrate("resources", kSteps); }

std::int64_t Resources::Quantity(std::int64_t accountId, std::string_view resourceId) {
    return _database
        .QueryInt("SELECT quantity FROM resources WHERE account_id = ? AND resource_id = ?", {accountId, resourceId})
        .value_or(0);
}

std::vector<Resources::Entry> Resources::OfType(std::int64_t accountId, ResourceType type) {
    std::vector<Entry> entries;
    _database.Query(
        "SELECT resource_id, quantity FROM resources WHERE account_id = ? AND type = ? "
        "ORDER BY resource_id",
        {accountId, std::int64_t(type)},
        [&](const Database::Row& row) { entries.push_back({row.Text(0), type, row.Int(1)}); });
    return entries;
}

std::optional<Resources::Change> Resources::Adjust(std::int64_t accountId, std::string_view resourceId,
                                                   ResourceType type, std::int64_t adjustment) {
    const std::int64_t original = Quantity(accountId, resourceId);
    const std::int64_t final = original + adjustment;
    if (final < 0 || final > std::numeric_limits<std::int32_t>::max()) return std::nullopt;
    _database.Execute(
        "INSERT INTO resources (account_id, resource_id, type, quantity) VALUES (?, ?, ?, ?) "
        "ON CONFLICT (account_id, resource_id) DO UPDATE SET quantity = excluded.quantity, type = excluded.type",
        {accountId, resourceId, std::int64_t(type), final});
    _notifications.Queue(accountId, Notice::ResourceUpdate,
                         engine::Json(engine::Json::Object{{"ResourceId", std::string(resourceId)},
                                                           {"Original", original},
                                                           {"Adjustment", adjustment},
                                                           {"Final", final}}));
    return Change{original, final};
}

bool Resources::IsSecondCopy(std::int64_t accountId, std::string_view resourceId, ResourceType type,
                             std::int64_t adjustment) {
    const bool isHeldOnce = type == ResourceType::Hero || type == ResourceType::HeroCostume ||
                            type == ResourceType::HeroPose || type == ResourceType::Gear;
    return adjustment > 0 && isHeldOnce && Quantity(accountId, resourceId) > 0;
}

engine::Json Resources::ToJson(const std::vector<Entry>& entries) {
    engine::Json::Array list;
    list.reserve(entries.size());
    for (const Entry& entry : entries) {
        list.emplace_back(engine::Json::Object{
            {"ResourceId", entry.id}, {"Type", std::string(NameOf(entry.type))}, {"Quantity", entry.quantity}});
    }
    return list;
}

}  // namespace kestrelfall::backend
