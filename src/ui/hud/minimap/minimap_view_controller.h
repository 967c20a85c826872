#pragma once

#include "controls/match_context.h"
#include "framework/views/ui_view_controller.h"

namespace kestrelfall {

/// Shows the minimap while the game is in progress, and gives it the map's picture and the camera's heading. Until
/// then it takes part in the pictures that nobody sees, so that the first picture of the match finds it drawn.
class MinimapViewController : public UIViewController {
public:
    void OnFirstFrame() override;

private:
    void OnGameStateChanged(GameState state);
    void OnMapLoaded();
    void OnCameraRotationUpdated();
    void Rehearse(bool isStarting);

    bool _isRehearsing = false;
};

}  // namespace kestrelfall
