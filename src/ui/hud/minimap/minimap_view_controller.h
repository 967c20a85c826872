#pragma once

#include "controls/match_context.h"
#include "framework/views/ui_view_controller.h"

namespace kestrelfall {

/// Shows the minimap while the game is in progress, and gives it the map's picture and the camera's heading.
class MinimapViewController : public UIViewController {
public:
    void OnFirstFrame() override;

private:
    void OnGameStateChanged(GameState state);
    void OnMapLoaded();
    void OnCameraRotationUpdated();
};

}  // namespace kestrelfall
