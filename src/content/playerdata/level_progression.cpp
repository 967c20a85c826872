/*
 * Turns a total of experience into a level and back, and holds the curve that the player's levels
 * follow. `GetLevel` and `GetExpToLevel` walk the same list in opposite directions and the other
 * conversions build on them, so a change to one needs its match in the other. The curve in use
 * lives in one shared `Progression`, filled from the asset and replaceable at run time.
 */
#include "content/playerdata/level_progression.h"

#include "content/playerdata/saturate.h"
#include "content/resources/game_resources.h"
#include "engine/core/global.h"

namespace kestrelfall {

namespace {

struct Progression {
    engine::Event<> ChangedEvent;
    std::optional<PlayerProgressionDefinition> definition;
    const LevelProgressionDefinition noCurve{};

    Progression() {
        const auto path = PlayerProgressionResources::PlayerProgressionDefinitionPathInResources;
        // A copy, so that replacing the curve leaves the loaded asset as it was.
        if (const auto* asset = GameResources::Load<PlayerProgressionDefinition>(path)) definition = *asset;
    }
};

engine::Global<Progression> progression;

}  // namespace

ENGINE_TYPE(LevelProgressionDefinition) {
    type.Field("nextLevelExpList", &LevelProgressionDefinition::nextLevelExpList);
}

ENGINE_TYPE(PlayerProgressionDefinition, engine::Asset) {
    type.Field("_levelProgressionDefinition", &PlayerProgressionDefinition::levelProgressionDefinition);
}

LevelProgressionInfo::LevelProgressionInfo(int level, int exp, int expProgressStart, int expProgressEnd)
    : _level(std::max(level, 0)),
      _exp(std::max(exp, 0)),
      _expProgressStart(std::max(expProgressStart, 0)),
      _expProgressEnd(std::max(expProgressEnd, 0)) {}

float LevelProgressionInfo::expProgress() const {
    if (_expProgressEnd == 0 || _expProgressEnd < _expProgressStart) return 0.0f;
    // Equal thresholds mean that there is no further step, as at the maximum level, so the
    // progress is full.
    if (_expProgressEnd == _expProgressStart) return 1.0f;
    return static_cast<float>(_exp - _expProgressStart) / static_cast<float>(_expProgressEnd - _expProgressStart);
}

// With the list {0, 100, 200}, level 2 starts at 100, level 3 at 300 and level 4 at 500: the
// entries before the last are summed, and the last is added once for each level beyond its index.
int LevelProgressionDefinition::GetExpToLevel(int level) const {
    const int last = static_cast<int>(nextLevelExpList.size()) - 1;
    if (level <= 1 || last < 1) return 0;
    std::int64_t total = 0;
    for (int step = 1; step < std::min(level, last); ++step) total += nextLevelExpList[step];
    if (level > last) total += std::int64_t{level - last} * nextLevelExpList.back();
    return Saturate(total);
}

int LevelProgressionDefinition::GetLevel(int exp) const {
    if (exp < 0) return 0;
    if (nextLevelExpList.empty()) return 1;
    int level = 1;
    std::int64_t left = exp;
    // With {0, 100, 200}, a total of 550 spends 100 to reach level 2, and the remaining 450 holds
    // the last step of 200 twice, which gives level 4.
    for (; level < std::ssize(nextLevelExpList) - 1; ++level) {
        if (left < nextLevelExpList[level]) return level;
        left -= nextLevelExpList[level];
    }
    const int repeatingStep = nextLevelExpList.back();
    return repeatingStep > 0 ? Saturate(level + left / repeatingStep) : level;
}

LevelProgressionInfo LevelProgressionDefinition::GetLevelProgressionInfo(int exp, int maxLevel) const {
    const int level = GetLevel(exp);
    // With {0, 100, 200}, a total of 150 is level 2 between 100 and 300, a progress of 0.25. If
    // `maxLevel` is 2, both thresholds are 100 and the progress is 1.
    return {level, exp, GetExpToLevel(level), GetExpToLevel(level >= maxLevel ? maxLevel : level + 1)};
}

LevelExpEntry LevelProgressionDefinition::ConvertTotalExpToLevelExp(int totalExp) const {
    const int level = GetLevel(totalExp);
    return {level, Saturate(std::int64_t{totalExp} - GetExpToLevel(level))};
}

int LevelProgressionDefinition::ConvertLevelExpToTotalExp(LevelExpEntry entry) const {
    return SaturatingAdd(GetExpToLevel(entry.level), entry.exp);
}

engine::Event<>& PlayerProgressionResources::PlayerProgressionDefinitionChangedEvent() {
    return progression->ChangedEvent;
}

const PlayerProgressionDefinition* PlayerProgressionResources::playerProgressionDefinition() {
    return progression->definition ? &*progression->definition : nullptr;
}

const LevelProgressionDefinition& PlayerProgressionResources::levelCurve() {
    return progression->definition ? progression->definition->levelProgressionDefinition : progression->noCurve;
}

void PlayerProgressionResources::SetPlayerLevelProgressionDefinition(LevelProgressionDefinition definition) {
    if (!progression->definition) return;
    // Assigned in place and before the event, so listeners read the new curve and references from
    // `levelCurve` stay valid.
    progression->definition->levelProgressionDefinition = std::move(definition);
    progression->ChangedEvent.Raise();
}

}  // namespace kestrelfall
