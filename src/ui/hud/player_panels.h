#pragma once

#include <string>

#include "controls/match_context.h"
#include "framework/views/ui_view_controller.h"
#include "ui/hud/countdown_label.h"

// The views that follow whichever character the local player controls.

namespace engine {
class Image;
}

namespace kestrelfall {

class GameCharacter;
class GameEntity;

/// Counts down from death to respawn.
class PlayerRespawnStandbyPanelController : public UIViewController {
public:
    engine::Ref<engine::Text> textTimer;  ///< May be absent.
    std::string timerStringFormat = "s\\.f";

    void OnFirstFrame() override;
    void OnLateFrame() override;

private:
    void OnCharacterChanged(GameEntity* character);
    void OnGameStateChanged(GameState state);
    void OnRespawnBegin();

    engine::Ref<GameEntity> _selectedPlayerEntity;
    CountdownLabel _timer;
};

/// Flashes the character's portrait as it unleashes its ultimate. Its template closes it.
class UltimateCutInPanelController : public UIViewController {
public:
    engine::Ref<engine::Image> imageCharacter;

    void ShowCutIn(const GameCharacter& character);

    void OnFirstFrame() override;

private:
    void OnCharacterChanged(GameEntity* character);
    void OnUltimateUnleashed();

    engine::Ref<GameCharacter> _selectedPlayerCharacter;
};

}  // namespace kestrelfall
