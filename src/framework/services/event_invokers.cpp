/*
 * Raises events that data has wired up, at life-cycle moments, at random intervals or in a timed
 * sequence. The repeating invoker starts Run on each enable and stops it on each disable; Run
 * awaits Invoke for every call, and the two share a count that outlasts a disable unless
 * resetOnDisable is set.
 */
#include "framework/services/event_invokers.h"

namespace kestrelfall {

ENGINE_TYPE(EventInvoker_Create, engine::Component) { type.Field("onCreate", &EventInvoker_Create::onCreate); }

ENGINE_TYPE(EventInvoker_Start, engine::Component) { type.Field("onStart", &EventInvoker_Start::onStart); }

ENGINE_TYPE(LifeCycleEventInvoker, engine::Component) {
    type.Field("onCreate", &LifeCycleEventInvoker::onCreate);
    type.Field("onStart", &LifeCycleEventInvoker::onStart);
    type.Field("onEnable", &LifeCycleEventInvoker::onEnable);
    type.Field("onDisable", &LifeCycleEventInvoker::onDisable);
    type.Field("onDestroy", &LifeCycleEventInvoker::onDestroy);
}

ENGINE_TYPE(SerializedEventInvoker, engine::Component) {
    type.Field("intervalRange", &SerializedEventInvoker::intervalRange);
    type.Field("invokeCount", &SerializedEventInvoker::invokeCount);
    type.Field("startInvokeDelay", &SerializedEventInvoker::startInvokeDelay);
    type.Field("invokeOnEnable", &SerializedEventInvoker::invokeOnEnable);
    type.Field("resetOnDisable", &SerializedEventInvoker::resetOnDisable);
    type.Field("targetEvent", &SerializedEventInvoker::targetEvent);
    type.Method("ChangeIntervalMin", &SerializedEventInvoker::ChangeIntervalMin);
    type.Method("ChangeIntervalMax", &SerializedEventInvoker::ChangeIntervalMax);
}

void SerializedEventInvoker::OnDisable() {
    StopAllRoutines();  // Disabling alone would not, and the next enable would start a second run beside the first.
    if (resetOnDisable) _currentInvokeCount = 0;
}

engine::Routine SerializedEventInvoker::Run() {
    // This call ignores the limit but is counted. With invokeCount 3 it is the first of three, and
    // the loop adds two. If the component is then enabled again without a reset, this line raises
    // a fourth and the loop does nothing.
    if (invokeOnEnable) co_await Invoke();
    while (invokeCount < 0 || _currentInvokeCount < invokeCount) {
        co_await engine::Seconds(intervalRange.GetRandomValue());
        co_await Invoke();
    }
}

engine::Routine SerializedEventInvoker::Invoke() {
    // Applies while nothing has been counted, so a disable during the delay makes the next enable
    // wait it out in full. With invokeOnEnable off it comes on top of the interval: 2 seconds and
    // then 5 put the first call at 7.
    if (_currentInvokeCount <= 0 && startInvokeDelay > 0.0f) co_await engine::Seconds(startInvokeDelay);
    ++_currentInvokeCount;
    targetEvent.Raise();
}

ENGINE_TYPE(SerializedEventSequenceEntry) {
    type.Field("waitSeconds", &SerializedEventSequenceEntry::waitSeconds);
    type.Field("waitInRealtime", &SerializedEventSequenceEntry::waitInRealtime);
    type.Field("action", &SerializedEventSequenceEntry::action);
}

ENGINE_TYPE(SerializedEventSequence) { type.Field("entries", &SerializedEventSequence::entries); }

engine::Routine SerializedEventSequence::Routine() {
    // Iterates by reference across waits, so the sequence must outlive the routine and its entries
    // must not be added or removed while it plays.
    for (SerializedEventSequenceEntry& entry : entries) {
        // Waits add up: entries of 1 and 2 seconds raise at 1 and 3.
        co_await (entry.waitInRealtime ? engine::RealSeconds : engine::Seconds)(entry.waitSeconds);
        entry.action.Raise();
    }
}

}  // namespace kestrelfall
