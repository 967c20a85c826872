#pragma once

#include <string>
#include <vector>

#include "engine/scene/component.h"
#include "ui/hud/countdown_label.h"

namespace kestrelfall {

class CaptureZoneIndicator;
class EnergyMeterController;
class GameModeController_TeamMatch;
class ViewController;

/// The part of the HUD that a game mode brings: here the clock, in subclasses the score.
class GameModeHUDController : public engine::Component {
public:
    engine::Ref<ViewController> viewController;
    engine::Ref<engine::Text> textTimer;  ///< May be absent.
    std::string timerStringFormat = "mm\\:ss";

    virtual void Initialize();
    /// The clock stands still unless the game is in progress.
    virtual void UpdateTimer();

    void OnFrame() override { UpdateTimer(); }

private:
    CountdownLabel _timer;
};

/// Shows each team's way to the win score.
class GameModeHUDController_TeamMatch : public GameModeHUDController {
public:
    std::vector<engine::Ref<EnergyMeterController>> teamScoreMeters;  ///< The local player's team first.

    void Initialize() override;
    virtual void UpdateTeamScore();

private:
    engine::Ref<GameModeController_TeamMatch> _gameModeController;
};

/// Adds an indicator for each zone, from left to right as the player sees the zones.
class GameModeHUDController_TeamCaptureZone : public GameModeHUDController_TeamMatch {
public:
    engine::Ref<engine::Node> captureZoneIndicatorContainer;
    engine::Ref<CaptureZoneIndicator> captureZoneIndicatorPrefab;

    void Initialize() override;
    void SortCaptureZoneIndicators();

private:
    void OnMapLoaded();

    std::vector<engine::Ref<CaptureZoneIndicator>> _captureZoneIndicators;
};

/// Shows what is left of each base.
class GameModeHUDController_TeamBaseDefense : public GameModeHUDController {
public:
    std::vector<engine::Ref<EnergyMeterController>> teamBaseHealthMeters;  ///< The local player's team first.

    void Initialize() override;

private:
    void OnMapLoaded();
};

}  // namespace kestrelfall
