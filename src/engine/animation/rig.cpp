/*
 * Binding turns the names in a clip into channel indexes and method pointers, so that playing it
 * needs no lookup. A pose is a flat list of one value for each channel; the clips of a rig share
 * the channels, which are never removed, so the indexes in bound clips stay valid. A pose is reset
 * to rest, sampled into, mixed and then written. `Show` goes without a pose and sets properties
 * directly, and events fire apart from posing.
 */
#include "engine/animation/rig.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/core/registry.h"
#include "engine/scene/application.h"
#include "engine/scene/node.h"

namespace engine {
namespace {

/// An event on a frame boundary must not come a frame late because the sum of the frames fell a hair short.
constexpr double kTimeTolerance = 1e-5;

/// By name, because their folders are not this one's to include.
constexpr std::string_view kOnlySeenOrHeard[] = {"Renderer", "Light", "AudioSource", "ParticleSystem"};

bool IsOnlySeenOrHeard(const Component& component) {
    // Walks up the base types, so a subclass of a listed type counts as well.
    for (const Type* type = ReflectObject(component).type; type; type = type->base) {
        if (std::ranges::count(kOnlySeenOrHeard, type->name) > 0) return true;
    }
    return false;
}

/// A bare node at the end of a branch is a marker, such as a muzzle: it is there to be read.
bool MattersToLogic(const Node& node) {
    for (const Component& component : node.components()) {
        if (!IsOnlySeenOrHeard(component)) return true;
    }
    for (const Node& child : node.children()) {
        if (MattersToLogic(child)) return true;
    }
    // A leaf with just a renderer gives false, and so does a parent that has nothing else. An
    // empty leaf gives true, which makes all of its ancestors matter.
    return node.components().empty() && node.children().empty();
}

/// What of an event a method takes; empty for a parameter that no event can fill.
Value ArgumentFor(const Type& parameter, const AnimationEvent& event, const bool& flag) {
    for (const Value candidate : {Reflect(event), Reflect(event.stringParameter), Reflect(event.intParameter),
                                  Reflect(event.floatParameter), Reflect(flag)}) {
        if (candidate.type == &parameter) return candidate;
    }
    return {};
}

const Method* FindReceivingMethod(const Tracked& receiver, const AnimationEvent& event) {
    // The most derived type comes first, so its method wins over one of the same name in a base.
    // An overload whose parameter no event can fill is passed over, and the search goes on.
    for (const Type* type = ReflectObject(receiver).type; type; type = type->base) {
        for (const Method& method : type->methods) {
            if (method.name != event.call || method.parameters.size() > 1) continue;
            if (method.parameters.empty() || ArgumentFor(*method.parameters[0], event, false)) return &method;
        }
    }
    return nullptr;
}

void Invoke(const Rig::BoundClip::Call& call) {
    if (!call.receiver) return;
    const bool flag = call.event->intParameter != 0;
    const auto& parameters = call.method->parameters;
    const Value argument = parameters.empty() ? Value{} : ArgumentFor(*parameters[0], *call.event, flag);
    call.method->Invoke(ReflectObject(*call.receiver.tracked()), {&argument, 1});
}

}  // namespace

// The same clip with another mask is a binding of its own. The result holds pointers into the clip
// and a view of the mask, so both must outlive its use. The deque keeps earlier references valid
// while it grows at its end.
const Rig::BoundClip& Rig::Bind(const AnimationClip& clip, std::span<const std::string> mask) {
    for (const BoundClip& bound : _clips) {
        if (bound.clip == &clip && std::ranges::equal(bound.mask, mask)) return bound;
    }
    BoundClip& bound = _clips.emplace_back(&clip, mask);
    BindTracks(bound);
    for (const AnimationEvent& event : clip.events) BindEvent(bound, event);
    return bound;
}

Node* Rig::FindNode(std::string_view name, const AnimationClip& clip) const {
    const bool isOptional = name.ends_with('?');
    if (isOptional) name.remove_suffix(1);
    Node* node = _root.Find(fmt::format("**/{}", name));
    // The server lacks the client-only branches.
    if (!node && !isOptional && !application::isServer()) ReportMissing(clip, fmt::format("node \"{}\"", name));
    return node;
}

void Rig::ReportMissing(const AnimationClip& clip, std::string_view what) const {
    log::Error("The clip \"{}\" finds no {} in {}", clip.path(), what, _root.path());
}

void Rig::BindTracks(BoundClip& bound) {
    std::vector<Node*> branches;
    // A mask name that is not found stays in the list as null. A mask that finds nothing therefore
    // binds no tracks, while an empty mask binds them all.
    for (const std::string& name : bound.mask) branches.push_back(FindNode(name, *bound.clip));

    for (const auto& [name, properties] : bound.clip->tracks) {
        Node* node = FindNode(name, *bound.clip);
        const auto holdsNode = [&](const Node* branch) { return branch && node->IsInside(*branch); };
        if (!node || (!branches.empty() && std::ranges::none_of(branches, holdsNode))) continue;
        for (const auto& [propertyName, track] : properties) {
            if (const std::optional<AnimatedProperty> property = AnimatedProperty::Find(*node, propertyName)) {
                bound.tracks.push_back({&track, ChannelOf(*property)});
            } else {
                ReportMissing(*bound.clip, fmt::format("property \"{}\" of \"{}\"", propertyName, name));
            }
        }
    }
}

// The mask plays no part here. The node and each of its components may all take the event, with
// one method each.
void Rig::BindEvent(BoundClip& bound, const AnimationEvent& event) const {
    Node* node = FindNode(event.target, *bound.clip);
    if (!node) return;
    const std::size_t callsBefore = bound.calls.size();
    const auto offerTo = [&](const Tracked& receiver) {
        const Method* method = FindReceivingMethod(receiver, event);
        if (method) bound.calls.push_back({&event, Handle(&receiver), method});
    };
    offerTo(*node);
    for (const Component& component : node->components()) offerTo(component);
    if (bound.calls.size() == callsBefore) ReportMissing(*bound.clip, fmt::format("receiver of \"{}\"", event.call));
}

// Clips that move the same property share its channel, so their poses can be mixed by index. The
// rest value is taken when the channel is made, before the rig first writes to it.
std::size_t Rig::ChannelOf(const AnimatedProperty& property) {
    const auto known = std::ranges::find(_channels, property, &Channel::property);
    if (known != _channels.end()) return static_cast<std::size_t>(known - _channels.begin());

    const Node& node = *property.node();
    const auto isBelow = [&](Ref<Node> kept) { return kept && kept->IsInside(node); };
    const bool isRead = !application::isHeadless() || MattersToLogic(node) || std::ranges::any_of(_keptPosed, isBelow);
    const Channel& channel = _channels.emplace_back(property, property.Get(), property.Get(), isRead);
    if (channel.isField()) {
        ++_fieldCount;
    } else if (isRead) {
        ++_readCount;
    }
    return _channels.size() - 1;
}

void Rig::KeepPosed(Node& bone) {
    // The bone joins the list first, so that a rotation channel made for it next already counts as
    // read. That channel makes `Write` restore the bone even when no clip moves it. The loop then
    // upgrades older channels of the bone and its ancestors, and skips those already read, so that
    // none is counted twice.
    _keptPosed.emplace_back(bone);
    ChannelOf(*AnimatedProperty::Find(bone, "rotation"));
    for (Channel& channel : _channels) {
        if (!channel.property.exists() || !bone.IsInside(*channel.property.node()) || channel.isRead) continue;
        channel.isRead = true;
        if (!channel.isField()) ++_readCount;
    }
}

void Rig::ResetToRest(Pose& pose) const {
    pose.resize(_channels.size());
    std::ranges::transform(_channels, pose.begin(), &Channel::rest);
}

// The pose must already cover the clip's channels, so bind before `ResetToRest`. A channel that is
// not posed keeps the value it had.
void Rig::Sample(const BoundClip& clip, float time, Pose& pose) const {
    for (const auto& [keys, index] : clip.tracks) {
        const Channel& channel = _channels[index];
        if (IsPosed(channel)) pose[index] = channel.property.OnTopOf(channel.rest, keys->Evaluate(time));
    }
}

void Rig::MixInto(Pose& pose, const Pose& other, float weight) const {
    for (std::size_t index = 0; index < pose.size(); ++index) {
        if (pose[index] != other[index]) pose[index] = _channels[index].property.Mix(pose[index], other[index], weight);
    }
}

void Rig::Write(const Pose& pose) {
    for (std::size_t index = 0; index < pose.size(); ++index) {
        Channel& channel = _channels[index];
        if (!IsPosed(channel) || !channel.property.exists()) continue;
        // A bone is always written, to undo what a late hook did to it; a field only when the animation changes it.
        const bool hasChanged = std::exchange(channel.written, pose[index]) != pose[index];
        if (hasChanged || !channel.isField()) channel.property.Set(pose[index]);
    }
}

void Rig::Show(const BoundClip& clip, float time) const {
    for (const auto& [keys, index] : clip.tracks) {
        const Channel& channel = _channels[index];
        if (!IsPosed(channel) || !channel.property.exists()) continue;
        channel.property.Set(channel.property.OnTopOf(channel.rest, keys->Evaluate(time)));
    }
}

void Rig::FireEvents(const BoundClip& clip, Stretch stretch, const int& epoch) {
    if (clip.calls.empty()) return;
    const int epochAtStart = epoch;
    // Both ends move by the same tolerance, so stretches that follow each other meet without a gap
    // or an overlap. A start that counts moves the other way, which lets in an event at time 0.
    const double from = stretch.from + (stretch.includesStart ? -kTimeTolerance : kTimeTolerance);
    const double to = stretch.to + kTimeTolerance;
    // With a looping clip of 2 s and an event at 0.5 s, the stretch from 0.9 to 1.3 covers plays 0
    // and 1. The moments are 0.25 and 1.25, and just the second fires.
    const int firstPlay = clip.clip->loop ? std::max(static_cast<int>(from), 0) : 0;
    const int lastPlay = clip.clip->loop ? static_cast<int>(to) : 0;
    for (int play = firstPlay; play <= lastPlay; ++play) {
        for (const BoundClip::Call& call : clip.calls) {
            const double moment = play + double{call.event->time} / clip.clip->length;
            if (moment > from && moment <= to) Invoke(call);
            // `epoch` refers to the caller's own counter, so a receiver that changes it ends the
            // loop before the next call.
            if (epoch != epochAtStart) return;
        }
    }
}

}  // namespace engine
