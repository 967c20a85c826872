/*
 * Shows a player's level, identity and match statistics in widgets that may be left unset, so each
 * is checked before it is written. The two data panels share GameDataBoundPanel, which decides
 * from its flag and from being enabled when to bind, and leaves to them what to subscribe to.
 * Binding subscribes first and then copies the current data into the widgets, so that later events
 * only need to bring changes. An unbound panel is filled through SetContent or the single update
 * methods, which the event handlers use as well.
 */
#include "ui/menus/player_info_panels.h"

#include "backend/sdk/player_profile.h"
#include "content/playerdata/game_data_manager.h"
#include "engine/core/text.h"
#include "engine/widgets/image.h"
#include "engine/widgets/slider.h"
#include "engine/widgets/text.h"
#include "framework/helpers/ui_text.h"
#include "ui/menus/player_profile_ui_resources.h"

namespace kestrelfall {

ENGINE_TYPE(LevelProgressPanelController, engine::Component) {
    ENGINE_FIELDS(textLevel, textExpFraction, sliderExpProgress);
}

ENGINE_TYPE(GameDataBoundPanel, engine::Component) {
    type.Field("enableGameDataBinding", &GameDataBoundPanel::_enableGameDataBinding,
               &GameDataBoundPanel::setEnableGameDataBinding);
}

ENGINE_TYPE(PlayerInfoPanelController, GameDataBoundPanel) {
    ENGINE_FIELDS(textPlayerName, textAccountId, imageProfileIcon, levelProgressPanel, unnamedPlayerText);
}

ENGINE_TYPE(PlayerStatisticsPanelController, GameDataBoundPanel) {
    ENGINE_FIELDS(textTotalMatchCount, textWinRatePercent, textTotalPlayTime, winRatePercentStringFormat,
                  undefinedWinRateString);
}

// Subscribing needs both the flag and an active panel. Turned on while inactive, the panel only
// remembers the flag, and OnEnable binds once it becomes active.
void GameDataBoundPanel::setEnableGameDataBinding(bool enable) {
    _enableGameDataBinding = enable;
    if (enable && isActiveAndEnabled()) {
        EnableGameDataBinding();
    } else {
        DisableGameDataBinding();
    }
}

void GameDataBoundPanel::OnEnable() {
    if (_enableGameDataBinding) EnableGameDataBinding();
}

void LevelProgressPanelController::Initialize(const LevelProgressionInfo& levelProgressionInfo) {
    _levelProgressionInfo = levelProgressionInfo;
    UpdateDisplay();
}

void LevelProgressPanelController::UpdateDisplay() {
    if (!_levelProgressionInfo) return;
    const LevelProgressionInfo& info = *_levelProgressionInfo;
    if (textLevel) textLevel->setText(info.level());
    if (sliderExpProgress) sliderExpProgress->setValue(info.expProgress());
    if (textExpFraction) textExpFraction->Format(info.exp(), info.expProgressEnd());
}

// The three events do not belong to a GameData object, so subscribing works before there is one.
// Without it, the name, icon and level stay as they are until an event comes. The account id has
// no event here and is read once per binding.
void PlayerInfoPanelController::EnableGameDataBinding() {
    PlayerProfileData::PlayerNameUpdatedEvent().AddUnique(this, &PlayerInfoPanelController::OnPlayerNameUpdated);
    PlayerProfileData::ProfileIconUpdatedEvent().AddUnique(this, &PlayerInfoPanelController::OnProfileIconUpdated);
    PlayerProgressionData::PlayerExpUpdatedEvent().AddUnique(this, &PlayerInfoPanelController::OnPlayerExpUpdated);
    if (GameData* data = GameDataManager::gameData()) {
        UpdatePlayerName(data->playerProfile().playerName());
        UpdatePlayerProfileIcon(data->playerProfile().profileIconId());
        UpdatePlayerLevelProgression(data->playerProgression().GetLevelProgressionInfo());
    }
    UpdateAccountId(PlayerProfile::DisplayAccountId());
}

void PlayerInfoPanelController::DisableGameDataBinding() {
    PlayerProfileData::PlayerNameUpdatedEvent().Remove(this, &PlayerInfoPanelController::OnPlayerNameUpdated);
    PlayerProfileData::ProfileIconUpdatedEvent().Remove(this, &PlayerInfoPanelController::OnProfileIconUpdated);
    PlayerProgressionData::PlayerExpUpdatedEvent().Remove(this, &PlayerInfoPanelController::OnPlayerExpUpdated);
}

void PlayerInfoPanelController::OnPlayerExpUpdated(int /*totalExp*/) {
    // The event's total is ignored: the progression data gives the level, the progress and the
    // threshold together.
    if (GameData* data = GameDataManager::gameData()) {
        UpdatePlayerLevelProgression(data->playerProgression().GetLevelProgressionInfo());
    }
}

void PlayerInfoPanelController::SetContent(std::string_view playerName, std::string_view profileIconId,
                                           std::string_view accountId, int playerExp) {
    // Does not touch the binding: while the panel is bound, the next event replaces what was given
    // here.
    UpdatePlayerName(playerName);
    UpdatePlayerProfileIcon(profileIconId);
    UpdateAccountId(accountId);
    UpdatePlayerLevelProgression(playerExp);
}

void PlayerInfoPanelController::UpdatePlayerName(std::string_view playerName) {
    if (!textPlayerName) return;
    // An empty name counts as blank too, since nothing is found in it. A lone space shows
    // unnamedPlayerText, while " Ace" is shown as it is, leading space included.
    const bool isBlank = playerName.find_first_not_of(" \t\n\r") == std::string_view::npos;
    textPlayerName->setText(isBlank ? std::string_view(unnamedPlayerText) : playerName);
}

void PlayerInfoPanelController::UpdatePlayerProfileIcon(std::string_view iconId) {
    if (!imageProfileIcon) return;
    // Null here means that even the default icon did not load; the image then keeps the sprite it
    // has.
    if (engine::Sprite* sprite = PlayerProfileUIResources::LoadProfielIcon(iconId, true)) {
        imageProfileIcon->sprite = sprite;
    }
}

void PlayerInfoPanelController::UpdateAccountId(std::string_view accountId) {
    if (textAccountId) textAccountId->setText(accountId);
}

void PlayerInfoPanelController::UpdatePlayerLevelProgression(const LevelProgressionInfo& info) {
    if (levelProgressPanel) levelProgressPanel->Initialize(info);
}

void PlayerInfoPanelController::UpdatePlayerLevelProgression(int playerExp) {
    UpdatePlayerLevelProgression(
        PlayerProgressionResources::levelCurve().GetLevelProgressionInfo(playerExp, PlayerProgressionData::MaxLevel));
}

void PlayerStatisticsPanelController::EnableGameDataBinding() {
    GameData* data = GameDataManager::gameData();
    if (!data) return;
    // The event belongs to this record, so without game data there is nothing to subscribe to, and
    // binding has to be tried again once the data exists.
    PlayerGameMatchRecord& record = data->playerStatistics().gameMatchRecord();
    record.MatchCountUpdatedEvent.AddUnique(this, &PlayerStatisticsPanelController::OnMatchCountUpdated);
    OnMatchCountUpdated();
}

void PlayerStatisticsPanelController::DisableGameDataBinding() {
    if (GameData* data = GameDataManager::gameData()) {
        data->playerStatistics().gameMatchRecord().MatchCountUpdatedEvent.Remove(
            this, &PlayerStatisticsPanelController::OnMatchCountUpdated);
    }
}

void PlayerStatisticsPanelController::OnMatchCountUpdated() {
    // Needs game data: EnableGameDataBinding has checked for it, and the event comes from a record
    // inside it. The count is set before the rate, which reads it.
    const PlayerGameMatchRecord& record = GameDataManager::gameData()->playerStatistics().gameMatchRecord();
    setDisplayTotalMatchCount(record.totalMatchCount());
    setDisplayWinRatePercent(record.winRatePercent());
}

void PlayerStatisticsPanelController::OnFrame() {
    // No event is used for play time, so a bound panel asks for it each frame. An unbound one must
    // not, or it would overwrite the time from SetContent.
    if (!enableGameDataBinding()) return;
    if (const GameData* data = GameDataManager::gameData()) setDisplayTotalPlayTime(data->GetCurrentTotalPlayTime());
}

void PlayerStatisticsPanelController::SetContent(int totalMatchCount, float winRatePercent, float totalPlayTime) {
    setDisplayTotalMatchCount(totalMatchCount);
    setDisplayWinRatePercent(winRatePercent);
    setDisplayTotalPlayTime(totalPlayTime);
}

void PlayerStatisticsPanelController::setDisplayTotalMatchCount(int count) {
    _displayTotalMatchCount = count;
    if (textTotalMatchCount) textTotalMatchCount->setText(std::to_string(count));
}

void PlayerStatisticsPanelController::setDisplayWinRatePercent(float percent) {
    _displayWinRatePercent = percent;
    if (!textWinRatePercent) return;
    // Without a match there is no rate. With 3 matches and 66.7 percent, the rounded 67 goes into
    // the default format as "67%"; with 0 matches the default text is "-".
    textWinRatePercent->setText(_displayTotalMatchCount <= 0
                                    ? undefinedWinRateString
                                    : engine::text::Format(winRatePercentStringFormat, engine::RoundToInt(percent)));
}

void PlayerStatisticsPanelController::setDisplayTotalPlayTime(float seconds) {
    _displayTotalPlayTime = seconds;
    if (!textTotalPlayTime) return;
    // A negative time counts as 0 and fractions are cut. 3725.9 seconds become 3725, which is 1
    // hour, 3725 / 60 % 60 = 2 minutes and 5 seconds: "1:02:05". Hours do not wrap, so 100 hours
    // read "100:00:00".
    const auto whole = static_cast<std::int64_t>(std::max(seconds, 0.0f));
    textTotalPlayTime->setText(engine::text::Format("{0}:{1:00}:{2:00}", whole / 3600, whole / 60 % 60, whole % 60));
}

}  // namespace kestrelfall
