#pragma once

#include <array>
#include <optional>

#include "engine/core/enum.h"
#include "engine/net/network.h"
#include "engine/scene/component.h"

namespace engine {

enum class HitboxShape { Box, Sphere, Capsule };
ENGINE_ENUM(HitboxShape, Box, Sphere, Capsule)

/// A volume whose past places are remembered, on the server and on clients, so that `Network::RaycastAll` can test a
/// shot against what its shooter saw. It follows its node (a bone, if need be) and is no collider. While it is
/// disabled nothing hits it, and it forgets where it was.
class NetworkHitbox final : public Component {
public:
    HitboxShape shape = HitboxShape::Capsule;
    Vec3 center;          ///< Like the sizes, in its node's space.
    Vec3 size{1.0f};      ///< Of a box.
    float radius = 0.5f;  ///< Of a sphere or capsule.
    float height = 2.0f;  ///< Of a capsule: along Y, with its caps.
    Ref<Node> body;       ///< The object that a hit counts for; its own node when empty.

    /// From where it is now to where it was drawn at that server frame. Zero for a frame not recorded yet.
    Vec3 DisplacementAt(int frame) const;
    /// The enabled one on that node, if any: what a disabled one would answer is zero anyway. It is found among the
    /// few that are enabled, not among the many components of the node.
    static const NetworkHitbox* EnabledOn(const Node& node);

    void OnEnable() override;
    void OnDisable() override;

private:
    friend class Network;

    struct Pose {
        Vec3 position;
        Quat rotation = kNoRotation;
        Vec3 scale{1.0f};
    };

    /// The recorded poses that a frame lies between, and how far from the first: 0 for the first alone.
    struct Between {
        const Pose& from;
        const Pose& to;
        float t;
    };

    Pose livePose() const;
    /// Of a hitbox with a recorded pose.
    Between PosesAround(int frame) const;
    /// Where the clients drew it. They have its pose only of every `_updateSpacing`th frame, and draw it between those,
    /// so that is what a shot or a step that one of them made at another frame was aimed at.
    Pose PoseAt(int frame) const;
    const Pose& RecordedPoseAt(int frame) const;
    void Record(int frame, int updateSpacing);
    void Forget() { _firstFrame.reset(); }
    std::optional<float> Raycast(const Ray& ray, int frame) const;

    Ref<Network> _network;
    /// Twice the history, so that the frames that the oldest of it is drawn between are still there.
    static constexpr int kKeptFrames = 2 * Network::kHistoryFrames;

    std::array<Pose, kKeptFrames> _history;
    std::optional<int> _firstFrame;
    int _lastFrame = 0;
    int _updateSpacing = 1;
};

struct HitboxHit {
    NetworkHitbox* hitbox;
    Node* body;
    float distance;  ///< Along the ray; 0 when it starts inside.
};

}  // namespace engine
