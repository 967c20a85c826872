#pragma once

#include "engine/scene/component.h"

namespace kestrelfall {

class GameModeHUDController;

/// Brings in the HUD that the game mode names, once the game is in progress on a loaded map.
class InGameHUDManager : public engine::Component {
public:
    engine::Ref<engine::Node> gameModeHUDContainer;

    /// Null until then, and for a mode that names none.
    GameModeHUDController* currentGameModeHUD() const;

    void TryLoadGameModeHUD();
    void LoadGameModeHUD();

    void OnFirstFrame() override;

private:
    engine::Ref<GameModeHUDController> _currentGameModeHUD;
};

}  // namespace kestrelfall
