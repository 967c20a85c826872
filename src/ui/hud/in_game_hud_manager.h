#pragma once

#include "engine/scene/component.h"

namespace kestrelfall {

class GameModeHUDController;

/// Brings in the HUD that the game mode names as soon as the mode is known, and shows it once the game is in progress
/// on a loaded map. Until then it takes part in the pictures that nobody sees, with the models of the seated
/// characters, so that the match's first picture finds their glyphs, pictures and triangles made.
class InGameHUDManager : public engine::Component {
public:
    engine::Ref<engine::Node> gameModeHUDContainer;

    /// Null until the mode is known, and for a mode that names none.
    GameModeHUDController* currentGameModeHUD() const;

    void TryLoadGameModeHUD();
    void LoadGameModeHUD();

    void OnFirstFrame() override;

private:
    void Rehearse(bool isStarting);

    engine::Ref<GameModeHUDController> _currentGameModeHUD;
    bool _isGameModeHUDShown = false;
    bool _isRehearsingGameModeHUD = false;
};

}  // namespace kestrelfall
