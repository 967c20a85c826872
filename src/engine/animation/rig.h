#pragma once

#include <deque>
#include <span>
#include <string>
#include <vector>

#include "engine/animation/animation_clip.h"

namespace engine {

/// The properties below one node that clips move, each with the value that it had at rest. Names are looked up once,
/// when a clip is bound; a name that leads nowhere is logged as an error then.
class Rig {
public:
    /// A value for each channel.
    using Pose = std::vector<Vec4>;

    struct BoundClip {
        struct Track {
            const AnimationTrack* keys;
            std::size_t channel;
        };
        struct Call {
            const AnimationEvent* event;
            Handle receiver;
            const Method* method;
        };

        const AnimationClip* clip;
        std::span<const std::string> mask;
        std::vector<Track> tracks;
        std::vector<Call> calls;
    };

    /// Playback from one normalised time to a later one. It takes in its end, and its start only where a play begins.
    struct Stretch {
        double from;
        double to;
        bool includesStart;
    };

    /// Off while nobody can see the bones. Fields are always written.
    bool posesBones = true;

    explicit Rig(Node& root) : _root(root) {}

    /// With a mask, only the tracks of those nodes and of what is below them.
    const BoundClip& Bind(const AnimationClip& clip, std::span<const std::string> mask = {});
    void KeepPosed(Node& bone);

    /// False while `Write` would set nothing, whatever the pose.
    bool posesAnything() const { return _fieldCount > 0 || (_readCount > 0 && posesBones); }

    void ResetToRest(Pose& pose) const;
    /// Overwrites the channels that the clip moves.
    void Sample(const BoundClip& clip, float time, Pose& pose) const;
    void MixInto(Pose& pose, const Pose& other, float weight) const;
    void Write(const Pose& pose);
    /// Writes one clip's channels, and leaves all others alone.
    void Show(const BoundClip& clip, float time) const;

    /// Once for each crossing, in order, until a receiver has changed `epoch`.
    static void FireEvents(const BoundClip& clip, Stretch stretch, const int& epoch);

private:
    struct Channel {
        AnimatedProperty property;
        Vec4 rest;
        Vec4 written;
        bool isRead;

        bool isField() const { return property.kind() == AnimatedProperty::Kind::Field; }
    };

    bool IsPosed(const Channel& channel) const { return channel.isField() || (channel.isRead && posesBones); }
    Node* FindNode(std::string_view name, const AnimationClip& clip) const;
    std::size_t ChannelOf(const AnimatedProperty& property);
    void BindTracks(BoundClip& bound);
    void BindEvent(BoundClip& bound, const AnimationEvent& event) const;
    void ReportMissing(const AnimationClip& clip, std::string_view what) const;

    Node& _root;
    std::vector<Channel> _channels;
    std::size_t _fieldCount = 0;  ///< Channels that are fields, and those that are bones read by the game.
    std::size_t _readCount = 0;
    std::vector<Ref<Node>> _keptPosed;
    std::deque<BoundClip> _clips;
};

}  // namespace engine
