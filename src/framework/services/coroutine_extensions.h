#pragma once

#include <functional>

#include "engine/scene/component.h"

namespace kestrelfall {

/// Ends in real time, so also while the game is paused.
inline engine::Wait WaitForSecondsRealtime(float seconds) { return engine::RealSeconds(seconds); }

/// Ready-made routines for a component to `Start`. An action may be empty, and is not called if the routine is stopped.
namespace CoroutineExtensions {

/// Scaled seconds.
engine::Routine WaitFor(float seconds, std::function<void()> action);
/// Starts `routine` on `target`, where it runs on even if the waiter is stopped.
engine::Routine WaitFor(engine::Ref<engine::Component> target, engine::Routine routine, std::function<void()> action);
/// Tests at once, and then once a frame.
engine::Routine WaitForWhere(std::function<bool()> predicate, std::function<void()> action);

engine::Routine ProcessCoroutine(engine::Routine routine, std::function<void()> onComplete);
engine::RoutineHandle StartCoroutine(engine::Component& target, engine::Routine routine,
                                     std::function<void()> onComplete);

}  // namespace CoroutineExtensions
}  // namespace kestrelfall
