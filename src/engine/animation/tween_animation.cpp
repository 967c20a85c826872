/*
 * Turns a component's settings into one lasting tween that moves a single property of a node.
 * `Prepared` builds it at creation or at the first control call, and later calls reuse the same
 * handle, so playing, rewinding and running backwards all act on one tween. The settings are read
 * when it is built; changing the ends, ease or loops afterwards has no effect on it, while the
 * delay is passed on again with each call that goes through `Prepared`.
 */
#include "engine/animation/tween_animation.h"

#include "engine/core/log.h"
#include "engine/scene/node.h"

namespace engine {
namespace {

/// Runs between two of a designer's values, so that a rotation may go more than half way round.
class PropertyMotion final : public TweenMotion {
public:
    // A missing end means no change: the resting value itself for a plain field, 1 for scale and 0
    // for the rest, since `Apply` lays the result over `_rest`.
    PropertyMotion(const AnimatedProperty& property, const TweenAnimation& settings)
        : _property(property), _rest(property.Get()) {
        const Vec4 unchanged = property.kind() == AnimatedProperty::Kind::Field   ? _rest
                               : property.kind() == AnimatedProperty::Kind::Scale ? Vec4(1.0f)
                                                                                  : Vec4(0.0f);
        _from = settings.from ? settings.from->For(settings.property) : unchanged;
        _to = settings.to ? settings.to->For(settings.property) : unchanged;
    }

    float Begin() override { return glm::distance(_from, _to); }

    void Apply(float progress) override {
        // The tween is tied to the component, not to the node that it moves, so that node may go
        // first. Starting from `_rest` each time keeps successive calls from adding up.
        if (_property.exists()) _property.Set(_property.OnTopOf(_rest, tweens::detail::Between(_from, _to, progress)));
    }

private:
    AnimatedProperty _property;
    Vec4 _rest;
    Vec4 _from;
    Vec4 _to;
};

}  // namespace

ENGINE_TYPE(TweenAnimation, Component) {
    type.Field("target", &TweenAnimation::target);
    type.Field("property", &TweenAnimation::property);
    type.Field("from", &TweenAnimation::from);
    type.Field("to", &TweenAnimation::to);
    type.Field("duration", &TweenAnimation::duration);
    type.Field("delay", &TweenAnimation::delay);
    type.Field("ease", &TweenAnimation::ease);
    type.Field("loops", &TweenAnimation::loops);
    type.Field("loopType", &TweenAnimation::loopType);
    type.Field("isUnscaled", &TweenAnimation::isUnscaled);
    type.Field("playOnEnable", &TweenAnimation::playOnEnable);
    type.Field("completedEvent", &TweenAnimation::completedEvent);
    type.Method("Play", &TweenAnimation::Play);
    type.Method("PlayForward", &TweenAnimation::PlayForward);
    type.Method("PlayBackwards", &TweenAnimation::PlayBackwards);
    type.Method("Pause", &TweenAnimation::Pause);
    type.Method("Rewind", &TweenAnimation::Rewind);
    type.Method("Restart", &TweenAnimation::Restart);
}

// A tween that was killed is built anew, with the property's value at that moment as its rest. If
// the property is not found, `_tween` stays empty, the caller's command does nothing, and the next
// call searches again.
Tween TweenAnimation::Prepared() {
    if (_tween) return _tween.SetDelay(delay);

    Node& moved = target ? *target : node();
    const std::optional<AnimatedProperty> found = AnimatedProperty::Find(moved, property);
    if (!found) {
        log::Error("TweenAnimation on {}: {} has no \"{}\" to animate", node().path(), moved.name, property);
        return {};
    }
    auto motion = std::make_unique<PropertyMotion>(*found, *this);
    PropertyMotion& start = *motion;
    _tween = tweens::Start(*this, duration, std::move(motion)).SetEase(ease).SetDelay(delay).SetLoops(loops, loopType);
    _tween.SetUnscaled(isUnscaled).KeepWhenDone().OnComplete([this] { completedEvent.Raise(); }).Pause();
    // Shows the start value at once, so that it is also seen during the delay or while nothing has
    // told the tween to play.
    start.Apply(0.0f);
    return _tween;
}

void TweenAnimation::Play() { Prepared().Play(); }
void TweenAnimation::PlayForward() { Prepared().PlayForward(); }
void TweenAnimation::PlayBackwards() { Prepared().PlayBackwards(); }
// Skips `Prepared`, as there is no point in building a tween just to pause it.
void TweenAnimation::Pause() { _tween.Pause(); }
void TweenAnimation::Rewind() { Prepared().Rewind(); }
void TweenAnimation::Restart() { Prepared().Restart(); }

void TweenAnimation::OnCreate() { Prepared(); }

void TweenAnimation::OnEnable() {
    if (playOnEnable) Restart();
}

}  // namespace engine
