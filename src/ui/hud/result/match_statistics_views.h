#pragma once

#include <string>
#include <vector>

#include "framework/views/ui_view_controller.h"
#include "match/results/game_match_statistics.h"
#include "ui/menus/kit/ui_list_view.h"

namespace engine {
class Image;
class Text;
}  // namespace engine

namespace kestrelfall {

class AssetList;

struct MatchStatisticsRowData {
    std::string playerName;
    std::string characterId;
    int teamId = 0;
    bool isCurrentSessionPlayer = false;
    std::vector<GameMatchPlayerStatisticsEntry> statEntries;
};

class MatchStatisticsGridHeader : public engine::Component {
public:
    engine::Ref<engine::Text> textContent;

    void setContent(std::string_view content);
};

class MatchStatisticsGridRow_Header : public engine::Component {
public:
    std::vector<engine::Ref<MatchStatisticsGridHeader>> statTermHeaders;

    void LoadContent(const std::vector<GameMatchPlayerStatisticTerm>& statTerms);
};

class MatchStatisticsGridCell_Player : public engine::Component {
public:
    engine::Ref<engine::Image> imageCharacter;
    engine::Ref<engine::Text> textPlayerName;

    void LoadContent(std::string_view playerName, std::string_view characterId);
};

class MatchStatisticsGridCell_Stat : public engine::Component {
public:
    engine::Ref<engine::Text> textValue;

    const GameMatchPlayerStatisticsEntry& statEntry() const { return _statEntry; }
    void LoadContent(const GameMatchPlayerStatisticsEntry& statEntry);

private:
    GameMatchPlayerStatisticsEntry _statEntry;
};

class MatchStatisticsGridRow_PlayerStat : public UIListItem {
public:
    engine::Ref<MatchStatisticsGridCell_Player> playerCell;
    std::vector<engine::Ref<MatchStatisticsGridCell_Stat>> statCells;
    engine::Ref<engine::Node> currentPlayerIndicator;  ///< May be absent.

    /// In a grid, cell k shows the row's entry of the grid's k-th term, and a term that the row lacks keeps the
    /// template's text; outside one, cell k shows entry k.
    void LoadContent(const MatchStatisticsRowData& row);
};

/// Every player's statistics, a row each, own side first, in the columns that the designer chose.
class MatchStatisticsGridView : public UIListView {
public:
    std::vector<GameMatchPlayerStatisticTerm> displayStatTerms;
    engine::Ref<AssetList> playerStatGridRowPrefabs;  ///< By side: neutral, own, opponent.
    engine::Ref<MatchStatisticsGridRow_Header> headerRow;

    void Initialize(std::vector<MatchStatisticsRowData> rows);
};

class MatchStatisticsViewController : public UIViewController {
public:
    engine::Ref<MatchStatisticsGridView> matchStatisticsGridView;

    void LoadContent(const GameMatchStatistics* matchStatistics);
};

class StatisticsListItem : public UIListItem {
public:
    engine::Ref<engine::Text> textTermName;
    engine::Ref<engine::Text> textValue;

    const GameMatchPlayerStatisticsEntry& statEntry() const { return _statEntry; }
    void LoadContent(const GameMatchPlayerStatisticsEntry& statEntry);

private:
    GameMatchPlayerStatisticsEntry _statEntry;
};

/// One player's statistics, a line each.
class StatisticsListView : public UIListView {
public:
    void Initialize(const GameMatchPlayerStatistics* playerStatistics);
};

class StatisticsSummaryPanelController : public UIViewController {
public:
    engine::Ref<StatisticsListView> statisticsListView;

    void LoadContent(const GameMatchPlayerStatistics* playerStatistics);
};

}  // namespace kestrelfall
