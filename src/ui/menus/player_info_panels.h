#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "content/playerdata/level_progression.h"
#include "engine/scene/component.h"

namespace engine {
class Image;
class Slider;
class Text;
}  // namespace engine

namespace kestrelfall {

class UIFormattedText;

/// A level and the experience towards the next one.
class LevelProgressPanelController : public engine::Component {
public:
    engine::Ref<UIFormattedText> textLevel;  ///< With the level as {0}.
    engine::Ref<UIFormattedText>
        textExpFraction;  ///< With the experience as {0} and the next level's threshold as {1}.
    engine::Ref<engine::Slider> sliderExpProgress;

    const std::optional<LevelProgressionInfo>& levelProgressionInfo() const { return _levelProgressionInfo; }

    void Initialize(const LevelProgressionInfo& levelProgressionInfo);
    /// Nothing before it has been initialised.
    void UpdateDisplay();

private:
    std::optional<LevelProgressionInfo> _levelProgressionInfo;
};

/// A panel that follows the local player's data while it is bound and enabled, and shows what it is given otherwise.
class GameDataBoundPanel : public engine::Component {
public:
    bool enableGameDataBinding() const { return _enableGameDataBinding; }
    /// Binds or lets go at once.
    void setEnableGameDataBinding(bool enable);

    void OnEnable() override;
    void OnDisable() override { DisableGameDataBinding(); }

protected:
    /// Subscribes, never twice, and shows the data as it is.
    virtual void EnableGameDataBinding() = 0;
    virtual void DisableGameDataBinding() = 0;

private:
    ENGINE_FRIEND(GameDataBoundPanel);

    bool _enableGameDataBinding = false;
};

/// A player's name, profile icon, account id and level. Bound to the game data, it shows the local player and follows
/// every change; unbound, it shows what it is given.
class PlayerInfoPanelController : public GameDataBoundPanel {
public:
    engine::Ref<engine::Text> textPlayerName;
    engine::Ref<engine::Text> textAccountId;
    engine::Ref<engine::Image> imageProfileIcon;
    engine::Ref<LevelProgressPanelController> levelProgressPanel;
    std::string unnamedPlayerText;  ///< In place of a name that is blank, as a new player's is until it is chosen.

    /// `playerExp` is the total experience.
    void SetContent(std::string_view playerName, std::string_view profileIconId, std::string_view accountId,
                    int playerExp);
    void UpdatePlayerName(std::string_view playerName);
    /// An id without an icon shows the default one.
    void UpdatePlayerProfileIcon(std::string_view iconId);
    void UpdateAccountId(std::string_view accountId);
    void UpdatePlayerLevelProgression(const LevelProgressionInfo& info);
    void UpdatePlayerLevelProgression(int playerExp);

private:
    void EnableGameDataBinding() override;
    void DisableGameDataBinding() override;
    void OnPlayerNameUpdated(const std::string& name) { UpdatePlayerName(name); }
    void OnProfileIconUpdated(const std::string& iconId) { UpdatePlayerProfileIcon(iconId); }
    void OnPlayerExpUpdated(int totalExp);
};

/// Matches played, the share won and the time played.
class PlayerStatisticsPanelController : public GameDataBoundPanel {
public:
    engine::Ref<engine::Text> textTotalMatchCount;
    engine::Ref<engine::Text> textWinRatePercent;
    engine::Ref<engine::Text> textTotalPlayTime;
    std::string winRatePercentStringFormat = "{0}%";  ///< With the rounded percentage as {0}.
    std::string undefinedWinRateString = "-";         ///< Before the first match.

    int displayTotalMatchCount() const { return _displayTotalMatchCount; }
    void setDisplayTotalMatchCount(int count);
    float displayWinRatePercent() const { return _displayWinRatePercent; }
    /// Set it after the match count, which decides whether there is a rate at all.
    void setDisplayWinRatePercent(float percent);
    float displayTotalPlayTime() const { return _displayTotalPlayTime; }
    /// Seconds, shown as hours, minutes and seconds.
    void setDisplayTotalPlayTime(float seconds);

    void SetContent(int totalMatchCount, float winRatePercent, float totalPlayTime);

    void OnFrame() override;

private:
    void EnableGameDataBinding() override;
    void DisableGameDataBinding() override;
    void OnMatchCountUpdated();

    int _displayTotalMatchCount = 0;
    float _displayWinRatePercent = 0.0f;
    float _displayTotalPlayTime = 0.0f;
};

}  // namespace kestrelfall
