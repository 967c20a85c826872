#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/json.h"
#include "hosting/backend/store/resource_store.h"

namespace kestrelfall::backend {

class Database;
class Notifications;

/// The kinds of resource, as the client names them.
enum class ResourceType { Undefined, Hero, HeroCostume, HeroPose, Gear, Currency, Progression, Statistic };

std::optional<ResourceType> ResourceTypeNamed(std::string_view name);
std::string_view NameOf(ResourceType type);

/// What a player owns and counts: a quantity for each resource id, of one type. Every change is queued as a
/// "ResourceUpdate" in the same transaction as the change itself.
class Resources {
public:
    struct Entry {
        std::string id;
        ResourceType type = ResourceType::Undefined;
        std::int64_t quantity = 0;
    };
    struct Change {
        std::int64_t original;
        std::int64_t final;
    };

    Resources(Database& database, Notifications& notifications) : _store(database), _notifications(notifications) {}

    std::int64_t Quantity(std::int64_t accountId, std::string_view resourceId);
    std::vector<Entry> OfType(std::int64_t accountId, ResourceType type);
    /// Adds a signed amount. Answers nothing, and changes nothing, when it would leave the quantity below 0 or beyond
    /// the range of a 32-bit number. Run it inside a transaction with whatever caused it.
    std::optional<Change> Adjust(std::int64_t accountId, std::string_view resourceId, ResourceType type,
                                 std::int64_t adjustment);

    /// Whether a gain would be a second copy of what is held once: a character, a skin, a pose or a gear. That is no
    /// gift, as it would raise a gear's level, which only an upgrade does.
    bool IsSecondCopy(std::int64_t accountId, std::string_view resourceId, ResourceType type, std::int64_t adjustment);

    /// "Resources" of the client's reply: [{"ResourceId", "Type", "Quantity"}].
    static engine::Json ToJson(const std::vector<Entry>& entries);

private:
    ResourceStore _store;
    Notifications& _notifications;
};

}  // namespace kestrelfall::backend
