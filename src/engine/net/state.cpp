#include "engine/net/state.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/net/entity.h"
#include "engine/net/network_exception.h"
#include "engine/scene/node.h"

namespace engine {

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
    if (!entity() || !entity()->isAttached() || entity()->isOwner()) return true;
    const bool isShared = _writers == Writers::OwnerAndController;
    if (isShared && entity()->hasControl()) return true;
    log::Error("Only the owner {}can modify: '{}'", isShared ? "and controller " : "", _name);
    return false;
}

void ReplicatedTransform::Bind(Node& simulated, Node* rendered) {
    _simulated = simulated;
    _rendered = rendered && !rendered->IsInside(simulated) ? rendered : nullptr;
}

void ReplicatedTransform::Write(PacketWriter& packet) const {
    packet.WriteVec3(_latest.position);
    packet.WriteQuat(_latest.rotation);
}

void ReplicatedTransform::Read(PacketReader& packet) {
    const Vec3 position = packet.ReadVec3();
    const Quat rotation = packet.ReadQuat();
    if (!packet.isOk() || !IsFinite(position) || !properties::HasOnlyFinite(rotation)) return;
    if (position != _latest.position || rotation != _latest.rotation) MarkChanged();
    _latest.position = position;
    _latest.rotation = rotation;
}

// A controlling client captures too, so that its node stays where it is when it becomes a proxy.
void ReplicatedTransform::Capture() {
    const Node& source = _simulated ? *_simulated : entity()->node();
    if (source.localPosition() != _latest.position || source.localRotation() != _latest.rotation) MarkChanged();
    _latest.position = source.localPosition();
    _latest.rotation = source.localRotation();
    _sampleCount = 0;
    MoveRendered();
}

void ReplicatedTransform::Snapshot(int frame) {
    if (_sampleCount > 0 && Distance(SampleOfAge(0).position, _latest.position) > kSnapDistance) _sampleCount = 0;
    _latest.frame = frame;
    _samples[_sampleCount++ % kMaxSamples] = _latest;
}

void ReplicatedTransform::Present(double frame) {
    if (!_simulated || _sampleCount == 0) return;
    const int oldest = std::min(_sampleCount, kMaxSamples) - 1;
    int age = 0;
    while (age < oldest && SampleOfAge(age).frame > frame) ++age;

    const Sample& from = SampleOfAge(age);
    const Sample& to = SampleOfAge(std::max(age - 1, 0));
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
    for (ReplicatedProperty* property : _properties) property->Capture();
}

void ReplicatedState::Commit(int frame) {
    for (ReplicatedProperty* property : _properties) {
        if (!std::exchange(property->_isChanged, false)) continue;
        property->_changedFrame = frame;
        property->ChangedEvent.Raise();
    }
}

unsigned ReplicatedState::ChangesSince(int frame, bool forController) const {
    unsigned changes = 0;
    for (unsigned bit = 1; const ReplicatedProperty* property : _properties) {
        if (property->_changedFrame > frame && (!forController || property->_receivers == Receivers::All))
            changes |= bit;
        bit <<= 1;
    }
    return changes;
}

void ReplicatedState::Write(PacketWriter& packet, unsigned changes) const {
    packet.WriteNumber(changes);
    for (; changes != 0; changes &= changes - 1) _properties[std::countr_zero(changes)]->Write(packet);
}

void ReplicatedState::Read(PacketReader& packet) {
    unsigned changes = packet.ReadNumber();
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
