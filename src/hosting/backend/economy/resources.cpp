#include "hosting/backend/economy/resources.h"

#include <array>
#include <limits>

#include "hosting/backend/client_api/notifications.h"

namespace kestrelfall::backend {
namespace {

constexpr std::array<std::string_view, 8> kTypeNames = {"Undefined", "Hero",     "HeroCostume", "HeroPose",
                                                        "Gear",      "Currency", "Progression", "Statistic"};

}  // namespace

std::optional<ResourceType> ResourceTypeNamed(std::string_view name) {
    for (std::size_t index = 0; index < kTypeNames.size(); ++index)
        if (kTypeNames[index] == name) return ResourceType(index);
    return std::nullopt;
}

std::string_view NameOf(ResourceType type) { return kTypeNames.at(std::size_t(type)); }

std::int64_t Resources::Quantity(std::int64_t accountId, std::string_view resourceId) {
    return _store.Quantity(accountId, resourceId);
}

std::vector<Resources::Entry> Resources::OfType(std::int64_t accountId, ResourceType type) {
    std::vector<Entry> entries;
    for (ResourceStore::Held& held : _store.OfType(accountId, std::int64_t(type)))
        entries.push_back({std::move(held.resourceId), type, held.quantity});
    return entries;
}

std::optional<Resources::Change> Resources::Adjust(std::int64_t accountId, std::string_view resourceId,
                                                   ResourceType type, std::int64_t adjustment) {
    const std::int64_t original = Quantity(accountId, resourceId);
    const std::int64_t final = original + adjustment;
    if (final < 0 || final > std::numeric_limits<std::int32_t>::max()) return std::nullopt;
    _store.Set(accountId, resourceId, std::int64_t(type), final);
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
