#include "hosting/backend/economy/progression.h"

#include <algorithm>
#include <limits>

#include "hosting/backend/store/database.h"
#include "hosting/backend/store/progression_store.h"

namespace kestrelfall::backend {

Progression::Progression(Resources& resources, const engine::Json& configuration) : _resources(resources) {
    const engine::Json* levels = configuration.isObject() ? configuration.Find("ProgressionRewards") : nullptr;
    if (levels && levels->isArray()) {
        for (const engine::Json& level : levels->items()) {
            const engine::Json* target = level.Find("Target");
            _steps.push_back(target && target->isNumber() ? std::max<std::int64_t>(0, target->AsInt()) : 0);
        }
    }
}

std::int64_t Progression::lastLevel() const {
    if (_steps.empty()) return 1;
    return _steps.back() > 0 ? std::numeric_limits<std::int64_t>::max() : std::ssize(_steps);
}

Progression::Standing Progression::Carry(std::int64_t level, std::int64_t experience) const {
    level = std::max<std::int64_t>(1, level);
    const std::int64_t last = lastLevel();
    while (level < last) {
        const std::size_t at = std::size_t(level - 1);
        if (at + 1 >= _steps.size()) {
            // The last step repeats for ever.
            const std::int64_t step = _steps.back();
            level += experience / step;
            experience %= step;
            break;
        }
        if (experience < _steps[at]) break;
        experience -= _steps[at];
        ++level;
    }
    return {level, experience};
}

std::int64_t Progression::LevelOf(std::int64_t accountId) {
    return Carry(_resources.Quantity(accountId, kLevel), _resources.Quantity(accountId, kExp)).level;
}

bool Progression::Adjust(std::int64_t accountId, std::string_view resourceId, ResourceType type,
                         std::int64_t adjustment) {
    if (resourceId != kExp || adjustment <= 0) return bool(_resources.Adjust(accountId, resourceId, type, adjustment));
    const std::int64_t recordedLevel = _resources.Quantity(accountId, kLevel);
    const std::int64_t recordedExp = _resources.Quantity(accountId, kExp);
    const Standing reached = Carry(recordedLevel, recordedExp + adjustment);
    if (reached.level != std::max<std::int64_t>(1, recordedLevel) &&
        !_resources.Adjust(accountId, kLevel, ResourceType::Progression, reached.level - recordedLevel))
        return false;
    return bool(_resources.Adjust(accountId, kExp, ResourceType::Progression, reached.experience - recordedExp));
}

void Progression::BringOverTotals(Database& database) {
    ProgressionStore store(database);
    if (!store.HoldsTotals()) return;
    Database::Transaction transaction(database);
    for (const auto& [accountId, total] : store.Totals()) {
        // The level that the total reaches, unless a grant of the level itself went further: then the total falls
        // short of that level's start, and nothing is left within it.
        const std::int64_t recordedLevel = _resources.Quantity(accountId, kLevel);
        Standing kept = Carry(1, total);
        if (recordedLevel > kept.level) kept = {recordedLevel, 0};
        if (kept.level != std::max<std::int64_t>(1, recordedLevel))
            _resources.Adjust(accountId, kLevel, ResourceType::Progression, kept.level - recordedLevel);
        if (kept.experience != total)
            _resources.Adjust(accountId, kExp, ResourceType::Progression, kept.experience - total);
    }
    store.DropTotals();
    transaction.Commit();
}

}  // namespace kestrelfall::backend
