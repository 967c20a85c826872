/*
 * Builds small routines that wait for a time, another routine or a condition, and then call an
 * optional action.
 */
#include "framework/services/coroutine_extensions.h"

namespace kestrelfall::CoroutineExtensions {

using engine::Routine;

Routine WaitFor(float seconds, std::function<void()> action) {
    co_await engine::Seconds(seconds);
    if (action) action();
}

Routine WaitFor(engine::Ref<engine::Component> target, Routine routine, std::function<void()> action) {
    // Waits on the handle of a routine that the target owns, so the target must exist when this
    // line runs.
    co_await target->Start(std::move(routine));
    if (action) action();
}

Routine WaitForWhere(std::function<bool()> predicate, std::function<void()> action) {
    co_await engine::Until(std::move(predicate));
    if (action) action();
}

Routine ProcessCoroutine(Routine routine, std::function<void()> onComplete) {
    // Awaited in place, not started on a component: onComplete runs once the inner routine has
    // ended.
    co_await std::move(routine);
    if (onComplete) onComplete();
}

engine::RoutineHandle StartCoroutine(engine::Component& target, Routine routine, std::function<void()> onComplete) {
    return target.Start(ProcessCoroutine(std::move(routine), std::move(onComplete)));
}

}  // namespace kestrelfall::CoroutineExtensions
