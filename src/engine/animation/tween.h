#pragma once

#include <functional>
#include <memory>
#include <type_traits>

#include "engine/animation/ease.h"
#include "engine/core/maths.h"
#include "engine/core/routine.h"

namespace engine {

class Node;

enum class LoopType {
    Restart,
    Yoyo,  ///< Every second loop runs backwards.
};
ENGINE_ENUM(LoopType, Restart, Yoyo)

/// When in the frame a tween advances: before animation, or after the late hooks.
enum class TweenPhase { Normal, Late };
ENGINE_ENUM(TweenPhase, Normal, Late)

/// A handle to a value in motion; make one with the functions of `tweens`. It plays by itself, starting from the value
/// that it finds when its delay is over, and is gone once it has completed, was killed, or its target was destroyed.
/// Everything here does nothing on an empty handle, or on one whose tween is gone.
///
///     _tween = tweens::Scale(node(), Vec3(1.0f), 0.3f).SetEase(Ease::OutBack).SetUnscaled();
///     co_await _tween.Completion();
class Tween {
public:
    static constexpr int kForever = -1;

    Tween() = default;
    explicit Tween(Handle state) : _state(state) {}

    // Settings, to be chained onto the call that made it.

    /// `OutQuad` by default; `Linear` for a sequence or a shake.
    Tween SetEase(Ease ease) const;
    Tween SetDelay(float seconds) const;
    Tween SetLoops(int count, LoopType type = LoopType::Restart) const;
    Tween SetUnscaled(bool isUnscaled = true) const;
    Tween SetPhase(TweenPhase phase) const;
    /// What was given as the duration is a speed, in units (or degrees) a second. Not for parts of a sequence.
    Tween SetSpeedBased() const;
    /// It stays after completing, so that it can be rewound or played backwards.
    Tween KeepWhenDone() const;
    Tween OnComplete(std::function<void()> action) const;

    // Sequences. A part follows the sequence's clock from then on; set its ease, delay and loops first.

    Tween Append(Tween part) const;
    Tween Insert(float time, Tween part) const;
    Tween AppendInterval(float seconds) const;

    // Control

    bool isActive() const;
    explicit operator bool() const { return isActive(); }
    /// Neither paused nor at the end towards which it runs. Its delay counts as playing.
    bool isPlaying() const;

    /// Goes on in the direction that it had.
    void Play() const;
    void PlayForward() const;
    void PlayBackwards() const;
    void Pause() const;
    /// Back to the start value, paused.
    void Rewind() const;
    void Restart() const;
    /// Leaves the value where it is.
    void Kill() const;
    /// Jumps to the end, without `OnComplete`. One that loops for ever has no end, and plays on.
    void Complete() const;

    /// To `co_await`: over once it has completed or is gone.
    Wait Completion() const;

private:
    Handle _state;
};

/// What a tween moves.
class TweenMotion {
public:
    virtual ~TweenMotion() = default;
    /// Takes the start value, and answers how far it is from the end.
    virtual float Begin() = 0;
    /// 0 is the start and 1 the end; some eases go beyond both.
    virtual void Apply(float progress) = 0;
};

/// A tween ends with its `target`, so its getter, setter and callback may hold that by raw pointer.
namespace tweens {

Tween Start(const Tracked& target, float duration, std::unique_ptr<TweenMotion> motion);

/// Tweens a float, a vector, a colour or a rotation (the short way round) through `T get()` and `set(T)`.
template <class Get, class Set>
Tween To(const Tracked& target, Get get, Set set, std::decay_t<std::invoke_result_t<Get>> end, float duration);

Tween Move(Node& node, Vec3 position, float duration);
Tween LocalMove(Node& node, Vec3 position, float duration);
Tween LocalRotate(Node& node, Quat rotation, float duration);
Tween Scale(Node& node, Vec3 scale, float duration);

/// Jolts the local position `vibrato` times a second, each time to the far side give or take `randomness` degrees,
/// fading from `strength` units to nothing. It ends where it began.
Tween ShakePosition(Node& node, float duration, float strength, int vibrato, float randomness = 90.0f);

/// An empty sequence, to `Append` and `Insert` into.
Tween Sequence(const Tracked& target);

/// `Kill` or `Complete` for every tween of that target.
void KillAll(const Tracked& target);
void CompleteAll(const Tracked& target);

namespace detail {

template <class T>
T Between(const T& from, const T& to, float t) {
    return t == 1.0f ? to : LerpUnclamped(from, to, t);
}
Quat Between(const Quat& from, const Quat& to, float t);

inline float Span(float from, float to) { return std::abs(to - from); }
inline float Span(const Quat& from, const Quat& to) { return Angle(from, to); }
inline float Span(const Color&, const Color&) { return 1.0f; }
template <class Vector>
float Span(const Vector& from, const Vector& to) {
    return glm::distance(from, to);
}

template <class T, class Get, class Set>
class ValueMotion final : public TweenMotion {
public:
    ValueMotion(Get get, Set set, T end) : _get(std::move(get)), _set(std::move(set)), _end(end) {}

    float Begin() override { return Span(_start = _get(), _end); }
    void Apply(float progress) override { _set(Between(_start, _end, progress)); }

private:
    Get _get;
    Set _set;
    T _start{};
    T _end;
};

}  // namespace detail

template <class Get, class Set>
Tween To(const Tracked& target, Get get, Set set, std::decay_t<std::invoke_result_t<Get>> end, float duration) {
    using Motion = detail::ValueMotion<decltype(end), Get, Set>;
    return Start(target, duration, std::make_unique<Motion>(std::move(get), std::move(set), end));
}

}  // namespace tweens
}  // namespace engine
