#pragma once

#include <deque>
#include <functional>
#include <string_view>

#include "framework/views/singleton.h"

namespace kestrelfall {

/// A scripted sequence. Its template lies under "GameEvents", and its node's name is the event's name.
class GameEventObject : public engine::Component {
public:
    bool playOneTimeOnly = false;  ///< Once on this device, counted from when it starts.
    bool destroyOnEnded = true;

    /// Joins the back of the manager's queue.
    void PlayEvent();

    virtual void OnEventStarted() {}
    virtual void OnEventEnded() {}
    virtual engine::Routine Play() = 0;
};

/// Plays events one at a time. It outlives scenes, and so do the events that it holds.
class GameEventManager : public Singleton<GameEventManager> {
public:
    static constexpr std::string_view GameEventsDirectoryInResources = "GameEvents";

    /// Null when there is no such event, or it is for one time only and has had that.
    GameEventObject* PlayEvent(std::string_view eventName,
                               const std::function<void(GameEventObject&)>& eventObjectInitialization = {},
                               bool playImmediatelyAfterCurrentEvent = false);
    void PlayEvent(GameEventObject& event, bool playImmediatelyAfterCurrentEvent = false);
    GameEventObject* CreateGameEventObject(std::string_view eventName);

    /// The event gets no `OnEventEnded`. The next one starts.
    void StopCurrentEvent();
    void StopProcessingEvents();
    bool isProcessingEvent() const { return _isProcessingEvent; }
    GameEventObject* currentEventObject() const { return _currentEventObject.get(); }

    static void SaveEventRecord(std::string_view eventName);
    static bool IsEventPlayedBefore(std::string_view eventName);
    static void DeleteAllEventRecords();

    void OnCreate() override { (void)KeepUnlessDuplicate(); }

private:
    void StartProcessingEvents();
    engine::Routine ProcessEvents(int run);
    void ReleaseCurrentEvent();

    std::deque<engine::Ref<GameEventObject>> _eventsQueue;
    engine::Ref<GameEventObject> _currentEventObject;
    engine::RoutineHandle _currentEventCoroutine;
    bool _isProcessingEvent = false;
    int _run = 0;  ///< An event may stop the processing from inside it: a routine of an earlier run then bows out.
};

}  // namespace kestrelfall
