#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/maths.h"

namespace engine {

class Animator;

/// The name of a state or parameter, given as text or as its `NameHash`.
struct AnimationName {
    std::int32_t hash = 0;

    constexpr AnimationName(std::int32_t hash) : hash(hash) {}
    constexpr AnimationName(std::string_view name) : hash(NameHash(name)) {}
    constexpr AnimationName(const char* name) : hash(NameHash(name)) {}
    AnimationName(const std::string& name) : hash(NameHash(name)) {}
};

/// Where one layer of an animator stands. All zero for a layer that is missing or has not started.
struct AnimatorStateInfo {
    int layer = 0;
    std::int32_t nameHash = 0;
    std::int32_t tagHash = 0;     ///< 0 without a tag.
    std::optional<int> id;        ///< The value of the layer's selector that leads here.
    float normalizedTime = 0.0f;  ///< Plays of the clip so far: it grows past 1, looping or not.
    float length = 0.0f;          ///< Seconds for one play.

    bool IsName(AnimationName name) const { return nameHash == name.hash; }
    bool IsTag(AnimationName tag) const { return tagHash == tag.hash; }
};

/// Code that runs with a state of a graph. Each animator has its own copy, made from the registered fields; a subclass
/// needs `ENGINE_TYPE(Subclass, engine::StateBehaviour)`.
class StateBehaviour {
public:
    virtual ~StateBehaviour() = default;

    virtual void OnStateEnter(Animator&, const AnimatorStateInfo&) {}
    /// In every animation step while the state is current, the first too, after the step's keyframe events.
    virtual void OnStateUpdate(Animator&, const AnimatorStateInfo&) {}
    /// Before the next state is entered, and when the animator's node is deactivated.
    virtual void OnStateExit(Animator&, const AnimatorStateInfo&) {}
};

}  // namespace engine
