#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/core/enum.h"
#include "engine/core/routine.h"
#include "engine/scene/component.h"
#include "framework/helpers/random_helper.h"
#include "framework/views/ui_view_controller.h"

namespace engine {
class Image;
class Slider;
class Text;
}  // namespace engine

namespace kestrelfall {

class GameClientLauncherView;
class StateMachineComponent;
class UIFormattedText;

/// A bar from 0 to 1, with its percentage.
class ProgressPanelController : public engine::Component {
public:
    engine::Ref<engine::Slider> sliderProgress;
    engine::Ref<UIFormattedText> textPercent;

    float currentProgress() const { return _currentProgress; }
    /// Clamped to 0..1.
    void setCurrentProgress(float progress);
    void OnProgressUpdated();

private:
    float _currentProgress = 0.0f;
};

/// Makes the wait for a match look like progress: the bar nears its ceiling over the estimated time, with short
/// pauses, and fills when the launcher starts connecting.
class FakeMatchmakingProgressController : public engine::Component {
public:
    engine::Ref<GameClientLauncherView> gameClientLauncherView;
    engine::Ref<ProgressPanelController> progressPanelController;
    float estimatedMatchmakingDuration = 20.0f;  ///< Scaled seconds in which the bar nears its ceiling.
    float nearCompleteProgress = 0.99f;
    FloatRange progressHaltCountdownRange{1.0f, 3.0f};  ///< Scaled seconds between pauses.
    FloatRange progressHaltDurationRange{1.0f, 2.0f};   ///< Scaled seconds of a pause.

    void StartProgressUpdate();
    void CompleteProgress();
    void StopProgressUpdate() { _progress.Stop(); }

    void OnEnable() override;
    void OnDisable() override;

private:
    void OnLauncherStateUpdated();
    engine::Routine UpdateProgress();
    void SetProgress(float progress) const;
    float Progress() const;

    engine::RoutineHandle _progress;
};

struct MatchPlayerData {
    std::string playerId;
    std::string displayName;
    std::string characterId;
};

/// One seat of the match: the player's name and matchmaking portrait, or nobody yet.
class MatchPlayerPanelController : public UIViewController {
public:
    enum class ContentState { Empty, Default };
    ENGINE_NESTED_ENUM(ContentState, Empty, Default)

    engine::Ref<engine::Text> textPlayerName;
    engine::Ref<engine::Image> imageCharacter;
    engine::Ref<StateMachineComponent> contentStateController;

    const std::optional<MatchPlayerData>& playerData() const { return _playerData; }
    void LoadContent(std::optional<MatchPlayerData> playerData);
    void ChangeContentState(ContentState state);

protected:
    void OnViewClosed() override;

private:
    std::optional<MatchPlayerData> _playerData;
};

/// The seats of each side, by team as the local player sees it (1 own, 2 opponent).
class MatchPlayerPanelList : public engine::Component {
public:
    struct TeamPlayerPanelTableEntry {
        int team = 0;
        std::vector<engine::Ref<MatchPlayerPanelController>> playerPanelControllers;
    };

    std::vector<TeamPlayerPanelTableEntry> teamPlayerPanelTable;

    std::vector<MatchPlayerPanelController*> GetAllPlayerPanels() const;
};

/// Fills the seats from the game session's roster as players arrive.
class MatchPlayersViewController : public UIViewController {
public:
    engine::Ref<MatchPlayerPanelList> matchPlayerPanelList;

    void UpdateMatchPlayerPanels();

    void OnDestroy() override;

protected:
    void OnViewStartShowing() override;
    void ActivateView() override;
    void OnViewStartClosing() override;
    void OnViewClosed() override;

private:
    void Unsubscribe();
};

}  // namespace kestrelfall
