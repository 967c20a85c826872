/*
 * Implements the scene tree: ownership, moves between parents, path lookup and cached world poses.
 * A pose is computed on demand from the parent's, and a change only marks the branch stale.
 * Creating, copying, reparenting and switching nodes end in `RefreshActivity`, once the tree and
 * pose are settled, because hooks may run there. Top nodes hang from a hidden container, which
 * `parent()` conceals and `_parent` does not, so the choice between the two matters throughout.
 */
#include "engine/scene/node.h"

#include <algorithm>
#include <stdexcept>

#include "engine/core/registry.h"
#include "engine/scene/world.h"

namespace engine {
namespace {

/// An axis that is scaled to nothing cannot be scaled back.
Vec3 Unscaled(Vec3 v, Vec3 scale) {
    const auto divide = [](float a, float b) { return b == 0.0f ? 0.0f : a / b; };
    return {divide(v.x, scale.x), divide(v.y, scale.y), divide(v.z, scale.z)};
}

}  // namespace

ENGINE_TYPE(Node) {
    type.Field("name", &Node::name);
    type.Field("tag", &Node::tag);
    type.Field("active", &Node::_activeSelf, &Node::SetActive);
    type.Field("position", &Node::_localPosition, &Node::setLocalPosition);
    type.Field("rotation", &Node::_localRotation, &Node::setLocalRotation);
    type.Field("scale", &Node::_localScale, &Node::setLocalScale);
    type.Method("SetActive", &Node::SetActive);
    type.Method("Destroy", &Node::Destroy);
}

Node::Node(std::string name) : name(std::move(name)) {}

Node::~Node() = default;

Node& Node::Create(std::string name, Node* parent) {
    Node& node = World::Get().ParentOrActiveScene(parent).AddChild(std::make_unique<Node>(std::move(name)));
    World::Get().RefreshActivity(node);
    return node;
}

void Node::SetActive(bool active) {
    if (std::exchange(_activeSelf, active) != active) World::Get().RefreshActivity(*this);
}

bool Node::isTemplate() const { return &const_cast<Node*>(this)->container() == &World::Get().templates(); }

void Node::Destroy() {
    // The flag lets only the first call through, so a node is queued once however often this is
    // called.
    if (!std::exchange(_isDoomed, true)) World::Get().DestroyLater(*this);
}

void Node::DestroyAfter(float delay) {
    // A delay of zero or less needs no timer: the node goes at the end of this frame.
    if (delay <= 0.0f) return Destroy();
    timers::After(this, delay, [this] { Destroy(); });
}

void Node::DestroyNow() { World::Get().DestroyNow(*this); }

// Only the node that was asked to go carries the flag, so those below it find out by walking up.
bool Node::isDoomed() const { return _isDoomed || (_parent && _parent->isDoomed()); }

void Node::KeepAcrossScenes() { SetParent(&World::Get().kept()); }

// Stops below the hidden container because it tests `parent()`; `container()` tests `_parent` and
// so goes one step further.
Node& Node::root() { return parent() ? _parent->root() : *this; }

Node& Node::container() { return _parent ? _parent->container() : *this; }

Node& Node::AddChild(std::unique_ptr<Node> child) {
    child->_parent = this;
    // A child with an up-to-date pose must be announced, or `MarkMoved` on this node would pass it
    // by and leave it with an outdated pose.
    if (!child->_isWorldStale) _mayHaveFreshChild = true;
    return *_children.emplace_back(std::move(child));
}

std::unique_ptr<Node> Node::Detach() {
    auto& siblings = _parent->_children;
    const auto place = siblings.begin() + siblingIndex();
    // Needs a parent. Ownership is taken out before the slot is erased, since erasing it first
    // would destroy the branch. The caller must keep the result for the same reason.
    std::unique_ptr<Node> self = std::move(*place);
    siblings.erase(place);
    _parent = nullptr;
    return self;
}

void Node::SetParent(Node* parent, Keep keep) {
    Node& target = parent ? *parent : container();
    // Asking for the present parent changes nothing, not even the order among siblings.
    if (&target == _parent || _isBeingDestroyed || !target.isAlive()) return;
    // A node below itself would form a ring of owners, cut off from the scene.
    if (target.IsInside(*this)) throw std::logic_error("Cannot move " + path() + " below itself");

    // A copy, because the cached pose is overwritten after the move. Reading it also makes the
    // node fresh, so `MarkMoved` below gets past its early return and tells the listeners.
    const WorldPose before = world();
    target.AddChild(Detach());
    MarkMoved();
    for (Component& component : components()) component.OnRearranged();
    if (keep == Keep::WorldPose) {
        SetPose(before.position, before.rotation);
        // The parent's scale is divided out: a world scale of 2 below a parent of scale 4 becomes
        // a local 0.5.
        setLocalScale(Unscaled(before.scale, target.worldScale()));
    }
    // Comes last, so that hooks find the new parent and the final pose.
    World::Get().RefreshActivity(*this);
}

bool Node::IsInside(const Node& ancestor) const {
    return this == &ancestor || (_parent && _parent->IsInside(ancestor));
}

int Node::siblingIndex() const {
    if (!_parent) return 0;
    const auto& siblings = _parent->_children;
    return static_cast<int>(std::ranges::find(siblings, this, &std::unique_ptr<Node>::get) - siblings.begin());
}

void Node::setSiblingIndex(int index) {
    if (!_parent) return;
    auto& siblings = _parent->_children;
    const auto from = siblings.begin() + siblingIndex();
    const auto to = siblings.begin() + std::clamp(index, 0, static_cast<int>(siblings.size()) - 1);
    if (from < to) {
        // Shifts the nodes in between by one place: in A B C D, moving B to index 2 gives A C B D.
        // Rotating reallocates nothing, so both iterators stay valid.
        std::rotate(from, from + 1, to + 1);
    } else {
        std::rotate(to, from, from + 1);
    }
    if (from == to) return;
    for (Component& component : components()) component.OnRearranged();
}

Node* Node::Find(std::string_view path) {
    if (path.empty()) return this;
    const std::string_view step = path.substr(0, path.find('/'));
    // Skips the slash too, but no further than the end: for "Hand" it starts at 4 and is empty,
    // where 5 would make `substr` throw.
    const std::string_view rest = path.substr(std::min(step.size() + 1, path.size()));
    if (step == ".") return Find(rest);
    // Goes by `_parent`, so ".." from a top node reaches the container and, through it, the other
    // top nodes.
    if (step == "..") return _parent ? _parent->Find(rest) : nullptr;

    const bool isAnyDepth = step == "**";
    // "**" also stands for no level at all, so the rest is tried here first. Children then get the
    // whole path, "**" included, to search deeper.
    if (Node* found = isAnyDepth ? Find(rest) : nullptr) return found;
    for (Node& child : children()) {
        if (!isAnyDepth && child.name != step) continue;
        // A failed branch does not end the search: the next child of the same name gets its turn.
        if (Node* found = child.Find(isAnyDepth ? path : rest)) return found;
    }
    return nullptr;
}

std::string Node::path() const { return parent() ? _parent->path() + "/" + name : name; }

void Node::RefreshWorld() const {
    if (_parent) {
        // Brings stale nodes above up to date first, which keeps the rule that nothing fresh
        // stands below a stale node.
        const WorldPose& above = _parent->world();
        // Scale applies before rotation and offset: a local x of 3 below an unrotated parent at x
        // 1 with scale 2 ends up at 1 + 2 * 3 = 7.
        _world = {above.position + above.rotation * (above.scale * _localPosition), above.rotation * _localRotation,
                  above.scale * _localScale};
        _parent->_mayHaveFreshChild = true;
    } else {
        _world = {_localPosition, _localRotation, _localScale};
    }
    _isWorldStale = false;
}

void Node::MarkMoved() {
    // Once stale, everything below is stale too, so there is nothing to mark. Listeners hear of
    // further moves only after the pose has been read again.
    if (std::exchange(_isWorldStale, true)) return;
    for (Component* listener : _movedListeners) listener->OnMoved();
    // The flag can be cleared because the loop below leaves the children stale; `RefreshWorld` on
    // a child sets it again.
    if (!std::exchange(_mayHaveFreshChild, false)) return;
    for (const auto& child : _children) child->MarkMoved();
}

void Node::setLocalPosition(Vec3 position) {
    // Stores the new value and compares the old one with it, so setting an equal position costs no
    // marking.
    if (std::exchange(_localPosition, position) != position) MarkMoved();
}

void Node::setLocalRotation(Quat rotation) {
    if (std::exchange(_localRotation, rotation) != rotation) MarkMoved();
}

void Node::setLocalScale(Vec3 scale) {
    if (std::exchange(_localScale, scale) != scale) MarkMoved();
}

void Node::setPosition(Vec3 position) {
    // At the top of a scene, world and local values are taken to be the same.
    setLocalPosition(parent() ? _parent->InverseTransformPoint(position) : position);
}

void Node::setRotation(Quat rotation) {
    setLocalRotation(parent() ? Inverse(_parent->rotation()) * rotation : rotation);
}

void Node::SetPose(Vec3 position, Quat rotation) {
    setPosition(position);
    setRotation(rotation);
}

Vec3 Node::TransformPoint(Vec3 local) const { return position() + rotation() * (worldScale() * local); }

Vec3 Node::InverseTransformPoint(Vec3 point) const {
    // Undoes `TransformPoint` in reverse: offset, then rotation, then scale. On an axis of zero
    // scale the answer is 0.
    return Unscaled(InverseTransformDirection(point - position()), worldScale());
}

Mat4 Node::worldMatrix() const {
    const WorldPose& pose = world();
    const glm::mat3 axes = glm::mat3_cast(pose.rotation);
    // The columns are the rotated axes, each stretched by its own scale, followed by the position.
    return {Vec4(axes[0] * pose.scale.x, 0.0f), Vec4(axes[1] * pose.scale.y, 0.0f), Vec4(axes[2] * pose.scale.z, 0.0f),
            Vec4(pose.position, 1.0f)};
}

Component& Node::Attach(std::unique_ptr<Component> component, unsigned traits) {
    component->_node = this;
    component->_traits = traits;
    const Component& attached = *component;
    // `typeid` on a reference to a polymorphic object gives its actual class, so the kind is that
    // of the derived component.
    component->_kind = Component::KindOf(typeid(attached));
    World::Get().AddToClassIndex(*component);
    if (traits & Component::kHasMoved) _movedListeners.push_back(component.get());
    return *_components.emplace_back(std::move(component));
}

Node& Instantiate(const Node& original, Node* parent) {
    Node& copy = World::Get().Copy(original, parent);
    World::Get().RefreshActivity(copy);
    return copy;
}

Node& Instantiate(const Node& original, Vec3 position, Quat rotation, Node* parent) {
    Node& copy = World::Get().Copy(original, parent);
    // A world pose even below a parent, so the local position and rotation are derived from it.
    // The scale stays as copied.
    copy.SetPose(position, rotation);
    World::Get().RefreshActivity(copy);
    return copy;
}

}  // namespace engine
