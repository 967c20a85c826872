#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/animation/animated_property.h"
#include "engine/animation/ease.h"
#include "engine/core/ordered_map.h"
#include "engine/scene/asset.h"

namespace engine {

/// A call that a clip makes each time playback crosses a moment. It goes to the components of one node that have
/// registered a method of that name, taking nothing, the event, a text, an int, a flag (the int is not 0) or a float.
struct AnimationEvent {
    float time = 0.0f;  ///< Seconds into the clip.
    std::string call;
    std::string stringParameter;
    int intParameter = 0;
    float floatParameter = 0.0f;
    std::string target;  ///< A node's name, as for a track; the animator's own node when empty.
};

/// The keys of one property. In data: a constant, or a list of [time, value] and [time, value, ease].
struct AnimationTrack {
    struct Key {
        float time = 0.0f;
        AnimatedValue value;
        /// How the value arrives here. Without one it flows through the keys, and never overshoots them.
        std::optional<Ease> ease;
        Vec4 slope;  ///< Worked out by the clip.
    };

    std::vector<Key> keys;  ///< In order of time; never empty.
    float period = 0.0f;    ///< Above 0 when it loops: then the last key leads on to the first.
    float delay = 0.0f;

    Vec4 Evaluate(float time) const;
};

/// Keyframes on the nodes below whatever plays it. docs/content.md has the format.
class AnimationClip : public Asset {
public:
    using NodeTracks = OrderedMap<std::string, AnimationTrack>;

    float length = 0.0f;  ///< Seconds; that of the last key or event when the data gives none.
    bool loop = false;
    /// By node name (at any depth; "." is the player's own node, and "Name?" may be missing), then by property.
    OrderedMap<std::string, NodeTracks> tracks;
    /// Nodes that move as the mirror image of another, `mirrorDelay` of the length later.
    OrderedMap<std::string, std::string> mirror;
    float mirrorDelay = 0.0f;
    std::vector<AnimationEvent> events;  ///< In order of time.

    /// The moment of the clip after that many plays: wrapped if it loops, else held at the end.
    float TimeAt(double normalizedTime) const;

private:
    ENGINE_FRIEND(AnimationClip);
    void Prepare();
    void AddMirrorImages();
};

}  // namespace engine
