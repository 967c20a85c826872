#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/core/json.h"
#include "hosting/backend/economy/resources.h"

namespace kestrelfall::backend {

class Database;

/// A player's level ("PlayerLevel", 1 when absent) and the experience within that level ("PlayerExp"), on the level
/// curve that the client builds from the served configuration: entry i of "ProgressionRewards" holds the experience
/// that completes level i + 1, the last entry repeats for every further level, and a last entry of 0 makes its level
/// the last one. Every grant goes through here, so that experience carries over into the levels it completes, whether
/// it comes from a match, a mail, a level reward or the administrator.
class Progression {
public:
    static constexpr std::string_view kLevel = "PlayerLevel";
    static constexpr std::string_view kExp = "PlayerExp";

    Progression(Resources& resources, const engine::Json& configuration);
    /// Brings the experience that an older host stored as a running total, which the store keeps aside, over to the
    /// experience within the level, once every table is up to date.
    void BringOverTotals(Database& database);

    /// Adds a signed amount of a resource, inside the caller's transaction. A gain of experience raises the level
    /// through every level that it completes; a loss stays within the level. Answers false, having changed nothing
    /// that the caller must keep, when the change would leave a resource below 0 or too large.
    bool Adjust(std::int64_t accountId, std::string_view resourceId, ResourceType type, std::int64_t adjustment);

    /// The level that the recorded level and experience come to: experience that a lowered level or a shorter step
    /// of the curve leaves at or beyond its step counts, as the client counts it.
    std::int64_t LevelOf(std::int64_t accountId);

    /// The level and the experience within it that `experience` more than the start of `level` comes to.
    struct Standing {
        std::int64_t level;
        std::int64_t experience;
    };
    Standing Carry(std::int64_t level, std::int64_t experience) const;

    /// The level where the curve ends; the largest number when it goes on for ever.
    std::int64_t lastLevel() const;

private:
    Resources& _resources;
    std::vector<std::int64_t> _steps;
};

}  // namespace kestrelfall::backend
