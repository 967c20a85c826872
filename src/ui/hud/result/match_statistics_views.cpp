/*
 * Turns match statistics into rows and lines of text on screen. For the whole match, each player's
 * statistics are joined with that player's name, character and team from the session, the rows are
 * sorted by side, and each gets a row item from its team's template. Heading and row cells both
 * take their columns from the grid's term list, which is why a row asks its grid where an entry
 * belongs. The one-player list is simpler: it shows the entries in their own order, as a name and
 * a value. Both obtain the value's text from the same helper.
 */
#include "ui/hud/result/match_statistics_views.h"

#include <algorithm>

#include "content/resources/game_ui_resources.h"
#include "engine/core/log.h"
#include "engine/core/registry.h"
#include "engine/graphics/sprite.h"
#include "engine/widgets/image.h"
#include "engine/widgets/text.h"
#include "framework/services/asset_tables.h"
#include "match/session/game_session_manager.h"
#include "ui/hud/game_entity_asset_extensions.h"

namespace kestrelfall {

ENGINE_TYPE(MatchStatisticsGridHeader, engine::Component) { ENGINE_FIELDS(textContent); }
ENGINE_TYPE(MatchStatisticsGridRow_Header, engine::Component) { ENGINE_FIELDS(statTermHeaders); }
ENGINE_TYPE(MatchStatisticsGridCell_Player, engine::Component) { ENGINE_FIELDS(imageCharacter, textPlayerName); }
ENGINE_TYPE(MatchStatisticsGridCell_Stat, engine::Component) { ENGINE_FIELDS(textValue); }
ENGINE_TYPE(MatchStatisticsGridRow_PlayerStat, UIListItem) {
    ENGINE_FIELDS(playerCell, statCells, currentPlayerIndicator);
}
ENGINE_TYPE(MatchStatisticsGridView, UIListView) {
    ENGINE_FIELDS(displayStatTerms, playerStatGridRowPrefabs, headerRow);
}
ENGINE_TYPE(MatchStatisticsViewController, UIViewController) { ENGINE_FIELDS(matchStatisticsGridView); }
ENGINE_TYPE(StatisticsListItem, UIListItem) { ENGINE_FIELDS(textTermName, textValue); }
ENGINE_TYPE(StatisticsListView, UIListView) {}
ENGINE_TYPE(StatisticsSummaryPanelController, UIViewController) { ENGINE_FIELDS(statisticsListView); }

namespace {

// The entry formats its own number, then the term's display information dresses it for the screen.
// A term without that information gives an empty string, so the caller's text goes blank instead
// of keeping the template's.
std::string DisplayValueOf(const GameMatchPlayerStatisticsEntry& entry) {
    const GameMatchPlayerStatisticTermInfo* info =
        GameMatchStatisticsResources::LoadPlayerStatisticTermInfo(entry.term);
    if (!info) {
        engine::log::Warning("No display information for the statistic {}", engine::EnumName(entry.term));
        return {};
    }
    return info->GetDisplayValue(entry.GetFormattedValue());
}

}  // namespace

void MatchStatisticsGridHeader::setContent(std::string_view content) {
    if (textContent) textContent->setText(content);
}

void MatchStatisticsGridRow_Header::LoadContent(const std::vector<GameMatchPlayerStatisticTerm>& statTerms) {
    // The shorter list decides. With four headings and three terms the fourth heading keeps its
    // text; with three headings and four terms the fourth term gets no heading.
    const std::size_t count = std::min(statTermHeaders.size(), statTerms.size());
    for (std::size_t i = 0; i < count; ++i) {
        const GameMatchPlayerStatisticTermInfo* info =
            GameMatchStatisticsResources::LoadPlayerStatisticTermInfo(statTerms[i]);
        // A term without display information leaves its heading as it was but still uses up the
        // position, so the later headings stay over their own columns.
        if (statTermHeaders[i] && info) statTermHeaders[i]->setContent(info->name);
    }
}

void MatchStatisticsGridCell_Player::LoadContent(std::string_view playerName, std::string_view characterId) {
    if (textPlayerName) textPlayerName->setText(playerName);
    if (imageCharacter) imageCharacter->sprite = GameUIResources::LoadEntityGridViewProfileImage(characterId);
}

void MatchStatisticsGridCell_Stat::LoadContent(const GameMatchPlayerStatisticsEntry& statEntry) {
    _statEntry = statEntry;
    if (textValue) textValue->setText(DisplayValueOf(statEntry));
}

void MatchStatisticsGridRow_PlayerStat::LoadContent(const MatchStatisticsRowData& row) {
    if (playerCell) playerCell->LoadContent(row.playerName, row.characterId);
    // Null when the row's list is not a grid or there is no list; the cells are then filled by
    // position.
    const auto* grid = dynamic_cast<const MatchStatisticsGridView*>(listView());
    // With grid terms A, B, C and row entries C, A, cell 0 gets the second entry, cell 1 gets null
    // and cell 2 the first entry. The pointers lead into the row passed in, so they serve only
    // during this call; the cell stores its own copy of the entry.
    const auto entryOf = [&](std::size_t cell) -> const GameMatchPlayerStatisticsEntry* {
        if (!grid) return cell < row.statEntries.size() ? &row.statEntries[cell] : nullptr;
        if (cell >= grid->displayStatTerms.size()) return nullptr;
        const auto found =
            std::ranges::find(row.statEntries, grid->displayStatTerms[cell], &GameMatchPlayerStatisticsEntry::term);
        return found == row.statEntries.end() ? nullptr : &*found;
    };
    for (std::size_t cell = 0; cell < statCells.size(); ++cell) {
        const GameMatchPlayerStatisticsEntry* entry = entryOf(cell);
        if (statCells[cell] && entry) statCells[cell]->LoadContent(*entry);
    }
    if (currentPlayerIndicator) currentPlayerIndicator->SetActive(row.isCurrentSessionPlayer);
}

void MatchStatisticsGridView::Initialize(std::vector<MatchStatisticsRowData> rows) {
    if (headerRow) headerRow->LoadContent(displayStatTerms);
    // Comes before the check for empty rows, so that an empty match clears the rows of the one
    // shown before.
    ClearAllListItems();
    if (rows.empty()) return;
    // The key is the side as the current player sees it, not the raw team id. The sort is stable,
    // so players of one side keep the order in which they were passed in.
    std::ranges::stable_sort(rows, {}, [](const MatchStatisticsRowData& row) {
        return GameSessionManager::GetEntityTeamRelativeToCurrentSessionPlayer(row.teamId);
    });
    // Each value stands under its own term's heading: a mode that measures fewer terms, or others, shifts nothing.
    for (const MatchStatisticsRowData& row : rows) {
        const auto* prefab = playerStatGridRowPrefabs
                                 ? GameEntityAssetExtensions::SelectByTeam<MatchStatisticsGridRow_PlayerStat>(
                                       *playerStatGridRowPrefabs, row.teamId)
                                 : nullptr;
        // A missing template costs only this player's row; the other rows are still created. An
        // unset template list ends here too, for every row.
        if (!prefab) {
            engine::log::Warning("No statistics row template for team {}", row.teamId);
            continue;
        }
        if (auto* item = dynamic_cast<MatchStatisticsGridRow_PlayerStat*>(&CreateListItem(*prefab))) {
            item->LoadContent(row);
        }
    }
}

void MatchStatisticsViewController::LoadContent(const GameMatchStatistics* matchStatistics) {
    const GameSession* session = GameSessionManager::currentSession();
    // Returns before the grid is touched, so its former rows stay. An existing session in which no
    // player matches does reach the grid, and empties it.
    if (!session || !matchStatistics) return;
    const PlayerSession* playerSession = PlayerSessionManager::currentSession();
    std::vector<MatchStatisticsRowData> rows;
    for (const GameMatchPlayerStatistics& statistics : matchStatistics->playerStatisticsList) {
        // Name, character and team come only from the session, so statistics of a player it does
        // not know cannot form a row and are left out.
        const GameSessionPlayer* player = session->GetPlayer(statistics.playerId);
        if (!player) continue;
        rows.push_back({.playerName = player->playerName,
                        .characterId = player->characterId,
                        .teamId = player->teamId,
                        .isCurrentSessionPlayer = playerSession && playerSession->playerId == statistics.playerId,
                        .statEntries = statistics.statsEntries});
    }
    if (matchStatisticsGridView) matchStatisticsGridView->Initialize(std::move(rows));
}

void StatisticsListItem::LoadContent(const GameMatchPlayerStatisticsEntry& statEntry) {
    _statEntry = statEntry;
    const GameMatchPlayerStatisticTermInfo* info =
        GameMatchStatisticsResources::LoadPlayerStatisticTermInfo(statEntry.term);
    // Without display information the name keeps its former text, while the value below becomes
    // empty.
    if (textTermName && info) textTermName->setText(info->name);
    if (textValue) textValue->setText(DisplayValueOf(statEntry));
}

void StatisticsListView::Initialize(const GameMatchPlayerStatistics* playerStatistics) {
    // Nothing to show leaves the list as it is; it is not cleared.
    if (!playerStatistics || playerStatistics->statsEntries.empty()) return;
    PopulateListItems(static_cast<int>(playerStatistics->statsEntries.size()), true);
    // The item's position is also the index of its entry, so the list must not hold more items
    // than there are entries.
    for (int i = 0; i < itemCount(); ++i) {
        if (auto* item = dynamic_cast<StatisticsListItem*>(GetItemAt(i))) {
            item->LoadContent(playerStatistics->statsEntries[i]);
        }
    }
}

void StatisticsSummaryPanelController::LoadContent(const GameMatchPlayerStatistics* playerStatistics) {
    if (statisticsListView) statisticsListView->Initialize(playerStatistics);
}

}  // namespace kestrelfall
