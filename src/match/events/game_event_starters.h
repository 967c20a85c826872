#pragma once

#include <string>
#include <vector>

#include "engine/core/bound_event.h"
#include "engine/scene/component.h"

namespace kestrelfall {

enum class GameEventPlayTime { AtCreation, AtFirstFrame, AfterFirstPhysicsStep };
ENGINE_ENUM(GameEventPlayTime, AtCreation, AtFirstFrame, AfterFirstPhysicsStep)

/// A component that is told of each of the three moments of its scene's start.
class GameEventStarter : public engine::Component {
public:
    void OnCreate() override { OnPlayTime(GameEventPlayTime::AtCreation); }
    void OnFirstFrame() override { Start(AnnounceLaterPlayTimes()); }

private:
    virtual void OnPlayTime(GameEventPlayTime time) = 0;
    engine::Routine AnnounceLaterPlayTimes();
};

struct GameEventScheduleEntry {
    std::string eventName;
    GameEventPlayTime playTime = GameEventPlayTime::AtCreation;
};

/// Queues each of its events at that event's moment.
class GameEventScheduler : public GameEventStarter {
public:
    std::vector<GameEventScheduleEntry> scheduleEntries;

private:
    void OnPlayTime(GameEventPlayTime time) override;
};

/// Queues one event and then deactivates its node. Left inactive in a scene, it waits for whatever activates it.
class GameEventPlayer : public GameEventStarter {
public:
    using PlayTime = GameEventPlayTime;

    std::string eventName;
    PlayTime playTime = PlayTime::AtCreation;

private:
    void OnPlayTime(GameEventPlayTime time) override;
};

/// A branch for bound callbacks.
class ConditionalEventTrigger : public engine::Component {
public:
    engine::BoundEvent<> trueEvent;
    engine::BoundEvent<> falseEvent;
    int comparedValue = 0;  ///< The second number, for an event that brings only one.

    bool Equals(int value1, int value2);
};

}  // namespace kestrelfall
