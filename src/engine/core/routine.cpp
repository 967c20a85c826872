/*
 * Runs coroutines as tasks on a frame-driven scheduler. Start adds a Task to the list and runs it
 * at once to its first wait; awaiting stores the Wait and the innermost coroutine in the task, and
 * Resume later polls each task whose wait may be over. A nested routine shares its caller's task
 * and hands control straight back when it ends. When a task ends, Run wakes the tasks awaiting it.
 * `executing` tracks the task whose code is running, so that a stop from inside can be noticed.
 */
#include "engine/core/routine.h"

#include <list>
#include <memory_resource>

#include "engine/core/clock.h"
#include "engine/core/data_error.h"
#include "engine/core/global.h"
#include "engine/core/log.h"

namespace engine {
namespace {

/// A wait of a whole number of frames must not take one more because the sum of their lengths fell a hair short.
constexpr double kTimeTolerance = 1e-6;

/// Room before each frame for its size, which the pool wants back.
constexpr std::size_t kFrameHeader = alignof(std::max_align_t);

std::pmr::memory_resource& Pool() {
#if __has_feature(address_sanitizer)
    return *std::pmr::new_delete_resource();  // A pool would hide the use of a dead frame.
#else
    // Never destroyed, so frames freed during static destruction still have a pool to return to.
    // It takes no locks, so routines must stay on one thread.
    [[clang::no_destroy]] static std::pmr::unsynchronized_pool_resource pool;
    return pool;
#endif
}

}  // namespace

/// A started routine, with the routines that it is awaiting inside it. It expires when it ends or is stopped.
struct detail::Task final : Tracked {
    // `innermost` reads the coroutine out of `root`, so `root` must stay declared before it. The
    // promise keeps this address, so a task must never move.
    Task(const Tracked* owner, Routine routine) : owner(owner), root(std::move(routine)), innermost(root._coroutine) {
        innermost.promise().task = this;
    }

    static Task* Of(const RoutineHandle& handle) { return static_cast<Task*>(handle._task.tracked()); }

    // A running coroutine cannot destroy its own frame. When stopped from inside, the task only
    // expires here, and Run calls Stop again once control is back.
    void Stop() {
        Expire();
        if (!isExecuting) root = {};
    }

    // A task started without an owner is never orphaned.
    bool isOrphaned() const { return owner.wasSet() && !owner; }
    void Poll(ResumePoint point);
    void Run();

    Handle owner;
    Routine root;
    Routine::Coroutine innermost;
    Wait wait;
    bool isExecuting = false;
    bool isAwaited = false;
    bool isTimer = false;  ///< Spared by `StopAll`.
};

namespace {

using detail::Task;

struct Scheduler {
    // A list keeps addresses and iterators valid when a running task starts another.
    std::pmr::list<Task> tasks{&Pool()};
};
Global<Scheduler> scheduler;

/// The task whose code is running; the innermost, when one has started another.
constinit const Task* executing = nullptr;

// Must be called with a non-null error. DataError goes on to the caller, as does anything not
// derived from `std::exception`; the rest is logged, so one failing routine does not halt the
// others.
void Report(const std::exception_ptr& error) {
    try {
        std::rethrow_exception(error);
    } catch (const DataError&) {
        throw;
    } catch (const std::exception& failure) {
        log::Error("A routine ended with an error: {}", failure.what());
    }
}

Routine CallAfter(Wait wait, std::function<void()> action) {
    co_await std::move(wait);
    action();
}

RoutineHandle StartTimer(const Tracked* owner, Wait wait, std::function<void()> action) {
    const RoutineHandle timer = routines::Start(owner, CallAfter(std::move(wait), std::move(action)));
    if (Task* task = Task::Of(timer)) task->isTimer = true;
    return timer;
}

}  // namespace

void Task::Poll(ResumePoint point) {
    if (!isAlive() || isExecuting) return;
    if (isOrphaned()) return Stop();
    if (wait.point != point) return;
    try {
        if (!wait.IsOver()) return;
    } catch (...) {
        Stop();
        return Report(std::current_exception());
    }
    if (isAlive()) Run();  // The condition may have stopped it.
}

void Task::Run() {
    isExecuting = true;
    const Task* outer = std::exchange(executing, this);
    innermost.resume();
    executing = outer;
    isExecuting = false;
    // Still alive and not done means that it reached another wait. Past this line it has finished
    // or was stopped from inside.
    if (isAlive() && !root._coroutine.done()) return;

    // Both are taken before Stop, which destroys the frame holding the error and expires the task,
    // after which a new Handle to it would be empty.
    const std::exception_ptr error = root._coroutine.promise().error;
    const Handle self(this);
    Stop();
    if (error) Report(error);
    if (!isAwaited) return;
    for (Task& waiter : scheduler->tasks) {
        // Copied, because polling the waiter can replace its wait.
        const Handle awaited = waiter.wait.other._task;
        if (awaited.wasSet() && awaited == self) waiter.Poll(ResumePoint::Frame);
    }
}

void RoutineHandle::Stop() const {
    if (Task* task = Task::Of(*this)) task->Stop();
}

bool Wait::IsOver() const {
    // A routine that has been stopped from inside must not slip through a wait that has nothing to wait for.
    if (executing && !executing->isAlive()) return false;
    // The condition comes last, so it is called only when every other part is met.
    return Clock::frame() >= earliestFrame && Clock::preciseTime() + kTimeTolerance >= time &&
           Clock::preciseRealTime() + kTimeTolerance >= realTime && !other && (!condition || condition());
}

Wait NextFrame() { return {.earliestFrame = Clock::frame() + 1}; }
Wait Seconds(float seconds) { return {.earliestFrame = Clock::frame() + 1, .time = Clock::preciseTime() + seconds}; }
Wait RealSeconds(float seconds) {
    return {.earliestFrame = Clock::frame() + 1, .realTime = Clock::preciseRealTime() + seconds};
}
// Leaves the earliest frame at 0: WaitAwaiter always suspends for points other than Frame, so this
// goes on at the next physics resume.
Wait PhysicsStep() { return {.point = ResumePoint::Physics}; }
Wait EndOfFrame() { return {.point = ResumePoint::EndOfFrame}; }
Wait Until(std::function<bool()> condition) { return {.condition = std::move(condition)}; }
Wait While(std::function<bool()> condition) { return Until(std::not_fn(std::move(condition))); }

void Routine::WaitAwaiter::await_suspend(Coroutine waiter) {
    Task& task = *waiter.promise().task;
    if (Task* other = Task::Of(wait.other)) other->isAwaited = true;
    if (wait.condition) wait.earliestFrame = Clock::frame() + 1;  // It has just been tested for this frame.
    task.wait = std::move(wait);
    // The waiter may be a nested routine, and Run must resume that one, not the root.
    task.innermost = waiter;
}

// Returning the nested handle runs it at once within the same `resume` call, with no trip through
// the scheduler.
std::coroutine_handle<> Routine::NestedAwaiter::await_suspend(Coroutine caller) {
    promise_type& promise = nested._coroutine.promise();
    promise.task = caller.promise().task;
    promise.caller = caller;
    return nested._coroutine;
}

void Routine::NestedAwaiter::await_resume() const {
    // An error in a nested routine surfaces at the caller's `co_await`, where it can be caught.
    if (nested && nested._coroutine.promise().error) std::rethrow_exception(nested._coroutine.promise().error);
}

std::coroutine_handle<> Routine::FinalAwaiter::await_suspend(Coroutine ended) noexcept {
    // A nested routine goes back to its caller; a root has none, and the no-op handle returns
    // control to Run.
    if (const Coroutine caller = ended.promise().caller) return caller;
    return std::noop_coroutine();
}

void* Routine::promise_type::operator new(std::size_t size) {
    // With a 16-byte header, a 200-byte frame takes a 216-byte block and starts at offset 16. A
    // header of the maximum alignment keeps the frame aligned.
    void* block = Pool().allocate(kFrameHeader + size);
    *static_cast<std::size_t*>(block) = kFrameHeader + size;
    return static_cast<std::byte*>(block) + kFrameHeader;
}

void Routine::promise_type::operator delete(void* frame) {
    void* block = static_cast<std::byte*>(frame) - kFrameHeader;
    Pool().deallocate(block, *static_cast<std::size_t*>(block));
}

RoutineHandle routines::Start(const Tracked* owner, Routine routine) {
    if (!routine || (owner && !owner->isAlive())) return {};
    Task& task = scheduler->tasks.emplace_back(owner, std::move(routine));
    // Made before Run, since the routine may end there and a handle made afterwards would be
    // empty.
    const RoutineHandle handle{Handle(&task)};
    task.Run();
    return handle;
}

void routines::StopAll(const Tracked* owner) {
    for (Task& task : scheduler->tasks) {
        // Compares live owners, so call this before the owner expires; after that, Poll stops its
        // tasks as orphans.
        if (task.owner.tracked() == owner && !task.isTimer) task.Stop();
    }
}

void routines::Resume(ResumePoint point) {
    auto& tasks = scheduler->tasks;
    tasks.remove_if([](const Task& task) { return !task.isAlive() && !task.isExecuting; });
    auto task = tasks.begin();
    // Counts the tasks present at the start, so those started during the pass, which have already
    // run to their first wait, are not polled until the next one.
    for (std::size_t left = tasks.size(); left > 0; --left, ++task) task->Poll(point);
}

void routines::StopEverything() {
    for (Task& task : scheduler->tasks) task.Stop();
}

RoutineHandle timers::After(const Tracked* owner, float seconds, std::function<void()> action) {
    return StartTimer(owner, Seconds(seconds), std::move(action));
}

RoutineHandle timers::AfterReal(const Tracked* owner, float seconds, std::function<void()> action) {
    return StartTimer(owner, RealSeconds(seconds), std::move(action));
}

}  // namespace engine
