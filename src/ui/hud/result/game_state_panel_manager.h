#pragma once

#include "content/playerdata/game_match_result_state.h"
#include "controls/match_context.h"
#include "engine/scene/component.h"

namespace kestrelfall {

class ViewController;

/// The full-screen panels from the wait for the match to its result, and then the way out of it.
class GameStatePanelManager : public engine::Component {
public:
    engine::Ref<ViewController> gameStatePanel_Standby;
    engine::Ref<ViewController> gameStatePanel_Ready;     ///< Must close itself.
    engine::Ref<ViewController> gameStatePanel_Finished;  ///< Must close itself, or the result never comes.
    engine::Ref<ViewController> gameStatePanel_Win;
    engine::Ref<ViewController> gameStatePanel_Lose;
    engine::Ref<ViewController> gameStatePanel_Draw;
    engine::Ref<ViewController> gameStatePanel_Exit;  ///< May be absent.
    float exitDelayOnGameFinished = 5.0f;             ///< Scaled seconds.

    void OnFirstFrame() override;

private:
    void OnGameStateChanged(GameState state);
    void TryShowReadyPanel();
    void OnGameExit();
    engine::Routine EndSequence();
    engine::Routine ShowResultPanel(GameMatchResultState result);
    ViewController* PanelFor(GameMatchResultState result) const;
};

}  // namespace kestrelfall
