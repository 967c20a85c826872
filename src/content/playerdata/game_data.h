#pragma once

#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "content/playerdata/game_match_result_state.h"
#include "content/playerdata/level_progression.h"
#include "content/playerdata/player_resources_data.h"
#include "content/resources/character_id.h"

// The player's local data. Static events outlive any one `GameData`; the others go with their record.
namespace kestrelfall {

class PlayerProfileData {
public:
    /// For the name editor to enforce.
    static constexpr int PlayerNameCharacterLimit = 12;
    static constexpr std::string_view DefaultProfileIconId = "Default";

    static engine::Event<const std::string&>& PlayerNameUpdatedEvent();
    static engine::Event<const std::string&>& ProfileIconUpdatedEvent();

    const std::string& playerName() const { return _playerName; }
    void SetPlayerName(std::string name);
    /// It holds more than white space.
    bool IsPlayerNameSet() const { return !IsBlank(_playerName); }
    /// Empty, or white space only, Unicode's included.
    static bool IsBlank(std::string_view text);

    /// Never empty.
    const std::string& profileIconId();
    void SetProfileIconId(std::string id);

private:
    ENGINE_FRIEND(PlayerProfileData);
    std::string _playerName;
    std::string _profileIconId;
};

/// The profile icons that a player may choose from.
class PlayerProfileIconResourcesList : public engine::Asset {
public:
    static constexpr std::string_view kPath = "GameUI/PlayerProfileIcons/PlayerProfileIconResourcesList";

    std::vector<std::string> iconIdList;
};

class PlayerCharactersData {
public:
    static constexpr std::string_view DefaultPlayerCharacterId = engine::EnumName(CharacterId::Tovo);

    /// With the selected character's id and that of its skin.
    static engine::Event<const std::string&, const std::string&>& PlayerCharacterUpdateEvent();

    /// Never empty.
    const std::string& selectedCharacterId();
    /// Does not ask whether the character exists or is unlocked.
    void SetPlayerCharacter(std::string characterId);
    void NotifyPlayerCharacterSkinUpdated();

private:
    ENGINE_FRIEND(PlayerCharactersData);
    std::string _selectedCharacterId{DefaultPlayerCharacterId};
};

class PlayerGameMatchRecord {
public:
    /// Whenever a count is set, changed or not.
    engine::Event<> MatchCountUpdatedEvent;

    int matchCount_Win() const { return _matchCount_Win; }
    int matchCount_Lose() const { return _matchCount_Lose; }
    int matchCount_Draw() const { return _matchCount_Draw; }
    int totalMatchCount() const;
    float winRatePercent() const;

    /// Stops at 0. `Undefined` has no count.
    void SetMatchCount(int count, GameMatchResultState resultState);
    int GetMatchCount(GameMatchResultState resultState) const;

private:
    ENGINE_FRIEND(PlayerGameMatchRecord);
    using Count = int PlayerGameMatchRecord::*;
    static Count CountOf(GameMatchResultState resultState);

    int _matchCount_Win = 0;
    int _matchCount_Lose = 0;
    int _matchCount_Draw = 0;
};

class PlayerStatisticsData {
public:
    PlayerGameMatchRecord& gameMatchRecord();

private:
    ENGINE_FRIEND(PlayerStatisticsData);
    std::shared_ptr<PlayerGameMatchRecord> _gameMatchRecord;
};

/// Only the total experience is stored: the level follows from the curve in use.
class PlayerProgressionData {
public:
    static constexpr int MaxLevel = std::numeric_limits<int>::max();

    /// With the new total.
    static engine::Event<int>& PlayerExpUpdatedEvent();

    int playerExp() const { return _playerExp; }
    void SetExp(int value);
    /// Ignores an amount that is not positive.
    void AddExp(int amount);
    LevelProgressionInfo GetLevelProgressionInfo() const;

private:
    ENGINE_FRIEND(PlayerProgressionData);
    int _playerExp = 0;
};

struct GameDataDefaults {
    static std::shared_ptr<PlayerResourcesData> GetDefaultPlayerResourcesData();
};

/// The root of the save file. Each part is made when it is first asked for. Times are real seconds.
class GameData {
public:
    PlayerProfileData& playerProfile();
    PlayerStatisticsData& playerStatistics();
    PlayerProgressionData& playerProgression();
    PlayerResourcesData& playerResources();
    PlayerCharactersData& charactersData();

    /// Up to the last save.
    float totalPlayTime() const { return _totalPlayTime; }
    /// Up to now.
    float GetCurrentTotalPlayTime() const;
    /// Counts on from now.
    void SetTotalPlayTime(float value);

    void OnLoaded() { SetTotalPlayTime(_totalPlayTime); }
    void OnPreSave() { SetTotalPlayTime(GetCurrentTotalPlayTime()); }

private:
    ENGINE_FRIEND(GameData);

    float _lastSavedTime = 0.0f;
    float _totalPlayTime = 0.0f;
    std::shared_ptr<PlayerProfileData> _playerProfile;
    std::shared_ptr<PlayerStatisticsData> _playerStatistics;
    std::shared_ptr<PlayerProgressionData> _playerProgression;
    std::shared_ptr<PlayerResourcesData> _playerResources;
    std::shared_ptr<PlayerCharactersData> _charactersData;
};

}  // namespace kestrelfall
