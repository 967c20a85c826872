#pragma once

#include "engine/core/bound_event.h"
#include "engine/scene/component.h"
#include "framework/helpers/random_helper.h"

// Components through which data wires calls to moments in a node's life.
namespace kestrelfall {

class EventInvoker_Create : public engine::Component {
public:
    engine::BoundEvent<> onCreate;

    void OnCreate() override { onCreate.Raise(); }
};

class EventInvoker_Start : public engine::Component {
public:
    engine::BoundEvent<> onStart;

    void OnFirstFrame() override { onStart.Raise(); }
};

class LifeCycleEventInvoker : public engine::Component {
public:
    engine::BoundEvent<> onCreate;
    engine::BoundEvent<> onStart;
    engine::BoundEvent<> onEnable;
    engine::BoundEvent<> onDisable;
    engine::BoundEvent<> onDestroy;

    void OnCreate() override { onCreate.Raise(); }
    void OnFirstFrame() override { onStart.Raise(); }
    void OnEnable() override { onEnable.Raise(); }
    void OnDisable() override { onDisable.Raise(); }
    void OnDestroy() override { onDestroy.Raise(); }
};

/// Raises its event when enabled, and then at random intervals for as long as it stays so.
class SerializedEventInvoker : public engine::Component {
public:
    FloatRange intervalRange;       ///< Scaled seconds before each repeat.
    int invokeCount = 1;            ///< In all; negative for no end.
    float startInvokeDelay = 0.0f;  ///< Scaled seconds, added before the very first.
    bool invokeOnEnable = true;     ///< Even when the count is used up.
    bool resetOnDisable = false;    ///< Starts counting anew.
    engine::BoundEvent<> targetEvent;

    void ChangeIntervalMin(float min) { intervalRange.min = min; }
    void ChangeIntervalMax(float max) { intervalRange.max = max; }

    void OnEnable() override { Start(Run()); }
    void OnDisable() override;

private:
    engine::Routine Run();
    engine::Routine Invoke();

    int _currentInvokeCount = 0;
};

struct SerializedEventSequenceEntry {
    float waitSeconds = 0.0f;  ///< From the entry before it.
    bool waitInRealtime = false;
    engine::BoundEvent<> action;
};

/// Timed calls, for a component to hold as a field.
struct SerializedEventSequence {
    std::vector<SerializedEventSequenceEntry> entries;

    bool IsEmpty() const { return entries.empty(); }
    /// Plays it once. Start this on the component that holds the sequence, so that it ends with that.
    engine::Routine Routine();
};

}  // namespace kestrelfall
