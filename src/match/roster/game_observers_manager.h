#pragma once

#include "engine/core/event.h"
#include "framework/views/singleton.h"
#include "match/roster/ready_reports.h"

namespace kestrelfall {

/// Tells the game manager when no connected observer is still loading.
class GameObserversManager : public Singleton<GameObserversManager> {
public:
    /// Whenever that is found to be so, which may be several times.
    engine::Event<> AllObserversReadyToStartGameEvent;

    bool CheckIsAllObserversReadyToStartGame() const;
    void TryCheckAndInvokeAllObserversReadyToStartGameEvent();
    void OnObserverReadyToStartGame(const std::string& playerId);
    void OnGameMapLoaded() { TryCheckAndInvokeAllObserversReadyToStartGameEvent(); }
    /// Whether they are or not.
    void OnAllObserversReadyToStartGame() { AllObserversReadyToStartGameEvent.Raise(); }

    void OnFirstFrame() override;

private:
    ReadyReports _readyReports;
};

}  // namespace kestrelfall
