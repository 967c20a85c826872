#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/animation/state_behaviour.h"
#include "engine/core/ordered_map.h"
#include "engine/scene/asset.h"

namespace engine {

class AnimationClip;

/// States, and the ways between them, for an `Animator` to run. docs/content.md has the format. The members below a
/// blank line in each record are worked out on loading; indices are -1 for none.
class AnimationGraph : public Asset {
public:
    /// In data: "speed > 0.1" (with <, >, == or !=), or the name of a trigger.
    struct Condition {
        enum class Test { Trigger, Less, Greater, Equal, NotEqual };

        std::string parameter;
        Test test = Test::Trigger;
        float value = 0.0f;

        int parameterIndex = -1;
    };

    struct Transition {
        std::string to;
        std::vector<Condition> when;    ///< All must hold.
        std::optional<float> exitTime;  ///< Not before this normalised time.
        std::optional<float> fade;      ///< Seconds; the destination's own by default.

        int destination = -1;
    };

    struct BlendPoint {
        float at = 0.0f;
        Ref<AnimationClip> clip;  ///< None stands for the state's `clip`.
    };

    struct State {
        std::optional<int> id;    ///< Entered when the layer's selector takes this value.
        Ref<AnimationClip> clip;  ///< Without a clip the layers below show through, and a play takes a second.
        std::string blend;        ///< The parameter that mixes `clips`, which keep in step.
        std::vector<BlendPoint> clips;
        float speed = 1.0f;
        std::string speedParameter;  ///< Multiplies the speed.
        std::optional<float> fade;   ///< Seconds to fade in; the layer's by default.
        std::string tag;
        std::vector<std::shared_ptr<StateBehaviour>> behaviours;
        std::vector<Transition> transitions;

        std::int32_t nameHash = 0;
        std::int32_t tagHash = 0;
        int blendIndex = -1;
        int speedIndex = -1;
    };

    struct Layer {
        std::string selector;           ///< An int parameter that picks the state by its id, from any state.
        std::vector<std::string> mask;  ///< The nodes that it may move, with all below them; empty for all.
        float fade = 0.1f;
        OrderedMap<std::string, State> states;  ///< It starts in the first, which also stands for unknown ids.
        std::vector<Transition> transitions;    ///< From any state but their destination.

        int selectorIndex = -1;

        const State& StateAt(int index) const { return states.begin()[index].second; }
        int IndexOfName(AnimationName name) const;
        int IndexOfId(int id) const;
    };

    struct Parameter {
        std::int32_t nameHash = 0;
        float initial = 0.0f;
    };

    OrderedMap<std::string, float> parameters;  ///< Ints and floats, with their first values. Selectors need no entry.
    std::vector<std::string> triggers;
    OrderedMap<std::string, Layer> layers;  ///< Later ones cover earlier ones.

    const Layer& LayerAt(int index) const { return layers.begin()[index].second; }
    /// Parameters, triggers and selectors.
    const std::vector<Parameter>& allParameters() const { return _allParameters; }
    int IndexOfParameter(AnimationName name) const;

private:
    ENGINE_FRIEND(AnimationGraph);
    void Prepare();
    void PrepareLayer(Layer& layer);
    void PrepareState(const Layer& layer, State& state) const;
    void PrepareTransition(const Layer& layer, Transition& transition) const;
    int Declare(const std::string& parameter, float initial);
    int Require(const std::string& parameter) const;

    std::vector<Parameter> _allParameters;
};

}  // namespace engine
