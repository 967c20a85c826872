/*
 * Tracks which values of an entity's state changed in which frame, so that only those need to be
 * sent. On the writing side `Capture` takes poses from the scene, `Commit` dates what was marked
 * as changed, and `ChangesSince` selects the properties that `Write` then sends. On the receiving
 * side `Read` stores values through the same marking, so a later `Commit` dates them and raises
 * their callbacks too. `Snapshot` then records poses by server frame, and `Present` moves the node
 * between them.
 */
#include "engine/net/state.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/net/entity.h"
#include "engine/net/network_exception.h"
#include "engine/scene/node.h"

namespace engine {

// Registers its own address with the state, and its place in that list is its bit in every change
// mask. Both ends must therefore declare the same properties in the same order. The name is kept
// as a view, so its text must outlive the property.
ReplicatedProperty::ReplicatedProperty(ReplicatedState& state, std::string_view name, Receivers receivers,
                                       Writers writers)
    : _state(state), _name(name), _receivers(receivers), _writers(writers) {
    if (std::ssize(state._properties) == ReplicatedState::kMaxProperties) {
        throw NetworkException(fmt::format("The state has no room for \"{}\"", name));
    }
    state._properties.push_back(this);
}

NetworkEntity* ReplicatedProperty::entity() const { return _state._entity; }

bool ReplicatedProperty::CheckMayWrite() const {
    // Nearly every write is the owner's, some of them in every frame: that answer needs nothing but the entity.
    const NetworkEntity* written = entity();
    // Before there is an entity, or while it is not attached, any peer may set values.
    if (!written || written->isOwner() || !written->isAttached()) return true;
    const bool isShared = _writers == Writers::OwnerAndController;
    if (isShared && written->hasControl()) return true;
    log::Error("Only the owner {}can modify: '{}'", isShared ? "and controller " : "", _name);
    return false;
}

ReplicatedTransform::ReplicatedTransform(ReplicatedState& state, std::string_view name, Receivers receivers)
    : ReplicatedProperty(state, name, receivers, Writers::Owner) {
    // Only properties in this list are reached by `ReplicatedState::Capture`.
    state._followers.push_back(this);
}

void ReplicatedTransform::Bind(Node& simulated, Node* rendered) {
    _simulated = simulated;
    _rendered = rendered && !rendered->IsInside(simulated) ? rendered : nullptr;
}

// Words 0 to 2 hold the position and 3 to 6 the rotation, the order that `_undatedWords`,
// `_wordFrames` and the mask in a packet rely on.
ReplicatedTransform::Words ReplicatedTransform::WordsOf(Vec3 position, Quat rotation) {
    Words words;
    properties::ToWords(position, words.data());
    properties::ToWords(rotation, words.data() + 3);
    return words;
}

void ReplicatedTransform::Note(Vec3 position, Quat rotation) {
    const Words before = WordsOf(_latest.position, _latest.rotation);
    const Words now = WordsOf(position, rotation);
    // Bits add up over several calls until `Date` clears them. If only x and z moved, this sets
    // bits 0 and 2, which is 5.
    for (int word = 0; word < kWords; ++word) _undatedWords |= unsigned{now[word] != before[word]} << word;
    if (now != before) MarkChanged();
    _latest.position = position;
    _latest.rotation = rotation;
}

void ReplicatedTransform::Date(int frame) {
    for (int word = 0; word < kWords; ++word) {
        if (_undatedWords >> word & 1) _wordFrames[word] = frame;
    }
    _undatedWords = 0;
}

// With x dated 12, the other words 5 and `since` 10, the mask is 1 and a single number follows it.
// `kNever` is below the initial date of 0, so it selects all seven.
void ReplicatedTransform::Write(PacketWriter& packet, int since) const {
    unsigned changed = 0;
    for (int word = 0; word < kWords; ++word) changed |= unsigned{_wordFrames[word] > since} << word;
    // `Read` rejects an empty mask, so when nothing is newer than `since` the whole pose goes,
    // with mask 127.
    if (changed == 0) changed = (1u << kWords) - 1;
    packet.WriteByte(static_cast<std::uint8_t>(changed));
    const Words words = WordsOf(_latest.position, _latest.rotation);
    for (int word = 0; word < kWords; ++word) {
        if (changed >> word & 1) packet.WriteInt(std::bit_cast<std::int32_t>(words[word]));
    }
}

void ReplicatedTransform::Read(PacketReader& packet) {
    const unsigned changed = packet.ReadByte();
    if (changed == 0 || changed >> kWords != 0) return packet.Fail();
    // Numbers that were not sent keep their latest value here, so the sender's `since` must be a
    // frame this peer really has.
    Words words = WordsOf(_latest.position, _latest.rotation);
    for (int word = 0; word < kWords; ++word) {
        if (changed >> word & 1) words[word] = std::bit_cast<std::uint32_t>(packet.ReadInt());
    }
    Vec3 position;
    Quat rotation;
    properties::FromWords(position, words.data());
    properties::FromWords(rotation, words.data() + 3);
    // A pose that is not finite is ignored without failing the packet: its words have been read,
    // so the next property still starts in the right place.
    if (!packet.isOk() || !IsFinite(position) || !properties::HasOnlyFinite(rotation)) return;
    Note(position, rotation);
}

// A controlling client captures too, so that its node stays where it is when it becomes a proxy.
void ReplicatedTransform::Capture() {
    const Node& source = _simulated ? *_simulated : entity()->node();
    Note(source.localPosition(), source.localRotation());
    // Old samples must not pull the node back later: `Present` does nothing until a new `Snapshot`
    // arrives.
    _sampleCount = 0;
    MoveRendered();
}

void ReplicatedTransform::Snapshot(int frame) {
    // With the history gone, `Present` has no earlier sample to glide from, and the jump shows at
    // once.
    if (_sampleCount > 0 && Distance(SampleOfAge(0).position, _latest.position) > kSnapDistance) _sampleCount = 0;
    _latest.frame = frame;
    // The count keeps growing while the slot wraps, so the 33rd sample replaces the first.
    _samples[_sampleCount++ % kMaxSamples] = _latest;
}

void ReplicatedTransform::Present(double frame) {
    if (!_simulated || _sampleCount == 0) return;
    const int oldest = std::min(_sampleCount, kMaxSamples) - 1;
    int age = 0;
    while (age < oldest && SampleOfAge(age).frame > frame) ++age;

    // `from` is the newest sample not later than `frame`, and `to` the one after it. With samples
    // at 10, 13 and 16, frame 14.5 lies halfway from 13 to 16. Past 16 both are the same sample,
    // so the node waits there.
    const Sample& from = SampleOfAge(age);
    const Sample& to = SampleOfAge(std::max(age - 1, 0));
    // Subtracting before the conversion to float keeps fractions exact enough when frame numbers
    // are large.
    const float t =
        InverseLerp(0.0f, static_cast<float>(to.frame - from.frame), static_cast<float>(frame - from.frame));
    _simulated->setLocalPosition(Lerp(from.position, to.position, t));
    _simulated->setLocalRotation(Slerp(from.rotation, to.rotation, t));
    MoveRendered();
}

void ReplicatedTransform::MoveRendered() const {
    if (_rendered && _simulated) _rendered->SetPose(_simulated->position(), _simulated->rotation());
}

ReplicatedProperty& ReplicatedState::Property(std::string_view name) const {
    const auto found = std::ranges::find(_properties, name, &ReplicatedProperty::_name);
    if (found == _properties.end()) throw NetworkException(fmt::format("The state has no property \"{}\"", name));
    return **found;
}

void ReplicatedState::Capture() {
    for (ReplicatedProperty* property : _followers) property->Capture();
}

// Most states change in few frames, so the properties are only looked at when one of them has. A callback may change
// more, which the next commit dates if this one has passed them.
void ReplicatedState::Commit(int frame) {
    // Both flags are cleared before callbacks run, so a write inside a callback marks them again
    // and is not lost.
    if (!std::exchange(_hasChanges, false)) return;
    for (ReplicatedProperty* property : _properties) {
        if (!std::exchange(property->_isChanged, false)) continue;
        property->_changedFrame = frame;
        property->Date(frame);
        property->ChangedEvent.Raise();
    }
}

unsigned ReplicatedState::ChangesSince(int frame, bool forController) const {
    unsigned changes = 0;
    for (unsigned bit = 1; const ReplicatedProperty* property : _properties) {
        if (property->_changedFrame > frame && (!forController || property->_receivers == Receivers::All))
            changes |= bit;
        // The bit moves on for skipped properties too. With changes at frames 4, 9 and 7, asking
        // since 6 gives binary 110.
        bit <<= 1;
    }
    return changes;
}

void ReplicatedState::Write(PacketWriter& packet, unsigned changes, int since) const {
    packet.WriteNumber(changes);
    // `changes & (changes - 1)` drops the lowest set bit, so 6 writes property 1, then property 2.
    // `Read` walks the mask in the same order.
    for (; changes != 0; changes &= changes - 1) _properties[std::countr_zero(changes)]->Write(packet, since);
}

void ReplicatedState::Read(PacketReader& packet) {
    unsigned changes = packet.ReadNumber();
    // A bit beyond the last property fails the packet: with three properties, 8 >> 3 is not 0.
    if (changes >> _properties.size() != 0) return packet.Fail();
    for (; changes != 0; changes &= changes - 1) _properties[std::countr_zero(changes)]->Read(packet);
}

void ReplicatedState::Snapshot(int frame) {
    for (ReplicatedProperty* property : _properties) property->Snapshot(frame);
}

void ReplicatedState::Present(double frame) {
    for (ReplicatedProperty* property : _properties) property->Present(frame);
}

}  // namespace engine
