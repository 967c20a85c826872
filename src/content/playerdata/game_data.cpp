/*
 * Gives the player's save records their reflected fields, their lazily made parts and their change
 * events. Setters that raise an event store the value first, so a handler that reads the record
 * back finds the new state. The events for name, icon, character and experience sit in one global
 * struct shared by all records, while a match record carries its own. GameData ties the parts
 * together: its getters fill a missing part on first use, and its play time is a stored total plus
 * the time since a clock mark.
 */
#include "content/playerdata/game_data.h"

#include "content/playerdata/game_data_extensions.h"
#include "content/playerdata/saturate.h"
#include "engine/core/clock.h"
#include "engine/core/global.h"
#include "engine/core/registry.h"

namespace kestrelfall {

namespace {

struct Events {
    engine::Event<const std::string&> playerName;
    engine::Event<const std::string&> profileIcon;
    engine::Event<const std::string&, const std::string&> character;
    engine::Event<int> exp;
};

engine::Global<Events> events;

/// The length of the white space character that the text starts with, or 0. Beyond ASCII these are the Unicode
/// spaces and separators, so that a name of no-break or ideographic spaces is as blank as one of plain spaces.
std::size_t BlankAt(std::string_view text) {
    // Matching is by UTF-8 bytes, where these take two or three each. No entry is a prefix of
    // another, so their order does not matter.
    static constexpr std::string_view kWideBlanks[] = {
        "\u0085", "\u00A0", "\u1680", "\u2000", "\u2001", "\u2002", "\u2003", "\u2004", "\u2005", "\u2006",
        "\u2007", "\u2008", "\u2009", "\u200A", "\u2028", "\u2029", "\u202F", "\u205F", "\u3000"};
    // front() needs at least one byte; the loop condition in IsBlank guarantees it.
    if (std::string_view(" \t\n\v\f\r").find(text.front()) != std::string_view::npos) return 1;
    for (const std::string_view blank : kWideBlanks) {
        if (text.starts_with(blank)) return blank.size();
    }
    return 0;
}

// The caller's pointer keeps the part, so later calls return the same object until that pointer is
// replaced.
template <class Part>
Part& GetOrMake(std::shared_ptr<Part>& part) {
    if (!part) part = std::make_shared<Part>();
    return *part;
}

}  // namespace

// The names and the order of these fields are the save file's format.
ENGINE_TYPE(GameData) {
    // _lastSavedTime is not registered: OnLoaded takes it afresh from the clock through
    // SetTotalPlayTime.
    type.Field("_totalPlayTime", &GameData::_totalPlayTime);
    type.Field("_playerProfile", &GameData::_playerProfile);
    type.Field("_playerStatistics", &GameData::_playerStatistics);
    type.Field("_playerProgression", &GameData::_playerProgression);
    type.Field("_playerResources", &GameData::_playerResources);
    type.Field("_charactersData", &GameData::_charactersData);
}

ENGINE_TYPE(PlayerProfileData) {
    type.Field("_playerName", &PlayerProfileData::_playerName);
    type.Field("_profileIconId", &PlayerProfileData::_profileIconId);
}

ENGINE_TYPE(PlayerStatisticsData) { type.Field("_gameMatchRecord", &PlayerStatisticsData::_gameMatchRecord); }

ENGINE_TYPE(PlayerGameMatchRecord) {
    type.Field("_matchCount_Win", &PlayerGameMatchRecord::_matchCount_Win);
    type.Field("_matchCount_Lose", &PlayerGameMatchRecord::_matchCount_Lose);
    type.Field("_matchCount_Draw", &PlayerGameMatchRecord::_matchCount_Draw);
}

ENGINE_TYPE(PlayerProgressionData) { type.Field("_playerExp", &PlayerProgressionData::_playerExp); }

ENGINE_TYPE(PlayerCharactersData) { type.Field("_selectedCharacterId", &PlayerCharactersData::_selectedCharacterId); }

ENGINE_TYPE(PlayerProfileIconResourcesList, engine::Asset) {
    type.Field("_iconIdList", &PlayerProfileIconResourcesList::iconIdList);
}

engine::Event<const std::string&>& PlayerProfileData::PlayerNameUpdatedEvent() { return events->playerName; }

engine::Event<const std::string&>& PlayerProfileData::ProfileIconUpdatedEvent() { return events->profileIcon; }

void PlayerProfileData::SetPlayerName(std::string name) {
    // Copied rather than moved, because the event passes on the parameter. A handler that sets the
    // name again changes the field, not the string that is being handed round.
    _playerName = name;
    PlayerNameUpdatedEvent().Raise(name);
}

// Strips one blank character at a time and stops at the first other one. An ideographic space
// followed by "A" drops three bytes, then finds 0 and answers false; empty text skips the loop and
// is blank.
bool PlayerProfileData::IsBlank(std::string_view text) {
    for (std::string_view rest = text; !rest.empty();) {
        const std::size_t blank = BlankAt(rest);
        if (blank == 0) return false;
        rest.remove_prefix(blank);
    }
    return true;
}

const std::string& PlayerProfileData::profileIconId() {
    // The default is written into the field, not just returned, so the next save stores it too.
    if (_profileIconId.empty()) _profileIconId = DefaultProfileIconId;
    return _profileIconId;
}

void PlayerProfileData::SetProfileIconId(std::string id) {
    _profileIconId = std::move(id);
    // Reading through the getter turns an empty id into the default before handlers see it. The
    // temporary copy stays unchanged if a handler sets another icon.
    ProfileIconUpdatedEvent().Raise(std::string(profileIconId()));
}

engine::Event<const std::string&, const std::string&>& PlayerCharactersData::PlayerCharacterUpdateEvent() {
    return events->character;
}

const std::string& PlayerCharactersData::selectedCharacterId() {
    if (_selectedCharacterId.empty()) _selectedCharacterId = DefaultPlayerCharacterId;
    return _selectedCharacterId;
}

void PlayerCharactersData::SetPlayerCharacter(std::string characterId) {
    _selectedCharacterId = std::move(characterId);
    NotifyPlayerCharacterSkinUpdated();
}

void PlayerCharactersData::NotifyPlayerCharacterSkinUpdated() {
    // A copy, so that a handler that selects another character does not change the id being
    // announced. The skin comes from the live data, whichever GameData holds this record.
    const std::string characterId = selectedCharacterId();
    PlayerCharacterUpdateEvent().Raise(characterId, GameDataExtensions::GetEquippedCharacterSkinId(characterId, true));
}

int PlayerGameMatchRecord::totalMatchCount() const {
    // The first operand makes the whole sum 64-bit. 2,000,000,000 wins and 500,000,000 losses
    // would overflow an int before Saturate could see them.
    return Saturate(std::int64_t{_matchCount_Win} + _matchCount_Lose + _matchCount_Draw);
}

float PlayerGameMatchRecord::winRatePercent() const {
    const int total = totalMatchCount();
    // Draws count as matches played: 1 win and 1 draw give 50. With no matches the division is
    // skipped.
    return total > 0 ? static_cast<float>(100.0 * _matchCount_Win / total) : 0.0f;
}

// One mapping serves both the setter and the getter, so they cannot disagree. Callers must test
// for null before using the member pointer.
PlayerGameMatchRecord::Count PlayerGameMatchRecord::CountOf(GameMatchResultState resultState) {
    switch (resultState) {
        case GameMatchResultState::Win: return &PlayerGameMatchRecord::_matchCount_Win;
        case GameMatchResultState::Lose: return &PlayerGameMatchRecord::_matchCount_Lose;
        case GameMatchResultState::Draw: return &PlayerGameMatchRecord::_matchCount_Draw;
        default: return nullptr;
    }
}

void PlayerGameMatchRecord::SetMatchCount(int count, GameMatchResultState resultState) {
    const Count member = CountOf(resultState);
    if (!member) return;
    // A count of -3 is stored as 0. A state without a count has already returned, so it raises no
    // event.
    this->*member = std::max(count, 0);
    MatchCountUpdatedEvent.Raise();
}

int PlayerGameMatchRecord::GetMatchCount(GameMatchResultState resultState) const {
    const Count member = CountOf(resultState);
    return member ? this->*member : 0;
}

PlayerGameMatchRecord& PlayerStatisticsData::gameMatchRecord() { return GetOrMake(_gameMatchRecord); }

engine::Event<int>& PlayerProgressionData::PlayerExpUpdatedEvent() { return events->exp; }

void PlayerProgressionData::SetExp(int value) {
    _playerExp = value;
    PlayerExpUpdatedEvent().Raise(value);
}

void PlayerProgressionData::AddExp(int amount) {
    const LevelProgressionDefinition& curve = PlayerProgressionResources::levelCurve();
    if (amount <= 0 || curve.GetLevel(_playerExp) == MaxLevel) return;
    SetExp(SaturatingAdd(_playerExp, amount));
    // A total that reaches MaxLevel is set to the curve's value for it. If that were 1000, adding
    // 100 to 950 would raise the event with 1050 and then with 1000, so handlers must accept two
    // calls.
    if (curve.GetLevel(_playerExp) == MaxLevel) SetExp(curve.GetExpToLevel(MaxLevel));
}

LevelProgressionInfo PlayerProgressionData::GetLevelProgressionInfo() const {
    return PlayerProgressionResources::levelCurve().GetLevelProgressionInfo(_playerExp, MaxLevel);
}

std::shared_ptr<PlayerResourcesData> GameDataDefaults::GetDefaultPlayerResourcesData() {
    return std::make_shared<PlayerResourcesData>();
}

PlayerProfileData& GameData::playerProfile() { return GetOrMake(_playerProfile); }
PlayerStatisticsData& GameData::playerStatistics() { return GetOrMake(_playerStatistics); }
PlayerProgressionData& GameData::playerProgression() { return GetOrMake(_playerProgression); }
PlayerCharactersData& GameData::charactersData() { return GetOrMake(_charactersData); }

PlayerResourcesData& GameData::playerResources() {
    if (!_playerResources) _playerResources = GameDataDefaults::GetDefaultPlayerResourcesData();
    return *_playerResources;
}

float GameData::GetCurrentTotalPlayTime() const {
    // With 100 stored at clock 20, a reading of 50 gives 130. A clock that reads lower than the
    // mark adds nothing instead of taking time away.
    return _totalPlayTime + std::max(0.0f, engine::Clock::realTime() - _lastSavedTime);
}

// Total and mark must move together. After a save at clock 50 stores 130, a reading at 60 gives
// 140; with the mark left at 20 it would count 30 seconds twice and give 170.
void GameData::SetTotalPlayTime(float value) {
    _totalPlayTime = value;
    _lastSavedTime = engine::Clock::realTime();
}

}  // namespace kestrelfall
