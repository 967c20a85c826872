/*
 * Queues scripted events and plays them one after another in a routine. A name is turned into a
 * copy of its template, the copy joins the queue, and ProcessEvents records it as played, runs its
 * script and releases it before taking the next. The run number ties that routine to the manager's
 * state: stopping raises it, and a routine with an older number leaves without touching what its
 * successor has set.
 */
#include "match/events/game_event_manager.h"

#include <fmt/core.h>

#include "engine/scene/assets.h"
#include "engine/storage/settings.h"

namespace kestrelfall {

ENGINE_TYPE(GameEventObject, engine::Component) {
    type.Field("playOneTimeOnly", &GameEventObject::playOneTimeOnly);
    type.Field("destroyOnEnded", &GameEventObject::destroyOnEnded);
    type.Method("PlayEvent", &GameEventObject::PlayEvent);
}

void GameEventObject::PlayEvent() {
    if (GameEventManager* manager = GameEventManager::instance()) manager->PlayEvent(*this);
}

ENGINE_TYPE(GameEventManager, engine::Component) {
    type.Method("PlayEvent", [](GameEventManager& manager, const std::string& name) { manager.PlayEvent(name); });
    type.Method("StopCurrentEvent", &GameEventManager::StopCurrentEvent);
}

GameEventObject* GameEventManager::CreateGameEventObject(std::string_view eventName) {
    const auto* original =
        engine::assets::Load<GameEventObject>(fmt::format("{}/{}", GameEventsDirectoryInResources, eventName));
    if (!original || (original->playOneTimeOnly && IsEventPlayedBefore(eventName))) return nullptr;
    GameEventObject& event = engine::Instantiate(*original, &node());
    // This name is the key under which SaveEventRecord marks the event, so it has to match the one
    // tested above.
    event.node().name = eventName;
    return &event;
}

GameEventObject* GameEventManager::PlayEvent(std::string_view eventName,
                                             const std::function<void(GameEventObject&)>& eventObjectInitialization,
                                             bool playImmediatelyAfterCurrentEvent) {
    GameEventObject* event = CreateGameEventObject(eventName);
    if (!event) return nullptr;
    // Done before queueing, because an idle manager may start the event at once.
    if (eventObjectInitialization) eventObjectInitialization(*event);
    PlayEvent(*event, playImmediatelyAfterCurrentEvent);
    return event;
}

void GameEventManager::PlayEvent(GameEventObject& event, bool playImmediatelyAfterCurrentEvent) {
    // Two events put at the front play in reverse order of the calls: A, then B, gives B, A.
    _eventsQueue.emplace(playImmediatelyAfterCurrentEvent ? _eventsQueue.begin() : _eventsQueue.end(), event);
    event.node().SetParent(&node());
    StartProcessingEvents();
}

void GameEventManager::StartProcessingEvents() {
    if (!std::exchange(_isProcessingEvent, true)) Start(ProcessEvents(_run));
}

engine::Routine GameEventManager::ProcessEvents(int run) {
    while (run == _run && !_eventsQueue.empty()) {
        const engine::Ref<GameEventObject> event = _eventsQueue.front();
        _eventsQueue.pop_front();
        if (!event) continue;

        // Recorded before the script runs, so an event broken off midway counts as played.
        SaveEventRecord(event->node().name);
        _currentEventObject = event;
        event->OnEventStarted();
        // The script belongs to the event, so that it ends if the event is destroyed under it.
        const engine::RoutineHandle script = engine::routines::Start(event.get(), event->Play());
        // The script may have stopped the processing before its first wait. _currentEventCoroutine
        // did not hold it yet, so it is stopped here.
        if (run != _run) {
            script.Stop();
            co_return;
        }
        co_await (_currentEventCoroutine = script);
        if (run != _run) co_return;

        if (event) event->OnEventEnded();
        if (_currentEventObject == event) ReleaseCurrentEvent();  // Its ending may have put the next one on already.
    }
    // A newer run has set this flag for itself; clearing it from an older one would let a second
    // routine start.
    if (run == _run) _isProcessingEvent = false;
}

void GameEventManager::ReleaseCurrentEvent() {
    GameEventObject* event = std::exchange(_currentEventObject, nullptr).get();
    if (event && event->destroyOnEnded) event->node().Destroy();
}

void GameEventManager::StopCurrentEvent() {
    _currentEventCoroutine.Stop();
    ReleaseCurrentEvent();
    StopProcessingEvents();
    StartProcessingEvents();
}

void GameEventManager::StopProcessingEvents() {
    _isProcessingEvent = false;
    ++_run;
}

void GameEventManager::SaveEventRecord(std::string_view eventName) { engine::settings::SetInt(eventName, 1); }

bool GameEventManager::IsEventPlayedBefore(std::string_view eventName) { return engine::settings::HasKey(eventName); }

void GameEventManager::DeleteAllEventRecords() {
    // Goes by the templates' names, so other settings stay.
    for (const engine::Node* event : engine::assets::LoadAll<engine::Node>(GameEventsDirectoryInResources)) {
        engine::settings::DeleteKey(event->name);
    }
}

}  // namespace kestrelfall
