#pragma once

#include "match/bots/ai_component.h"

namespace kestrelfall {

class AITask_Battle;
class CaptureZone;

/// One thing that a bot can be busy with. A task turns the tree's actions into destinations, and plans only while the
/// bot has no path: whatever makes the path stale empties it.
class AITask : public AIComponent {
public:
    std::string taskName;  ///< A label for designers.
    int priority = 0;      ///< From the basic data.

    bool executing() const { return _executing; }

    virtual void Initialize() = 0;
    virtual void OnExecute() { _executing = true; }
    /// The task is no longer the current one. The engine calls it too, when the program quits.
    void OnQuit() override;

protected:
    bool hasPath() const;
    void MoveTo(engine::Vec3 destination) const;
    /// Keeps the bot near its staying zone, if it has one.
    void MoveWithinStayingZone(engine::Vec3 destination) const;

private:
    bool _executing = false;
};

/// Joins a teammate who is fighting.
class AITask_Assist : public AITask {
public:
    bool ShouldAssistTeammate() const { return true; }
    /// Remembers the nearest such teammate for `SetPathToAssistTeammate`.
    bool HasTeammateNearbyInFight();
    void SetPathToAssistTeammate();

    void Initialize() override;
    void OnQuit() override;

private:
    void SetPathToAssistTarget() const;

    engine::Ref<engine::Node> _currentAssistTarget;
    engine::Ref<engine::Node> _pendingAssistTeammate;
};

/// A task that lingers at each destination, unless its path was cut short.
class AITask_Zone : public AITask {
public:
    void ClearCooldownTime() { _calculatePathCooldown = {}; }

    void Initialize() override;
    void OnFrame() override { _calculatePathCooldown.CountFrame(); }

protected:
    bool isDueToMove() const { return !_calculatePathCooldown.isRunning() && !hasPath(); }
    void MoveAndLinger(engine::Vec3 destination, float leastSeconds, float mostSeconds);

private:
    Cooldown _calculatePathCooldown;
};

/// Walks into a zone that the team does not hold.
class AITask_Capture : public AITask_Zone {
public:
    CaptureZone* targetCaptureZone() const;
    void SetTargetZone(CaptureZone* zone);
    void ClearZone();
    bool IsCurrentCaptureZoneComplete() const;

    void MoveToSuitableCaptureZone();
    /// The staying zone goes first.
    void MoveToCaptureZone(const CaptureZone* zone);

    void Initialize() override;
    void OnQuit() override;

private:
    engine::Ref<CaptureZone> _targetCaptureZone;
};

/// Holds a zone: brawlers on the side that the enemy comes from, marksmen on the far side.
class AITask_DefendZone : public AITask_Zone {
public:
    /// By the team's order of priority. The staying zone goes first.
    void DefendZone(int index);

    void Initialize() override;

private:
    engine::Vec3 PickPost(const CaptureZone& zone) const;
};

/// Holds the one task that the bot is busy with, and keeps it from dithering between two.
class AITaskController : public AIComponent {
public:
    static constexpr float SwitchTaskMaxCooldownTime = 1.0f;

    engine::Ref<AITask_Battle> taskBattle;
    engine::Ref<AITask_Assist> taskAssist;
    engine::Ref<AITask_DefendZone> taskDefendZone;
    engine::Ref<AITask_Capture> taskCapture;

    /// The zone that the bot should not leave, whatever its task. The team decides.
    engine::Ref<CaptureZone> stayingZone;

    void Initialize();

    AITask* currentTask() const { return _currentTask.get(); }
    /// Refused for a second after the last switch.
    void SetCurrentTask(AITask* task);
    void ClearCurrentTask() { SetCurrentTask(nullptr); }

    void OnFrame() override { _switchTaskCooldown.CountFrame(); }

private:
    engine::Ref<AITask> _currentTask;
    Cooldown _switchTaskCooldown;
};

}  // namespace kestrelfall
