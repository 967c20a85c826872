/*
 * Every tween is a `TweenState` owned by one list, and the public `Tween` is a handle whose
 * changes do nothing once the state is no longer live. Each frame the list is stepped in two
 * phases: `Advance` turns frame time into a position, and `Seek` puts the tween there, applying
 * its motion or seeking the parts of a sequence. Ended tweens are marked while the list is walked
 * and erased after the walk, so callbacks may kill tweens or start new ones.
 */
#include "engine/animation/tween.h"

#include <algorithm>
#include <vector>

#include "engine/core/clock.h"
#include "engine/core/global.h"
#include "engine/core/random.h"
#include "engine/scene/engine.h"
#include "engine/scene/node.h"

namespace engine {
namespace {

/// A tween of a whole number of frames must not take one more because their sum fell a hair short.
constexpr double kTimeTolerance = 1e-5;

enum class Callbacks { Run, Skip };

/// A tween, or without a motion a sequence. Killing only expires it, so it is safe from inside its own callbacks.
struct TweenState final : Tracked {
    struct Part {
        float time = 0.0f;
        Ref<TweenState> tween;
    };

    Handle target;
    // Once it is set, `Step` leaves this tween to the sequence, and the tween ends when the
    // sequence does.
    Handle sequence;
    std::unique_ptr<TweenMotion> motion;
    std::vector<Part> parts;
    std::function<void()> onComplete;

    float duration = 0.0f;  ///< Of one loop.
    float delay = 0.0f;
    int loops = 1;
    LoopType loopType = LoopType::Restart;
    Ease ease = Ease::OutQuad;
    TweenPhase phase = TweenPhase::Normal;
    bool isUnscaled = false;
    // Until `Begin`, `duration` then holds a speed.
    bool isSpeedBased = false;
    bool isKept = false;

    double position = 0.0;  ///< Seconds, the delay included.
    float partsTime = 0.0f;
    // Never reset: `Begin` runs once, so a restarted tween does not take a new start value.
    bool hasBegun = false;
    bool isComplete = false;
    bool isPaused = false;
    bool isBackwards = false;

    bool isLive() const { return isAlive() && target && (sequence || !sequence.wasSet()); }
    bool isEndless() const { return loops < 0; }
    bool isPlaying() const { return !isPaused && (isBackwards ? position > 0.0 : !isComplete); }
    // The delay counts once: 1 s of delay and 3 loops of 2 s end at 7 s.
    double end() const { return isEndless() ? kInfinity : delay + double{duration} * loops; }

    void Kill() { Expire(); }
    void Advance(float seconds);
    void Seek(double time, Callbacks callbacks);
    void Begin();
    float Progress() const;
    void SeekParts(float time, Callbacks callbacks);
};

void TweenState::Advance(float seconds) {
    if (!isBackwards) return Seek(position + seconds, Callbacks::Run);
    const double time = position - seconds;
    // Going back, the delay is not waited out: with a delay of 1 s, going 0.3 s back from 1.2 s
    // gives 0.9 s, which becomes position 0 and the start value.
    Seek(time > delay + kTimeTolerance ? time : -kInfinity, Callbacks::Run);
}

void TweenState::Seek(double time, Callbacks callbacks) {
    // `Begin` comes first, because it may turn a speed into the duration that `end()` needs.
    if (!hasBegun && time >= delay) Begin();
    const bool wasComplete = std::exchange(isComplete, hasBegun && time >= end() - kTimeTolerance);
    position = isComplete ? end() : std::max(time, 0.0);
    if (!hasBegun || (isComplete && wasComplete)) return;

    const float progress = Eased(ease, Progress());
    if (motion) {
        motion->Apply(progress);
    } else {
        SeekParts(time < delay ? -kInfinity : progress * duration, callbacks);
    }
    if (!isComplete || !isLive()) return;
    // Killed before the callback runs, so the callback already finds the tween inactive. Its state
    // stays in the list until the step has visited the others.
    if (!isKept) Kill();
    if (onComplete && callbacks == Callbacks::Run) onComplete();
}

void TweenState::Begin() {
    hasBegun = true;
    const float distance = motion ? motion->Begin() : 0.0f;
    // A distance of 6 at a speed of 3 takes 2 s.
    if (isSpeedBased) duration = duration > 0.0f ? distance / duration : 0.0f;
}

float TweenState::Progress() const {
    if (!isComplete && (position <= delay || duration <= 0.0f)) return 0.0f;
    // With loops of 2 s and no delay, 2.5 s is 1.25 plays: 0.25 into loop 1, which a yoyo turns
    // into 0.75. A complete tween stands at the end of its last loop, so it gives 1 instead of
    // wrapping to 0; a yoyo of 2 loops ends at 0, where it began.
    const double plays = isComplete ? loops : (position - delay) / duration;
    const double loop = isComplete ? loops - 1 : std::floor(plays);
    const bool isReturning = loopType == LoopType::Yoyo && std::fmod(loop, 2.0) == 1.0;
    return static_cast<float>(isReturning ? 1.0 - (plays - loop) : plays - loop);
}

void TweenState::SeekParts(float time, Callbacks callbacks) {
    // Going back, later parts undo their work before earlier ones, which may move the same value.
    const bool isReturning = time < std::exchange(partsTime, time);
    for (std::size_t step = 0; step < parts.size() && isLive(); ++step) {
        // A copy, because a callback may insert parts and so move the vector's contents.
        const Part part = parts[isReturning ? parts.size() - 1 - step : step];
        TweenState* tween = part.tween.get();
        const double partTime = double{time} - part.time + kTimeTolerance / 2.0;
        // A part that is still ahead and already at 0 is left alone: seeking it could apply its
        // start value again, over what an earlier part does to the same property.
        const bool staysAhead = tween && partTime < 0.0 && tween->position == 0.0 && !tween->isComplete;
        if (tween && tween->isLive() && !staysAhead) tween->Seek(partTime, callbacks);
    }
}

Global<std::vector<std::unique_ptr<TweenState>>> states;

/// Visits the tweens that are there when it begins.
template <class Visit>
void ForEachTween(Visit visit) {
    // By index and with a fixed count, since a visit may add tweens and reallocate the vector; the
    // new ones wait for the next pass.
    for (std::size_t index = 0, count = states->size(); index < count; ++index) {
        if (TweenState& tween = *(*states)[index]; tween.isLive()) visit(tween);
    }
}

template <TweenPhase kPhase>
void Step() {
    ForEachTween([](TweenState& tween) {
        const float seconds = tween.isUnscaled ? Clock::unscaledDeltaTime() : Clock::deltaTime();
        if (tween.phase == kPhase && !tween.sequence && tween.isPlaying()) tween.Advance(seconds);
    });
    std::erase_if(*states, [](const auto& tween) { return !tween->isLive(); });
}

const FrameSystem normalSystem(Phase::Tweens, Step<TweenPhase::Normal>);
const FrameSystem lateSystem(Phase::Effects, Step<TweenPhase::Late>);

TweenState* Live(Handle handle) {
    auto* tween = static_cast<TweenState*>(handle.tracked());
    return tween && tween->isLive() ? tween : nullptr;
}

template <class Change>
Tween With(Handle handle, Change change) {
    if (TweenState* tween = Live(handle)) change(*tween);
    return Tween(handle);
}

class Shake final : public TweenMotion {
public:
    Shake(Node& node, int jolts, float strength, float randomness) : _node(node), _offsets(jolts + 1) {
        Random& random = Random::cosmetic();
        float angle = random.Range(0.0f, 360.0f);
        for (int jolt = 1; jolt < jolts; ++jolt) {
            angle += 180.0f + random.Range(-randomness, randomness);
            // With 5 jolts, the four offsets between the ends fade as 1, 0.75, 0.5 and 0.25.
            const float fade = 1.0f - static_cast<float>(jolt - 1) / static_cast<float>(jolts - 1);
            _offsets[jolt] =
                FromEuler(0.0f, random.Range(-randomness, randomness) / 2.0f, angle) * kRight * strength * fade;
        }
    }

    float Begin() override {
        // Read here and not in the constructor, so that a delayed shake starts from where the node
        // is by then.
        _origin = _node.localPosition();
        return 0.0f;
    }

    void Apply(float progress) override {
        // With 5 jolts, progress 0.5 gives 2.5, halfway between offsets 2 and 3. At progress 1 the
        // limit on `jolt` keeps the pair in range, and the last offset returns the node to its
        // origin. The clamp is for eases that overshoot.
        const float along = Clamp01(progress) * static_cast<float>(_offsets.size() - 1);
        const std::size_t jolt = std::min(static_cast<std::size_t>(along), _offsets.size() - 2);
        _node.setLocalPosition(_origin + Lerp(_offsets[jolt], _offsets[jolt + 1], along - static_cast<float>(jolt)));
    }

private:
    Node& _node;
    Vec3 _origin;
    std::vector<Vec3> _offsets;  ///< The first and the last are zero.
};

template <class T>
Tween NodeTween(Node& node, T (Node::*get)() const, void (Node::*set)(T), T end, float duration) {
    // The bound calls hold a bare node pointer. The node is also the target, so the tween ends
    // with it.
    return tweens::To(node, std::bind_front(get, &node), std::bind_front(set, &node), end, duration);
}

}  // namespace

Tween Tween::SetEase(Ease ease) const {
    return With(_state, [&](TweenState& tween) { tween.ease = ease; });
}

Tween Tween::SetDelay(float seconds) const {
    return With(_state, [&](TweenState& tween) { tween.delay = std::max(seconds, 0.0f); });
}

Tween Tween::SetLoops(int count, LoopType type) const {
    return With(_state, [&](TweenState& tween) {
        tween.loops = count == 0 ? 1 : count;
        tween.loopType = type;
    });
}

Tween Tween::SetUnscaled(bool isUnscaled) const {
    return With(_state, [&](TweenState& tween) { tween.isUnscaled = isUnscaled; });
}

Tween Tween::SetPhase(TweenPhase phase) const {
    return With(_state, [&](TweenState& tween) { tween.phase = phase; });
}

// Takes effect only if set before the tween begins, since `Begin` does the conversion.
Tween Tween::SetSpeedBased() const {
    return With(_state, [](TweenState& tween) { tween.isSpeedBased = true; });
}

Tween Tween::KeepWhenDone() const {
    return With(_state, [](TweenState& tween) { tween.isKept = true; });
}

Tween Tween::OnComplete(std::function<void()> action) const {
    return With(_state, [&](TweenState& tween) { tween.onComplete = std::move(action); });
}

Tween Tween::Append(Tween part) const {
    return With(_state, [&](TweenState& sequence) { Insert(sequence.duration, part); });
}

Tween Tween::Insert(float time, Tween part) const {
    return With(_state, [&](TweenState& sequence) {
        TweenState* tween = Live(part._state);
        if (!tween) return;
        if (sequence.motion || tween->isEndless()) throw std::logic_error("Only a sequence has parts, and they end");
        tween->sequence = _state;
        // Kept when done, because the sequence may loop or run back through it.
        tween->isKept = true;
        // Keeps the parts sorted by start, and equal starts in the order of insertion.
        const auto place = std::ranges::upper_bound(sequence.parts, time, {}, &TweenState::Part::time);
        sequence.parts.insert(place, {time, tween});
        // The part's delay and loops are read now, so set them before inserting: at 1 s, a part
        // with a delay of 0.5 s and two loops of 1 s ends at 3.5 s.
        sequence.duration = std::max(sequence.duration, time + static_cast<float>(tween->end()));
    });
}

Tween Tween::AppendInterval(float seconds) const {
    return With(_state, [&](TweenState& sequence) { sequence.duration += seconds; });
}

bool Tween::isActive() const { return Live(_state) != nullptr; }

bool Tween::isPlaying() const { return isActive() && Live(_state)->isPlaying(); }

void Tween::Play() const {
    With(_state, [](TweenState& tween) { tween.isPaused = false; });
}

void Tween::PlayForward() const {
    With(_state, [](TweenState& tween) { tween.isBackwards = false; }).Play();
}

void Tween::PlayBackwards() const {
    With(_state, [](TweenState& tween) { tween.isBackwards = true; }).Play();
}

void Tween::Pause() const {
    With(_state, [](TweenState& tween) { tween.isPaused = true; });
}

void Tween::Rewind() const {
    Pause();
    With(_state, [](TweenState& tween) { tween.Seek(-kInfinity, Callbacks::Skip); });
}

void Tween::Restart() const {
    Rewind();
    PlayForward();
}

void Tween::Kill() const {
    With(_state, [](TweenState& tween) { tween.Kill(); });
}

void Tween::Complete() const {
    With(_state, [](TweenState& tween) {
        // Endless tweens stay as they are. Others jump to their end, beginning first if they had
        // not, and die there unless they are kept.
        if (!tween.isEndless()) tween.Seek(kInfinity, Callbacks::Skip);
    });
}

Wait Tween::Completion() const {
    // A kept tween stays live after its end, so completion is tested separately.
    return Until([state = _state] { return !Live(state) || Live(state)->isComplete; });
}

Tween tweens::Start(const Tracked& target, float duration, std::unique_ptr<TweenMotion> motion) {
    TweenState& tween = *states->emplace_back(std::make_unique<TweenState>());
    tween.target = Handle(&target);
    tween.duration = std::max(duration, 0.0f);
    tween.motion = std::move(motion);
    return Tween(Handle(&tween));
}

Tween tweens::Move(Node& node, Vec3 position, float duration) {
    return NodeTween(node, &Node::position, &Node::setPosition, position, duration);
}

Tween tweens::LocalMove(Node& node, Vec3 position, float duration) {
    return NodeTween(node, &Node::localPosition, &Node::setLocalPosition, position, duration);
}

Tween tweens::LocalRotate(Node& node, Quat rotation, float duration) {
    return NodeTween(node, &Node::localRotation, &Node::setLocalRotation, rotation, duration);
}

Tween tweens::Scale(Node& node, Vec3 scale, float duration) {
    return NodeTween(node, &Node::localScale, &Node::setLocalScale, scale, duration);
}

Tween tweens::ShakePosition(Node& node, float duration, float strength, int vibrato, float randomness) {
    // A duration of 0.5 s with a vibrato of 10 makes 5 jolts. The minimum of 2 leaves one offset
    // between the two zero ends.
    const int jolts = std::max(TruncateToInt(duration * static_cast<float>(vibrato)), 2);
    return Start(node, duration, std::make_unique<Shake>(node, jolts, strength, randomness)).SetEase(Ease::Linear);
}

// Linear, so that the parts run at their own pace. The duration grows as parts and intervals are
// added.
Tween tweens::Sequence(const Tracked& target) { return Start(target, 0.0f, nullptr).SetEase(Ease::Linear); }

void tweens::KillAll(const Tracked& target) {
    ForEachTween([&](TweenState& tween) {
        if (tween.target.tracked() == &target) tween.Kill();
    });
}

void tweens::CompleteAll(const Tracked& target) {
    ForEachTween([&](TweenState& tween) {
        if (tween.target.tracked() == &target) Tween(Handle(&tween)).Complete();
    });
}

Quat tweens::detail::Between(const Quat& from, const Quat& to, float t) {
    // Ends on exactly the given rotation, without rounding.
    return t == 1.0f ? to : glm::normalize(glm::slerp(from, to, t));
}

}  // namespace engine
