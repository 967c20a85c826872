/*
 * Describes match statistics as nested plain data: a match lists players, a player lists entries,
 * and an entry pairs a term with a float. The texts that present a term are kept apart from the
 * values and are loaded by term when needed.
 */
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/enum.h"
#include "engine/core/text.h"

namespace kestrelfall {

/// Travels as its number.
enum class GameMatchPlayerStatisticTerm {
    // Peers must agree on the order, because the number is what travels: Defeats is 0 and Deaths
    // is 5, and a term inserted between them would shift those after it.
    Defeats,
    ContributionDefeats,
    ContributionTime,
    DamageDone,
    HealingDone,
    Deaths
};
// Repeats the enumerators by hand, so a new term has to be added here as well.
ENGINE_ENUM(GameMatchPlayerStatisticTerm, Defeats, ContributionDefeats, ContributionTime, DamageDone, HealingDone,
            Deaths)

enum class StatisticValueType { Default, Time };

constexpr StatisticValueType GetValueType(GameMatchPlayerStatisticTerm term) {
    // A new term is treated as a plain number unless it is named here.
    return term == GameMatchPlayerStatisticTerm::ContributionTime ? StatisticValueType::Time
                                                                  : StatisticValueType::Default;
}

struct GameMatchPlayerStatisticsEntry {
    GameMatchPlayerStatisticTerm term = GameMatchPlayerStatisticTerm::Defeats;
    // A float for counts and seconds alike; whole counts stay exact up to 16,777,216.
    float value = 0.0f;

    /// A duration or a number, for `GetDisplayValue`.
    engine::text::Argument GetFormattedValue() const;
};

struct GameMatchPlayerStatistics {
    std::string playerId;
    // Holds just the terms that were observed, which depend on the mode, so find an entry by its
    // term and not by its position.
    std::vector<GameMatchPlayerStatisticsEntry> statsEntries;

    const GameMatchPlayerStatisticsEntry* FindStatsEntryOfTerm(GameMatchPlayerStatisticTerm term) const;
};

struct GameMatchStatistics {
    float matchDuration = 0.0f;             ///< Seconds.
    std::vector<int> orderedTeamPointList;  ///< Team 1 first; empty for a mode without teams.
    std::vector<GameMatchPlayerStatistics> playerStatisticsList;

    const GameMatchPlayerStatistics* GetPlayerStatistics(std::string_view playerId) const;
};

/// How a statistic is shown to the player.
struct GameMatchPlayerStatisticTermInfo {
    std::string name;
    std::string description;
    std::string valueFormat;

    std::string GetDisplayValue(const engine::text::Argument& value) const;
};

struct GameMatchStatisticsResources {
    static constexpr std::string_view StatisticsInfoDirectoryInResources = "GameMatchStatistics/Info";
    static constexpr std::string_view PrefixPlayerStatisticTermInfo = "PlayerStatisticTermInfo_";

    static const GameMatchPlayerStatisticTermInfo* LoadPlayerStatisticTermInfo(GameMatchPlayerStatisticTerm term);
};

}  // namespace kestrelfall
