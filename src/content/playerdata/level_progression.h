#pragma once

#include <string_view>
#include <vector>

#include "engine/core/event.h"
#include "engine/scene/asset.h"

namespace kestrelfall {

struct LevelExpEntry {
    int level = 0;
    int exp = 0;  ///< Above that level's threshold.

    bool operator==(const LevelExpEntry&) const = default;
};

/// Where a total of experience stands, for display. No value is below 0.
class LevelProgressionInfo {
public:
    LevelProgressionInfo() = default;
    LevelProgressionInfo(int level, int exp, int expProgressStart, int expProgressEnd);

    int level() const { return _level; }
    int exp() const { return _exp; }
    /// The thresholds of this level and of the next.
    int expProgressStart() const { return _expProgressStart; }
    int expProgressEnd() const { return _expProgressEnd; }
    /// From 0 at the one to 1 at the other.
    float expProgress() const;

private:
    int _level = 1;
    int _exp = 0;
    int _expProgressStart = 0;
    int _expProgressEnd = 0;
};

/// The level curve.
struct LevelProgressionDefinition {
    /// Entry i leads from level i to the next. The last repeats for ever, or ends the curve if it is not positive.
    std::vector<int> nextLevelExpList;

    /// The total at which the level is reached.
    int GetExpToLevel(int level) const;
    /// 0 for a negative total.
    int GetLevel(int exp) const;
    LevelProgressionInfo GetLevelProgressionInfo(int exp, int maxLevel) const;
    LevelExpEntry ConvertTotalExpToLevelExp(int totalExp) const;
    int ConvertLevelExpToTotalExp(LevelExpEntry entry) const;
};

class PlayerProgressionDefinition : public engine::Asset {
public:
    LevelProgressionDefinition levelProgressionDefinition;
};

/// The player's level curve: the shipped one until the backend replaces it.
struct PlayerProgressionResources {
    static constexpr std::string_view PlayerProgressionDefinitionPathInResources =
        "PlayerProgression/PlayerProgressionDefinition";

    static engine::Event<>& PlayerProgressionDefinitionChangedEvent();

    /// A copy of the asset; null when that is missing.
    static const PlayerProgressionDefinition* playerProgressionDefinition();
    /// Its curve, or else an empty one, on which everybody is at level 1.
    static const LevelProgressionDefinition& levelCurve();
    /// Does nothing when the asset is missing.
    static void SetPlayerLevelProgressionDefinition(LevelProgressionDefinition definition);
};

}  // namespace kestrelfall
