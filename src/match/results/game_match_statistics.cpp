/*
 * Finds rows in the match statistics and prepares single values for display. An entry first
 * becomes a typed argument, a duration or a plain number, and the info of its term then formats
 * that argument. The lookups return null for an absent term or player, and otherwise a pointer
 * into a vector that must not change while the pointer is in use.
 */
#include "match/results/game_match_statistics.h"

#include <fmt/core.h>

#include <algorithm>

#include "content/resources/game_resources.h"
#include "engine/core/global.h"
#include "engine/core/registry.h"

namespace kestrelfall {

engine::text::Argument GameMatchPlayerStatisticsEntry::GetFormattedValue() const {
    // The term alone decides, since the value is a bare float: 90 becomes a duration for
    // ContributionTime, but stays the number 90 for DamageDone.
    if (GetValueType(term) == StatisticValueType::Time) return engine::text::Duration{value};
    return value;
}

const GameMatchPlayerStatisticsEntry* GameMatchPlayerStatistics::FindStatsEntryOfTerm(
    GameMatchPlayerStatisticTerm term) const {
    const auto found = std::ranges::find(statsEntries, term, &GameMatchPlayerStatisticsEntry::term);
    return found == statsEntries.end() ? nullptr : &*found;
}

const GameMatchPlayerStatistics* GameMatchStatistics::GetPlayerStatistics(std::string_view playerId) const {
    const auto found = std::ranges::find(playerStatisticsList, playerId, &GameMatchPlayerStatistics::playerId);
    return found == playerStatisticsList.end() ? nullptr : &*found;
}

ENGINE_TYPE(GameMatchPlayerStatisticsEntry) { ENGINE_FIELDS(term, value); }
ENGINE_TYPE(GameMatchPlayerStatistics) { ENGINE_FIELDS(playerId, statsEntries); }
ENGINE_TYPE(GameMatchStatistics) { ENGINE_FIELDS(matchDuration, orderedTeamPointList, playerStatisticsList); }

ENGINE_TYPE(GameMatchPlayerStatisticTermInfo) {
    type.Field("name", &GameMatchPlayerStatisticTermInfo::name);
    type.Field("description", &GameMatchPlayerStatisticTermInfo::description);
    type.Field("valueFormat", &GameMatchPlayerStatisticTermInfo::valueFormat);
}

std::string GameMatchPlayerStatisticTermInfo::GetDisplayValue(const engine::text::Argument& value) const {
    // Without a format of its own, a term is shown in the engine's default text for the argument.
    return valueFormat.empty() ? engine::text::ToString(value) : engine::text::Format(valueFormat, value);
}

const GameMatchPlayerStatisticTermInfo* GameMatchStatisticsResources::LoadPlayerStatisticTermInfo(
    GameMatchPlayerStatisticTerm term) {
    // Static, so that all calls share one cache; a local one would start empty each time.
    static engine::Global<RecordCache<std::string, GameMatchPlayerStatisticTermInfo>> playerStatisticTermInfoTable;
    const std::string_view key = engine::EnumName(term);
    // For Deaths this ends in Info/PlayerStatisticTermInfo_Deaths, so renaming an enumerator also
    // changes which resource is loaded.
    const std::string path =
        fmt::format("{}/{}{}", StatisticsInfoDirectoryInResources, PrefixPlayerStatisticTermInfo, key);
    return GameResources::TryDeserializeXmlDataFromCache(path, key, &*playerStatisticTermInfoTable).get();
}

}  // namespace kestrelfall
