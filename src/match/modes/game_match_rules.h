#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "engine/core/ref.h"

namespace kestrelfall {

class GameEntity;

/// One condition for the end of a game.
class GameMatchRule : public engine::Tracked {
public:
    virtual bool Validate() const = 0;
};

/// Holds when all its rules do. A game ends when any of its sets holds.
class GameMatchRuleSet {
public:
    template <class Rule, class... Args>
    Rule& Add(Args... args) {
        return static_cast<Rule&>(*_rules.emplace_back(std::make_unique<Rule>(std::move(args)...)));
    }

    bool Validate() const;

private:
    std::vector<std::unique_ptr<GameMatchRule>> _rules;
};

class GameMatchRule_TimeLimit final : public GameMatchRule {
public:
    GameMatchRule_TimeLimit(float endTime, std::function<float()> currentTimeGetter)
        : _endTime(endTime), _currentTimeGetter(std::move(currentTimeGetter)) {}

    bool Validate() const override { return _currentTimeGetter() >= _endTime; }

private:
    float _endTime;
    std::function<float()> _currentTimeGetter;
};

class GameMatchRule_WinScore final : public GameMatchRule {
public:
    explicit GameMatchRule_WinScore(int winScore) : _winScore(winScore) {}

    void OnTeamScoreUpdated(int score) { _isWinScoreReached |= score >= _winScore; }
    bool Validate() const override { return _isWinScoreReached; }

private:
    int _winScore;
    bool _isWinScoreReached = false;
};

/// Holds once a death has left none of the entities standing.
class GameMatchRule_EntityDefense final : public GameMatchRule {
public:
    explicit GameMatchRule_EntityDefense(std::vector<engine::Ref<GameEntity>> entities);

    bool Validate() const override { return _isAllEntitiesDestroyed; }

private:
    void OnEntityKilled();

    std::vector<engine::Ref<GameEntity>> _entities;
    bool _isAllEntitiesDestroyed = false;
};

}  // namespace kestrelfall
