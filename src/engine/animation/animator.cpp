/*
 * Runs an animation graph on an animator's nodes. `Animator` makes a `Run` when one is first
 * needed and passes calls on to it; plays, selectors and transitions only leave a `Request` on a
 * layer, which a step turns into a new `Playback`. A step takes the layers in order: enter what is
 * requested, move the times, fire events and tell the behaviours; at the end it poses all layers
 * from the bottom up. Behaviours and events may call back into the run, so the step compares
 * `_epoch` after them and gives up if it has changed.
 */
#include "engine/animation/animator.h"

#include <algorithm>

#include "engine/animation/animation_graph.h"
#include "engine/animation/rig.h"
#include "engine/core/log.h"
#include "engine/core/registry.h"
#include "engine/scene/node.h"

namespace engine {
namespace {

using Test = AnimationGraph::Condition::Test;

/// When cross-fades interrupt each other faster than they end, the oldest is dropped.
constexpr std::size_t kMaxPlaybacks = 4;

/// The two clips between which a state's blend parameter lies.
struct Blend {
    const Rig::BoundClip* first;
    const Rig::BoundClip* second;
    float weight;

    float length() const {
        // A missing clip counts as one second, so that a state without clips still has a length to
        // divide the time by.
        const auto lengthOf = [](const Rig::BoundClip* bound) { return bound ? bound->clip->length : 1.0f; };
        // Clips of 1 and 2 seconds at a weight of 0.25 play as one of 1.25 seconds, which keeps
        // both in step.
        return Lerp(lengthOf(first), lengthOf(second), weight);
    }
    const Rig::BoundClip* heavier() const { return weight > 0.5f ? second : first; }
};

/// A state of the graph, on this animator's nodes. What each step reads of the state's data is copied here, beside
/// the rest of the run, so that a step need not visit the graph.
struct BoundState {
    const AnimationGraph::State* data;
    std::vector<const Rig::BoundClip*> clips;  ///< One for each blend point; null for none.
    std::vector<std::shared_ptr<StateBehaviour>> behaviours;
    AnimatorStateInfo info;  ///< Without the time and the length.
    float speed;
    int speedIndex;
    bool hasTransitions;
    /// When no parameter blends the state's clips.
    struct Fixed {
        Blend blend;
        float length;
    };
    // Worked out once by the constructor; unset when a parameter blends the clips, as `BlendOf`
    // then has to look at its value each time.
    std::optional<Fixed> fixed;
};

/// One run through a state.
struct Playback {
    int state;
    float fadeSeconds;
    float elapsed = 0.0f;
    double normalizedTime = 0.0;

    // Half way through, at 0.1 of 0.2 seconds, the eased weight is 0.5. A fade of zero seconds
    // goes straight to 1, with no division by it.
    float weight() const { return elapsed < fadeSeconds ? Eased(Ease::InOutQuad, elapsed / fadeSeconds) : 1.0f; }
};

struct Request {
    int state;
    float fadeSeconds;
};

struct LayerRun {
    const AnimationGraph::Layer* data;
    int index;
    std::vector<BoundState> states;
    std::vector<Playback> playbacks;  ///< The last is the current state, and the others are fading out.
    std::optional<Request> request;
    bool isInState = false;  ///< Between the current state's enter and exit.
    bool hasAnyStateTransitions = false;

    int currentState() const { return playbacks.empty() ? -1 : playbacks.back().state; }
    Request RequestFor(int state, std::optional<float> fade = {}) const {
        // The argument of `value_or` is evaluated in any case, so the state's own fade must be
        // there; `AnimationGraph::PrepareState` sees to it.
        return {state, fade.value_or(*data->StateAt(state).fade)};
    }
};

}  // namespace

/// All that an animator knows at run time. Any behaviour or event may deactivate the node, which restarts the run from
/// inside its own step: `_epoch` tells the step so.
class Animator::Run {
public:
    Run(Animator& animator, const AnimationGraph& graph);

    Rig rig;

    float Get(AnimationName parameter) const;
    void Set(AnimationName parameter, float value);
    /// A fade that `isNormalized` is a fraction of the state's length.
    void Go(AnimationName state, int layerIndex, std::optional<float> fade, bool isNormalized);
    AnimatorStateInfo Describe(int layerIndex) const;
    void Overlay(const AnimationClip& clip, float time, float weight) { _overlay = {&rig.Bind(clip), time, weight}; }

    void Step(float seconds);
    void Restart();

private:
    using Hook = void (StateBehaviour::*)(Animator&, const AnimatorStateInfo&);

    void Select(LayerRun& layer, int id);
    bool IsDue(const AnimationGraph::Transition& transition, double normalizedTime) const;
    void FollowTransitions(LayerRun& layer);
    void StepLayer(LayerRun& layer, float seconds);
    void Leave(LayerRun& layer);
    void Notify(const LayerRun& layer, Hook hook);
    void AdvancePlaybacks(LayerRun& layer, float seconds);
    Blend BlendOf(const BoundState& state) const;
    float LengthOf(const BoundState& state) const {
        return state.fixed ? state.fixed->length : BlendOf(state).length();
    }
    void Sample(const LayerRun& layer, const Playback& playback, Rig::Pose& pose);
    void Pose();

    Animator& _animator;
    const AnimationGraph& _graph;
    std::vector<float> _parameters;
    std::vector<LayerRun> _layers;
    int _epoch = 0;

    struct {
        const Rig::BoundClip* clip = nullptr;
        float time = 0.0f;
        float weight = 0.0f;
    } _overlay;

    // Kept between steps, so that posing allocates nothing.
    Rig::Pose _pose;
    Rig::Pose _below;
    Rig::Pose _incoming;
    Rig::Pose _secondClip;
};

Animator::Run::Run(Animator& animator, const AnimationGraph& graph)
    : rig(animator.node()), _animator(animator), _graph(graph) {
    for (const auto& [layerName, data] : graph.layers) {
        // Layers and states are added in the graph's order, so that its indices fit `_layers` and
        // `states` too.
        LayerRun& layer = _layers.emplace_back(&data, static_cast<int>(_layers.size()));
        layer.playbacks.reserve(kMaxPlaybacks);
        layer.hasAnyStateTransitions = !data.transitions.empty();
        for (const auto& [stateName, state] : data.states) {
            BoundState& bound = layer.states.emplace_back(BoundState{
                .data = &state,
                .info = {.layer = layer.index, .nameHash = state.nameHash, .tagHash = state.tagHash, .id = state.id},
                .speed = state.speed,
                .speedIndex = state.speedIndex,
                .hasTransitions = !state.transitions.empty()});
            for (const auto& [at, clip] : state.clips)
                bound.clips.push_back(clip ? &rig.Bind(*clip, data.mask) : nullptr);
            // Cloned, so that animators sharing a graph do not share what a behaviour keeps in its
            // members.
            for (const auto& behaviour : state.behaviours) bound.behaviours.push_back(Clone(behaviour));
            // Without a blend parameter `BlendOf` reads no parameter, which matters here:
            // `_parameters` is empty until `Restart` below fills it.
            if (state.blendIndex < 0) {
                const Blend blend = BlendOf(bound);
                bound.fixed = BoundState::Fixed{blend, blend.length()};
            }
        }
    }
    Restart();
}

void Animator::Run::Restart() {
    // Comes first, so that a step or notification under way sees the change and stops.
    ++_epoch;
    // All layers are left while their playbacks and parameters still stand, because `OnStateExit`
    // gets a description made from them. Parameters and requests that the behaviours set here are
    // wiped by the lines after.
    for (LayerRun& layer : _layers) Leave(layer);
    for (LayerRun& layer : _layers) {
        layer.playbacks.clear();
        layer.request.reset();
    }
    _parameters.clear();
    for (const AnimationGraph::Parameter& parameter : _graph.allParameters()) _parameters.push_back(parameter.initial);
}

float Animator::Run::Get(AnimationName parameter) const {
    const int index = _graph.IndexOfParameter(parameter);
    return index < 0 ? 0.0f : _parameters[index];
}

void Animator::Run::Set(AnimationName parameter, float value) {
    const int index = _graph.IndexOfParameter(parameter);
    // `exchange` stores the new value and gives the old one to compare, so setting the same value
    // again has no effect: a selector at 3 that is set to 3 does not start its state over.
    if (index < 0 || !std::isfinite(value) || std::exchange(_parameters[index], value) == value) return;
    for (LayerRun& layer : _layers) {
        if (layer.data->selectorIndex == index) Select(layer, RoundToInt(value));
    }
}

void Animator::Run::Select(LayerRun& layer, int id) {
    const int state = layer.data->IndexOfId(id);
    // The current state starts over only if something else was asked for in between.
    const int headingFor = layer.request ? layer.request->state : layer.currentState();
    // An unknown id asks for the first state. It has a test of its own because `headingFor` is
    // also -1 before the first step.
    if (state < 0 || state != headingFor) layer.request = layer.RequestFor(std::max(state, 0));
}

void Animator::Run::Go(AnimationName state, int layerIndex, std::optional<float> fade, bool isNormalized) {
    for (LayerRun& layer : _layers) {
        const int index = layer.data->IndexOfName(state);
        // With `kAnyLayer` the first layer that has the state takes the request, and later ones
        // are left alone.
        if (index < 0 || (layerIndex != kAnyLayer && layerIndex != layer.index)) continue;
        layer.request = layer.RequestFor(index, fade);
        // 0.25 of a state that lasts 2 seconds becomes a fade of 0.5 seconds.
        if (isNormalized) layer.request->fadeSeconds *= LengthOf(layer.states[index]);
        return;
    }
    log::Warning("The animator of {} has no state of that name in \"{}\"", _animator.node().path(), _graph.path());
}

AnimatorStateInfo Animator::Run::Describe(int layerIndex) const {
    if (layerIndex < 0 || layerIndex >= std::ssize(_layers) || _layers[layerIndex].playbacks.empty()) return {};
    const LayerRun& layer = _layers[layerIndex];
    const BoundState& state = layer.states[layer.currentState()];
    AnimatorStateInfo info = state.info;
    info.normalizedTime = static_cast<float>(layer.playbacks.back().normalizedTime);
    info.length = LengthOf(state);
    return info;
}

void Animator::Run::Step(float seconds) {
    const int epoch = _epoch;
    for (LayerRun& layer : _layers) {
        StepLayer(layer, seconds);
        if (_epoch != epoch) return;
    }
    // By now each layer has at least one playback, which `Pose` counts on.
    Pose();
}

void Animator::Run::StepLayer(LayerRun& layer, float seconds) {
    const int epoch = _epoch;
    if (!layer.request) FollowTransitions(layer);
    const bool isEntering = layer.request.has_value();
    if (isEntering) {
        Leave(layer);  // Its behaviours may ask for yet another state, and then that is the one to enter.
        if (_epoch != epoch) return;
        if (layer.playbacks.size() == kMaxPlaybacks) layer.playbacks.erase(layer.playbacks.begin());
        layer.playbacks.push_back({layer.request->state, layer.request->fadeSeconds});
        // Cleared before `OnStateEnter`, so that a state asked for there is kept for the next
        // step.
        layer.request.reset();
        layer.isInState = true;
        Notify(layer, &StateBehaviour::OnStateEnter);
        if (_epoch != epoch) return;
    }

    // Read ahead of `AdvancePlaybacks`, which drops only playbacks in front of the last, so both
    // times belong to the same run.
    const double before = layer.playbacks.back().normalizedTime;
    AdvancePlaybacks(layer, seconds);
    // Only the heavier clip of the current state fires events, so that two blended clips do not
    // both fire theirs.
    if (const Rig::BoundClip* clip = BlendOf(layer.states[layer.currentState()]).heavier()) {
        Rig::FireEvents(*clip, {before, layer.playbacks.back().normalizedTime, isEntering}, _epoch);
    }
    if (_epoch == epoch) Notify(layer, &StateBehaviour::OnStateUpdate);
}

bool Animator::Run::IsDue(const AnimationGraph::Transition& transition, double normalizedTime) const {
    const auto holds = [this](const AnimationGraph::Condition& condition) {
        const float value = _parameters[condition.parameterIndex];
        switch (condition.test) {
            case Test::Less: return value < condition.value;
            case Test::Greater: return value > condition.value;
            case Test::Equal: return value == condition.value;
            // `Trigger` ends up here as well: its `value` is left at 0, so it holds once the
            // parameter is anything but 0.
            default: return value != condition.value;
        }
    };
    return normalizedTime >= transition.exitTime.value_or(0.0f) && std::ranges::all_of(transition.when, holds);
}

void Animator::Run::FollowTransitions(LayerRun& layer) {
    if (layer.playbacks.empty()) {
        layer.request = layer.RequestFor(0);
        return;
    }
    const Playback& current = layer.playbacks.back();
    // The first due transition wins, since the request it leaves holds off those after it. Only
    // the transition taken uses up its triggers.
    const auto follow = [&](const AnimationGraph::Transition& transition) {
        if (layer.request || !IsDue(transition, current.normalizedTime)) return;
        layer.request = layer.RequestFor(transition.destination, transition.fade);
        for (const AnimationGraph::Condition& condition : transition.when) {
            if (condition.test == Test::Trigger) _parameters[condition.parameterIndex] = 0.0f;
        }
    };
    if (layer.hasAnyStateTransitions) {
        for (const AnimationGraph::Transition& transition : layer.data->transitions) {
            if (transition.destination != current.state) follow(transition);
        }
    }
    const BoundState& state = layer.states[current.state];
    if (state.hasTransitions) std::ranges::for_each(state.data->transitions, follow);
}

void Animator::Run::Leave(LayerRun& layer) {
    // The flag is cleared before the call, so that a restart from inside `OnStateExit` does not
    // send it twice.
    if (std::exchange(layer.isInState, false)) Notify(layer, &StateBehaviour::OnStateExit);
}

void Animator::Run::Notify(const LayerRun& layer, Hook hook) {
    const auto& behaviours = layer.states[layer.currentState()].behaviours;
    if (behaviours.empty()) return;
    const int epoch = _epoch;
    const AnimatorStateInfo info = Describe(layer.index);
    for (const auto& behaviour : behaviours) {
        if (_epoch == epoch) (*behaviour.*hook)(_animator, info);
    }
}

void Animator::Run::AdvancePlaybacks(LayerRun& layer, float seconds) {
    for (Playback& playback : layer.playbacks) {
        const BoundState& state = layer.states[playback.state];
        const float speed = state.speed * (state.speedIndex < 0 ? 1.0f : _parameters[state.speedIndex]);
        // A step of 0.1 seconds at speed 2 moves a state of 4 seconds by 0.05. A negative state
        // speed counts as 0, which holds the state still.
        playback.normalizedTime += double{seconds} * std::max(speed, 0.0f) / LengthOf(state);
        playback.elapsed += seconds;
    }
    const auto isFullyIn = [](const Playback& playback) { return playback.elapsed >= playback.fadeSeconds; };
    const auto covering = std::find_if(layer.playbacks.rbegin(), layer.playbacks.rend(), isFullyIn);
    // Searched from the newest: of A, B and C with B fully in, A is hidden and goes, while B stays
    // beneath C. `base()` points one past the element found, hence the - 1.
    if (covering != layer.playbacks.rend()) layer.playbacks.erase(layer.playbacks.begin(), covering.base() - 1);
}

Blend Animator::Run::BlendOf(const BoundState& state) const {
    if (state.fixed) return state.fixed->blend;
    const std::vector<AnimationGraph::BlendPoint>& points = state.data->clips;
    const float value = state.data->blendIndex < 0 ? 0.0f : _parameters[state.data->blendIndex];
    // With points at 0, 2 and 5, a value of 3 lies between the second and the third, at a weight
    // of 1/3. At or past the last point, both clips are the last one.
    std::size_t first = 0;
    while (first + 1 < points.size() && value >= points[first + 1].at) ++first;
    const std::size_t second = std::min(first + 1, points.size() - 1);
    return {state.clips[first], state.clips[second], InverseLerp(points[first].at, points[second].at, value)};
}

void Animator::Run::Sample(const LayerRun& layer, const Playback& playback, Rig::Pose& pose) {
    const auto sample = [&](const Rig::BoundClip* bound, Rig::Pose& into) {
        if (bound) rig.Sample(*bound, bound->clip->TimeAt(playback.normalizedTime), into);
    };
    const Blend blend = BlendOf(layer.states[playback.state]);
    // The copy has to be taken before the first clip changes `pose`, since both clips start from
    // what lies below.
    if (blend.weight > 0.0f) sample(blend.second, _secondClip = pose);
    sample(blend.first, pose);
    if (blend.weight > 0.0f) rig.MixInto(pose, _secondClip, blend.weight);
}

void Animator::Run::Pose() {
    // Without an `isOnScreen` to ask, the animator counts as seen.
    rig.posesBones = !_animator.isOnScreen || _animator.isOnScreen();
    if (!rig.posesAnything()) return;  // As on a server, where no clip moves anything that the game reads.
    rig.ResetToRest(_pose);
    for (const LayerRun& layer : _layers) {
        _below = _pose;
        // The oldest goes in at full weight, whatever its own fade. The others start from `_below`
        // and not from `_pose`, so that a state without a clip fades to the layers beneath instead
        // of keeping the state before it.
        Sample(layer, layer.playbacks.front(), _pose);
        for (const Playback& playback : std::span(layer.playbacks).subspan(1)) {
            Sample(layer, playback, _incoming = _below);
            rig.MixInto(_pose, _incoming, playback.weight());
        }
    }
    // The initial weight of 0 keeps the null clip from being read. An overlay stays until the next
    // call changes it.
    if (_overlay.weight > 0.0f) {
        rig.Sample(*_overlay.clip, _overlay.time, _incoming = _pose);
        rig.MixInto(_pose, _incoming, _overlay.weight);
    }
    rig.Write(_pose);
}

ENGINE_TYPE(Animator, AnimationDriver) {
    type.Field("graph", &Animator::graph);
    type.Field("speed", &Animator::speed);
    type.Method("Play", [](Animator& animator, const std::string& state) { animator.Play(state); });
    type.Method("CrossFade",
                [](Animator& animator, const std::string& state) { animator.CrossFadeInSeconds(state, {}); });
    type.Method("SetTrigger", [](Animator& animator, const std::string& trigger) { animator.SetTrigger(trigger); });
}

Animator::Animator() = default;
Animator::~Animator() = default;

Animator::Run* Animator::run() {
    // The setters come through here too, so values set before the first step are kept. The graph
    // is looked at only while there is no run.
    if (!_run && graph) _run = std::make_unique<Run>(*this, *graph);
    return _run.get();
}

int Animator::GetInteger(AnimationName parameter) { return RoundToInt(GetFloat(parameter)); }

float Animator::GetFloat(AnimationName parameter) { return run() ? _run->Get(parameter) : 0.0f; }

void Animator::SetInteger(AnimationName parameter, int value) { SetFloat(parameter, static_cast<float>(value)); }

void Animator::SetFloat(AnimationName parameter, float value) {
    if (run()) _run->Set(parameter, value);
}

void Animator::CrossFadeInSeconds(AnimationName state, std::optional<float> seconds, int layer) {
    if (run()) _run->Go(state, layer, seconds, false);
}

void Animator::CrossFade(AnimationName state, float normalizedDuration, int layer) {
    if (run()) _run->Go(state, layer, normalizedDuration, true);
}

// Makes no run, unlike the calls above; without one the description is empty.
AnimatorStateInfo Animator::CurrentState(int layer) const { return _run ? _run->Describe(layer) : AnimatorStateInfo{}; }

void Animator::KeepPosed(Node& bone) {
    if (run()) _run->rig.KeepPosed(bone);
}

void Animator::Overlay(const AnimationClip& clip, float time, float weight) {
    if (run()) _run->Overlay(clip, time, Clamp01(weight));
}

void Animator::Advance(float seconds) {
    // This speed scales the fades as well, while a state's own speed moves only its normalised
    // time.
    if (run()) _run->Step(seconds * speed);
}

void Animator::OnDisable() {
    AnimationDriver::OnDisable();
    // Switching off the component alone keeps the state, to go on from there; an inactive node
    // makes it start anew.
    if (_run && !node().activeInHierarchy()) _run->Restart();
}

}  // namespace engine
