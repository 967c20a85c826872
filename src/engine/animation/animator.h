#pragma once

#include <functional>
#include <memory>
#include <optional>

#include "engine/animation/animation_driver.h"
#include "engine/animation/state_behaviour.h"

namespace engine {

class AnimationClip;
class AnimationGraph;

/// Runs an animation graph on the nodes below it, on the server too.
///
/// Parameter writes and `Play` take effect at the next animation step, where the newest request wins. A state is
/// current from the moment its cross-fade begins; the one that fades out fires no more events. Deactivating the node
/// restarts the graph, parameters included; disabling the component only holds it.
class Animator : public AnimationDriver {
public:
    static constexpr int kAnyLayer = -1;

    Ref<AnimationGraph> graph;  ///< Read at first use.
    float speed = 1.0f;
    /// When set, no bone is posed while it answers false. States, events and fields go on.
    std::function<bool()> isOnScreen;

    Animator();
    ~Animator() override;

    /// A parameter that the graph lacks reads as 0, and ignores writes.
    int GetInteger(AnimationName parameter);
    float GetFloat(AnimationName parameter);
    void SetInteger(AnimationName parameter, int value);
    void SetFloat(AnimationName parameter, float value);
    /// It stays set until a transition uses it.
    void SetTrigger(AnimationName trigger) { SetFloat(trigger, 1.0f); }
    void ResetTrigger(AnimationName trigger) { SetFloat(trigger, 0.0f); }

    /// These start the state from its beginning, even if it is current. An unknown state logs a warning.
    void Play(AnimationName state, int layer = kAnyLayer) { CrossFadeInSeconds(state, 0.0f, layer); }
    /// Without a duration, over the state's own fade.
    void CrossFadeInSeconds(AnimationName state, std::optional<float> seconds, int layer = kAnyLayer);
    /// Over a fraction of the state's length.
    void CrossFade(AnimationName state, float normalizedDuration, int layer = kAnyLayer);

    AnimatorStateInfo CurrentState(int layer = 0) const;

    /// For code that reads or overrides a bone: has it posed afresh in every step, headless too. A bone needs this only
    /// if no clip moves it, or if there is nothing on and below it but things to draw.
    void KeepPosed(Node& bone);

    /// Lays one moment of a clip over the graph's pose, until it is called with a weight of 0.
    void Overlay(const AnimationClip& clip, float time, float weight);

    void OnDisable() override;

private:
    class Run;

    void Advance(float seconds) override;
    /// Null without a graph.
    Run* run();

    std::unique_ptr<Run> _run;
};

}  // namespace engine
