#pragma once

#include <array>
#include <string_view>
#include <vector>

#include "engine/core/event.h"
#include "engine/net/properties.h"

namespace engine {

class Node;
class ReplicatedState;

enum class Receivers {
    All,
    Proxies,  ///< Not the controlling client, which works the value out itself.
};

enum class Writers {
    Owner,
    OwnerAndController,  ///< What the controller writes stays with it.
};

/// One value of a `ReplicatedState`.
class ReplicatedProperty {
public:
    /// The value has changed on this peer, whoever wrote it. It is never raised inside the write: on a client it comes
    /// when the whole update has been read, and for a local write after the next commands.
    Event<> ChangedEvent;

    ReplicatedProperty(const ReplicatedProperty&) = delete;

    std::string_view name() const { return _name; }

protected:
    ReplicatedProperty(ReplicatedState& state, std::string_view name, Receivers receivers, Writers writers);
    ~ReplicatedProperty() = default;

    /// Logs an error when this peer may not.
    bool CheckMayWrite() const;
    void MarkChanged();
    NetworkEntity* entity() const;

private:
    friend class ReplicatedState;

    /// What the other end lacks if it has the values of frame `since`. A single value goes whole.
    virtual void Write(PacketWriter& packet, int since) const = 0;
    virtual void Read(PacketReader& packet) = 0;
    /// The changes since the last call were made in this frame.
    virtual void Date(int /*frame*/) {}
    /// For a value that follows something in the scene. See the same names in `ReplicatedState`.
    virtual void Capture() {}
    virtual void Snapshot(int /*frame*/) {}
    virtual void Present(double /*frame*/) {}

    ReplicatedState& _state;
    std::string_view _name;
    Receivers _receivers;
    Writers _writers;
    int _changedFrame = 0;
    bool _isChanged = false;
};

/// A number that reads and is assigned like a plain one. A forbidden write is logged and dropped.
template <class T>
class Replicated final : public ReplicatedProperty {
public:
    Replicated(ReplicatedState& state, std::string_view name, Receivers receivers = Receivers::All,
               Writers writers = Writers::Owner)
        : ReplicatedProperty(state, name, receivers, writers) {}

    T get() const { return _value; }
    operator T() const { return _value; }

    Replicated& operator=(T value) {
        if (CheckMayWrite()) Store(value);
        return *this;
    }

private:
    void Store(T value) {
        if (value != _value) MarkChanged();
        _value = value;
    }
    void Write(PacketWriter& packet, int) const override { properties::Write(packet, _value); }
    void Read(PacketReader& packet) override {
        T value{};
        properties::Read(packet, value);
        if (packet.isOk()) Store(value);
    }

    T _value{};
};

/// A node's local position and rotation. The owner reads them from the node in each tick, after the commands. A proxy
/// has them written to its node early in each frame, interpolated to the client's server frame, never extrapolated.
///
/// Its seven numbers change one by one: a walker on flat ground keeps its height, and one that walks straight keeps its
/// rotation. So each is dated on its own, and only those that the other end lacks travel, after a mask of them.
class ReplicatedTransform final : public ReplicatedProperty {
public:
    /// A longer jump from one update to the next is shown at once.
    static constexpr float kSnapDistance = 10.0f;

    ReplicatedTransform(ReplicatedState& state, std::string_view name, Receivers receivers = Receivers::Proxies);

    /// Until this is called, the owner reads the entity's own node and a proxy moves nothing. Every frame is a tick,
    /// so there is nothing for `rendered` to smooth: below `simulated` it is left to follow its parent, and anywhere
    /// else it is given the same world pose.
    void Bind(Node& simulated, Node* rendered = nullptr);

    /// The latest that was read or received.
    Vec3 position() const { return _latest.position; }
    Quat rotation() const { return _latest.rotation; }

private:
    struct Sample {
        int frame = 0;
        Vec3 position;
        Quat rotation = kNoRotation;
    };
    static constexpr int kMaxSamples = 32;

    static constexpr int kWords = 7;  ///< Position x, y, z and rotation x, y, z, w.
    using Words = std::array<std::uint32_t, kWords>;

    void Write(PacketWriter& packet, int since) const override;
    void Read(PacketReader& packet) override;
    void Date(int frame) override;
    void Capture() override;
    void Snapshot(int frame) override;
    void Present(double frame) override;
    void MoveRendered() const;
    static Words WordsOf(Vec3 position, Quat rotation);
    /// Takes the pose as the latest, and notes which of its numbers have changed.
    void Note(Vec3 position, Quat rotation);
    /// 0 is the newest.
    const Sample& SampleOfAge(int age) const { return _samples[(_sampleCount - 1 - age) % kMaxSamples]; }

    Ref<Node> _simulated;
    Ref<Node> _rendered;
    Sample _latest;
    unsigned _undatedWords = 0;
    std::array<int, kWords> _wordFrames{};  ///< When each last changed.
    std::array<Sample, kMaxSamples> _samples;
    int _sampleCount = 0;
};

/// The values of an entity that its owner writes and the other peers mirror. Only changes travel, and the last value
/// always arrives, though not every one before it. Properties are numbered in the order of their declaration, those
/// of a base class first:
///
///     struct DoorState : ReplicatedState {
///         static constexpr int kTypeId = 24;
///         Replicated<float> angle{*this, "angle"};
///     };
class ReplicatedState {
public:
    static constexpr int kMaxProperties = 16;
    /// A frame before all changes.
    static constexpr int kNever = -1;

    ReplicatedState() = default;
    ReplicatedState(const ReplicatedState&) = delete;
    virtual ~ReplicatedState() = default;

    const std::vector<ReplicatedProperty*>& properties() const { return _properties; }
    /// Throws `NetworkException` when there is none of that name.
    ReplicatedProperty& Property(std::string_view name) const;

    /// `state.AddCallback("hp", ...)` is `state.hp.ChangedEvent.Add(...)`.
    template <class Receiver, class Handler>
    void AddCallback(std::string_view property, Receiver* receiver, Handler handler) {
        Property(property).ChangedEvent.Add(receiver, std::move(handler));
    }

    // For the layer.

    /// Reads from the scene what follows it.
    void Capture();
    /// Dates the changes made since the last call, and raises their callbacks.
    void Commit(int frame);
    /// A bit for each property that has changed after that frame and goes to such a peer.
    unsigned ChangesSince(int frame, bool forController) const;
    /// Those properties, for a peer that has the values of frame `since`.
    void Write(PacketWriter& packet, unsigned changes, int since) const;
    void Read(PacketReader& packet);
    /// The values are now the server's of that frame.
    void Snapshot(int frame);
    /// Writes to the scene what is interpolated.
    void Present(double frame);

private:
    friend class NetworkEntity;
    friend class ReplicatedProperty;
    friend class ReplicatedTransform;

    std::vector<ReplicatedProperty*> _properties;
    std::vector<ReplicatedProperty*> _followers;  ///< Those that capture: most states have one or none.
    NetworkEntity* _entity = nullptr;             ///< It owns this state.
    bool _hasChanges = false;                     ///< Some property is changed and not yet committed.
};

inline void ReplicatedProperty::MarkChanged() {
    _isChanged = true;
    _state._hasChanges = true;
}

}  // namespace engine
