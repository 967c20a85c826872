/*
 * Puts game events into the GameEventManager's queue at set moments of a scene's start, and
 * branches bound callbacks on a comparison of two numbers. The base starter announces creation,
 * the first frame and the physics step after it; the scheduler and the player answer by queueing
 * the events set for that moment.
 */
#include "match/events/game_event_starters.h"

#include "engine/core/log.h"
#include "match/events/game_event_manager.h"

namespace kestrelfall {
namespace {

void Play(const std::string& eventName) {
    GameEventManager* manager = GameEventManager::instance();
    if (!manager) return engine::log::Error("The event {} cannot be played: there is no GameEventManager.", eventName);
    manager->PlayEvent(eventName);
}

}  // namespace

ENGINE_TYPE(GameEventStarter, engine::Component) {}

engine::Routine GameEventStarter::AnnounceLaterPlayTimes() {
    OnPlayTime(GameEventPlayTime::AtFirstFrame);
    co_await engine::PhysicsStep();
    OnPlayTime(GameEventPlayTime::AfterFirstPhysicsStep);
}

ENGINE_TYPE(GameEventScheduleEntry) {
    type.Field("eventName", &GameEventScheduleEntry::eventName);
    type.Field("playTime", &GameEventScheduleEntry::playTime);
}

ENGINE_TYPE(GameEventScheduler, GameEventStarter) {
    type.Field("scheduleEntries", &GameEventScheduler::scheduleEntries);
}

void GameEventScheduler::OnPlayTime(GameEventPlayTime time) {
    // Entries for the same moment are queued in list order: A at the first frame, B at creation
    // and C at the first frame give B, A, C.
    for (const GameEventScheduleEntry& entry : scheduleEntries) {
        if (entry.playTime == time) Play(entry.eventName);
    }
}

ENGINE_TYPE(GameEventPlayer, GameEventStarter) {
    type.Field("eventName", &GameEventPlayer::eventName);
    type.Field("playTime", &GameEventPlayer::playTime);
}

void GameEventPlayer::OnPlayTime(GameEventPlayTime time) {
    if (time != playTime || !node().activeInHierarchy()) return;
    Play(eventName);
    // Happens even if nothing was queued, as with a one-time event already played.
    node().SetActive(false);
}

ENGINE_TYPE(ConditionalEventTrigger, engine::Component) {
    type.Field("trueEvent", &ConditionalEventTrigger::trueEvent);
    type.Field("falseEvent", &ConditionalEventTrigger::falseEvent);
    type.Field("comparedValue", &ConditionalEventTrigger::comparedValue);
    type.Method("Equals", &ConditionalEventTrigger::Equals);
    type.Method("Equals",
                [](ConditionalEventTrigger& trigger, int value) { trigger.Equals(value, trigger.comparedValue); });
}

// With comparedValue 3, a lone 3 raises trueEvent and a lone 4 raises falseEvent.
bool ConditionalEventTrigger::Equals(int value1, int value2) {
    (value1 == value2 ? trueEvent : falseEvent).Raise();
    return value1 == value2;
}

}  // namespace kestrelfall
