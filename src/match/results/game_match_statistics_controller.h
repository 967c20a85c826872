#pragma once

#include <memory>
#include <vector>

#include "engine/core/ordered_map.h"
#include "engine/scene/component.h"
#include "match/results/game_match_statistics.h"

namespace kestrelfall {

class GameEntity;
class GameModeController;

/// Counts one statistic of one character.
class PlayerStatisticsObserver : public engine::Tracked {
public:
    explicit PlayerStatisticsObserver(GameMatchPlayerStatisticTerm term) : _term(term) {}

    void Initialize(GameEntity& observed);
    GameMatchPlayerStatisticsEntry entry() const { return {_term, value}; }

protected:
    virtual void OnInitialized() = 0;

    engine::Ref<GameEntity> entity;
    float value = 0.0f;

private:
    GameMatchPlayerStatisticTerm _term;
};

using PlayerStatisticsObservers = std::vector<std::unique_ptr<PlayerStatisticsObserver>>;

/// Counts defeats, damage and deaths for every character of the roster, on the owner of the match.
class GameMatchStatisticsController : public engine::Component {
public:
    virtual void Initialize();
    std::shared_ptr<GameMatchStatistics> SummarizeGameMatchStatistics(const GameModeController& mode) const;

protected:
    virtual void SetupPlayerStatistics(GameEntity& entity);
    virtual void LoadStatisticsObservers(PlayerStatisticsObservers& observers) const;

private:
    engine::OrderedMap<engine::Ref<GameEntity>, PlayerStatisticsObservers> _playerStatisticsObservers;
};

/// Also counts what a character does for the zones.
class GameMatchStatisticsController_CaptureZone : public GameMatchStatisticsController {
protected:
    void LoadStatisticsObservers(PlayerStatisticsObservers& observers) const override;
};

}  // namespace kestrelfall
