#pragma once

#include <coroutine>
#include <exception>
#include <functional>
#include <utility>

#include "engine/core/ref.h"

namespace engine {

namespace detail {
struct Task;
}

/// The points in a frame at which waiting routines go on.
enum class ResumePoint { Physics, Frame, EndOfFrame };

/// A routine that has been started. `co_await` it to go on in the frame in which it ends.
class RoutineHandle {
public:
    RoutineHandle() = default;
    explicit RoutineHandle(Handle task) : _task(task) {}

    bool isRunning() const { return static_cast<bool>(_task); }
    explicit operator bool() const { return isRunning(); }

    /// Does nothing once it has ended. From inside itself, the routine runs on to its next wait.
    void Stop() const;

private:
    friend struct detail::Task;
    Handle _task;
};

/// What a routine can `co_await`. Make one with the functions below.
struct Wait {
    ResumePoint point = ResumePoint::Frame;
    int earliestFrame = 0;
    double time = 0.0;
    double realTime = 0.0;
    std::function<bool()> condition;
    RoutineHandle other;

    bool IsOver() const;
};

Wait NextFrame();
/// Scaled seconds. Like `RealSeconds`, it waits at least until the next frame.
Wait Seconds(float seconds);
Wait RealSeconds(float seconds);
Wait PhysicsStep();
Wait EndOfFrame();
/// These test at once and then once a frame, so they may not wait at all.
Wait Until(std::function<bool()> condition);
Wait While(std::function<bool()> condition);

/// A coroutine that has not begun. `Component::Start` runs it; `co_await` runs it as a part of the awaiting routine.
/// It outlives the call that made it: take parameters by value (`Ref` for objects), and never write one as a lambda
/// that captures.
class [[nodiscard]] Routine {
public:
    struct promise_type;
    using Coroutine = std::coroutine_handle<promise_type>;

    Routine() = default;
    Routine(Routine&& other) noexcept : _coroutine(std::exchange(other._coroutine, nullptr)) {}
    Routine& operator=(Routine other) noexcept {
        std::swap(_coroutine, other._coroutine);
        return *this;
    }
    ~Routine() {
        if (_coroutine) _coroutine.destroy();
    }

    explicit operator bool() const { return static_cast<bool>(_coroutine); }

private:
    friend struct detail::Task;
    struct WaitAwaiter;
    struct NestedAwaiter;
    struct FinalAwaiter;

    explicit Routine(Coroutine coroutine) : _coroutine(coroutine) {}

    Coroutine _coroutine;
};

struct Routine::WaitAwaiter {
    Wait wait;
    bool await_ready() const { return wait.point == ResumePoint::Frame && wait.IsOver(); }
    void await_suspend(Coroutine waiter);
    void await_resume() const {}
};

struct Routine::NestedAwaiter {
    Routine nested;
    bool await_ready() const { return !nested; }
    std::coroutine_handle<> await_suspend(Coroutine caller);
    void await_resume() const;
};

struct Routine::FinalAwaiter {
    bool await_ready() const noexcept { return false; }
    std::coroutine_handle<> await_suspend(Coroutine ended) noexcept;
    void await_resume() const noexcept {}
};

struct Routine::promise_type {
    detail::Task* task = nullptr;
    Coroutine caller;
    std::exception_ptr error;

    /// Frames come from a pool, so that starting a routine allocates nothing once the game is warm.
    static void* operator new(std::size_t size);
    static void operator delete(void* frame);

    Routine get_return_object() { return Routine(Coroutine::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    FinalAwaiter final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { error = std::current_exception(); }

    WaitAwaiter await_transform(Wait wait) { return {std::move(wait)}; }
    WaitAwaiter await_transform(RoutineHandle other) { return {{.other = other}}; }
    NestedAwaiter await_transform(Routine nested) { return {std::move(nested)}; }
};

namespace routines {

/// Runs the routine to its first wait. It ends with `owner`; without one, with the engine.
RoutineHandle Start(const Tracked* owner, Routine routine);
void StopAll(const Tracked* owner);

/// For the engine: resumes the routines whose wait is over, in the order in which they were started.
void Resume(ResumePoint point);
void StopEverything();

}  // namespace routines

/// One-shot timers. Unlike a component's routines they outlast deactivation, though not their owner's destruction.
namespace timers {
RoutineHandle After(const Tracked* owner, float seconds, std::function<void()> action);
RoutineHandle AfterReal(const Tracked* owner, float seconds, std::function<void()> action);
}  // namespace timers

}  // namespace engine
