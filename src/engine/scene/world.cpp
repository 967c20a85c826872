/*
 * Owns the scenes and takes nodes and components through their lives: activation, first frame,
 * copying and destruction. Hooks can change the tree at any moment, so work is first gathered in
 * `_pending` and then run by index. Destroying has two stages: `DestroyNow` runs the hooks,
 * expires the objects and moves their ownership to `_destroyed`, and `Sweep` frees them later, so
 * raw pointers gathered earlier stay valid until then. A class index serves the searches, with
 * serial numbers to restore the order of creation.
 */
#include "engine/scene/world.h"

#include <algorithm>
#include <stdexcept>

#include "engine/core/global.h"
#include "engine/core/log.h"
#include "engine/core/registry.h"

namespace engine {
namespace {

Global<World> world;

/// A broken contract that already names its node.
class HookError : public std::logic_error {
    using std::logic_error::logic_error;
};

std::string Placed(const Component& component, const std::exception& error) {
    const Type* type = FindType(typeid(component));
    return fmt::format("node \"{}\", {}: {}", component.node().path(), type ? type->name : "a component", error.what());
}

// Pairs the two trees by index, which works because `CopyStructure` has made the same components
// and children in the same order. It runs after that, when the copier knows the counterpart of
// every node and component in the branch.
void CopyFields(const Node& original, Node& copy, Copier& copier) {
    for (int index = 0; index < copy.components().size(); ++index) {
        copier.Copy(ReflectObject(copy.components()[index]), ReflectObject(original.components()[index]));
    }
    for (int index = 0; index < copy.children().size(); ++index) {
        CopyFields(original.children()[index], copy.children()[index], copier);
    }
}

// Takes the item out of its list without destroying it and keeps the others in order. The item
// must be in the list.
template <class T>
std::unique_ptr<T> Extract(std::vector<std::unique_ptr<T>>& owners, const T& item) {
    const auto place = std::ranges::find(owners, &item, &std::unique_ptr<T>::get);
    std::unique_ptr<T> owner = std::move(*place);
    owners.erase(place);
    return owner;
}

}  // namespace

// The templates' root is switched off, so what hangs below it stays dormant. The kept root has no
// parent to take its state from and is set active directly. The nameless scene means that there is
// an active scene from the start.
World::World() {
    _templates._activeSelf = false;
    _kept._activeInHierarchy = true;
    ActivateScene(AddScene(""));
}

World::~World() = default;

World& World::Get() { return *world; }

void World::Call(Component& component, void (Component::*hook)()) {
    try {
        (component.*hook)();
    } catch (const std::exception& error) {
        if (!world->_isShuttingDown) {
            // Only a plain `std::logic_error` gets the node's name added. A `HookError` from a
            // nested hook has another type and passes unchanged, so the innermost place is kept.
            if (typeid(error) == typeid(std::logic_error)) throw HookError(Placed(component, error));
            throw;
        }
        // The others must still get to save. When an earlier error is ending the program, this is only its echo.
        log::Write(std::uncaught_exceptions() > 0 ? log::Level::Debug : log::Level::Error, Placed(component, error));
    }
}

Node& World::AddScene(std::string name) {
    Node& scene = *_scenes.emplace_back(std::make_unique<Node>(std::move(name)));
    // Inactive until `ActivateScene`, so that filling it runs no hooks.
    scene._activeSelf = false;
    return scene;
}

void World::ActivateScene(Node& scene) {
    scene._activeSelf = true;
    RefreshActivity(scene);
}

void World::DestroyScene(Node& scene) {
    DestroyNow(scene);
    // A scene has no parent, so `DestroyNow` does not detach it; its ownership is handed over
    // here.
    _destroyed.push_back(Extract(_scenes, scene));
}

void World::SpreadActivity(Node& node) {
    const bool isActive =
        node._activeSelf && !node._isBeingDestroyed && (!node._parent || node._parent->_activeInHierarchy);
    // A node whose state stays the same ends the walk, since its children depend on nothing else
    // that has changed.
    if (std::exchange(node._activeInHierarchy, isActive) == isActive) return;
    for (Component& component : node.components()) {
        if (!isActive) component.StopAllRoutines();
        _pending.push_back(&component);
    }
    for (Node& child : node.children()) SpreadActivity(child);
}

// Uses `_pending` as a stack, because a hook may come back in here: with 3 entries gathered from
// 0, a nested call works from 3 upwards and shrinks the list to 3 again. Hence the indices, which
// survive a reallocation. All components are created before the first is reconciled, so one that
// is being enabled finds its neighbours created.
void World::RefreshActivity(Node& node) {
    const std::size_t first = _pending.size();
    SpreadActivity(node);
    const std::size_t end = _pending.size();
    for (std::size_t index = first; index < end; ++index) _pending[index]->CreateIfDue();
    for (std::size_t index = first; index < end; ++index) _pending[index]->Reconcile();
    _pending.resize(first);
}

Component& World::AddComponent(Node& node, const Type& type) {
    const Value made{&type, type.create()};
    // `create` gives a bare object, which is owned from here on; `AsBase` comes first because the
    // component part need not lie at the object's own address.
    return node.Attach(std::unique_ptr<Component>(&made.AsBase(TypeOf<Component>()).As<Component>()), type.traits);
}

// Makes the nodes and components without the components' fields, and tells the copier which copy
// stands for which original.
void World::CopyStructure(const Node& original, Node& copy, Copier& copier) {
    copier.Redirect(original, copy);
    copy.tag = original.tag;
    copy._layer = original._layer;
    copy._activeSelf = original._activeSelf;
    copy._localPosition = original._localPosition;
    copy._localRotation = original._localRotation;
    copy._localScale = original._localScale;
    for (const Component& component : original.components()) {
        const Type* type = FindType(typeid(component));
        if (!type) throw std::logic_error(original.path() + " cannot be copied: a component of it has no ENGINE_TYPE");
        copier.Redirect(component, AddComponent(copy, *type));
    }
    for (const Node& child : original.children()) {
        CopyStructure(child, copy.AddChild(std::make_unique<Node>(child.name)), copier);
    }
}

Node& World::Copy(const Node& original, Node* parent) {
    auto copy = std::make_unique<Node>(original.name);
    Copier copier;
    try {
        CopyStructure(original, *copy, copier);
        CopyFields(original, *copy, copier);
    } catch (...) {
        ExpireBranch(*copy);  // Its components are in the class index already.
        throw;
    }
    // The copy joins the tree only once its fields are complete, so no hook in its new place meets
    // it half filled.
    Node& placed = ParentOrActiveScene(parent).AddChild(std::move(copy));
    placed.MarkMoved();
    return placed;
}

void World::CollectBranch(Node& node) {
    node._isBeingDestroyed = true;
    for (Component& component : node.components()) _pending.push_back(&component);
    for (Node& child : node.children()) CollectBranch(child);
}

// Marks the whole branch as gone without running any hook. It may run twice over the same branch,
// as `Sweep` calls it again.
void World::ExpireBranch(Node& node) {
    node._isBeingDestroyed = true;
    node.Expire();
    for (Component& component : node.components()) Retire(component);
    for (Node& child : node.children()) ExpireBranch(child);
}

bool World::RunDestroyHooks(Node& node) {
    const std::size_t first = _pending.size();
    CollectBranch(node);
    bool hasRunAny = false;
    for (std::size_t index = first, end = _pending.size(); index < end; ++index) {
        Component& component = *_pending[index];
        // The mark makes `OnDestroy` run once per component even when the branch is collected
        // again. A dormant component was never created and gets no hook.
        if (std::exchange(component._isBeingDestroyed, true) || component._stage == Component::Stage::Dormant) continue;
        component.Reconcile();
        Call(component, &Component::OnDestroy);
        hasRunAny = true;
    }
    _pending.resize(first);
    return hasRunAny;
}

void World::DestroyNow(Node& node) {
    if (node._isBeingDestroyed) return;

    // Until the branch is disabled, hooks may still move parts of it out of harm's way.
    node._isBeingDestroyed = true;
    // The mark above makes the whole branch count as inactive, so its components are disabled
    // before any `OnDestroy`.
    RefreshActivity(node);

    while (RunDestroyHooks(node)) continue;  // A hook may move yet more into the branch.
    ExpireBranch(node);
    // Detached but not freed: callers further up may still hold pointers into the branch.
    if (node._parent) _destroyed.push_back(node.Detach());
}

void World::DestroyNow(Component& component) {
    if (std::exchange(component._isBeingDestroyed, true)) return;
    component.Reconcile();
    if (component._stage != Component::Stage::Dormant) Call(component, &Component::OnDestroy);
    Retire(component);
    std::erase(component.node()._movedListeners, &component);
    _destroyed.push_back(Extract(component.node()._components, component));
}

void World::Retire(Component& component) {
    // Keeps a second call from taking another component out of the index.
    if (!component.isAlive()) return;
    component._isBeingDestroyed = true;
    component.StopAllRoutines();
    component.Expire();

    auto& peers = _byClass[typeid(component)];
    // The last entry fills the gap, so nothing has to be shifted: with A, B, C in slots 0, 1, 2,
    // retiring A moves C to slot 0. This gives up the order, which is why searches go by
    // `_serial`.
    peers[component._classSlot] = peers.back();
    peers.back()->_classSlot = component._classSlot;
    peers.pop_back();
}

void World::Sweep() {
    for (std::size_t index = 0; index < _doomed.size(); ++index) {  // Hooks may doom more.
        Tracked* doomed = _doomed[index].tracked();
        if (auto* node = dynamic_cast<Node*>(doomed)) DestroyNow(*node);
        if (auto* component = dynamic_cast<Component*>(doomed)) DestroyNow(*component);
    }
    _doomed.clear();
    for (const auto& destroyed : _destroyed) {
        // Whoever still held a pointer may have added to it since.
        if (auto* node = dynamic_cast<Node*>(destroyed.get())) ExpireBranch(*node);
    }
    _destroyed.clear();
}

void World::Enlist(Component& component) {
    if (component._stage == Component::Stage::Started) JoinFrameLists(component);
    // A component that is queued already is left alone, so switching it off and on before its
    // first frame does not queue it twice.
    if (component._stage != Component::Stage::Created) return;
    component._stage = Component::Stage::Queued;
    _awaitingFirstFrame.emplace_back(component);
}

void World::Delist(Component& component) {
    _frameHooks.Remove(component);
    _lateFrameHooks.Remove(component);
}

void World::JoinFrameLists(Component& component) {
    if (component._traits & Component::kHasFrame) _frameHooks.Add(component);
    if (component._traits & Component::kHasLateFrame) _lateFrameHooks.Add(component);
}

void World::RunFirstFrameHooks() {
    std::size_t waiting = 0;
    for (std::size_t index = 0; index < _awaitingFirstFrame.size(); ++index) {  // Hooks may queue more.
        Component* component = _awaitingFirstFrame[index].get();
        if (!component) continue;
        if (!component->_isRunning) {
            // It was disabled while it waited; back at this stage, `Enlist` can queue it again.
            component->_stage = Component::Stage::Created;
        } else if (component->node().isDoomed()) {
            // Those that go on waiting are packed at the front. `waiting` never passes `index`, so
            // no unread entry is overwritten.
            _awaitingFirstFrame[waiting++] = component;  // It may yet be moved out of the doomed branch.
        } else {
            // Stage and frame lists are settled before the hook, so that a component that disables
            // itself in it can be taken off the lists again.
            component->_stage = Component::Stage::Started;
            JoinFrameLists(*component);
            Call(*component, &Component::OnFirstFrame);
        }
    }
    _awaitingFirstFrame.resize(waiting);
}

void World::AddToClassIndex(Component& component) {
    auto& peers = _byClass[typeid(component)];
    component._serial = ++_lastSerial;
    component._classSlot = static_cast<int>(peers.size());
    peers.push_back(&component);
}

// The components of one entry share their class, so testing the first decides for all. `visit`
// must not create or destroy components, as that would change the lists being walked.
template <class Visit>
void World::ForEachActive(detail::ComponentTest isWanted, Visit visit) const {
    for (const auto& [type, peers] : _byClass) {
        if (peers.empty() || !isWanted(*peers.front())) continue;
        for (Component* component : peers) {
            if (component->node().activeInHierarchy()) visit(component);
        }
    }
}

Component* World::FindFirstActive(detail::ComponentTest isWanted) const {
    Component* oldest = nullptr;
    ForEachActive(isWanted, [&](Component* component) {
        if (!oldest || component->_serial < oldest->_serial) oldest = component;
    });
    return oldest;
}

std::vector<Component*> World::FindAllActive(detail::ComponentTest isWanted) const {
    std::vector<Component*> found;
    ForEachActive(isWanted, [&](Component* component) { found.push_back(component); });
    std::ranges::sort(found, {}, &Component::_serial);
    return found;
}

void World::Pause(bool isPaused) {
    for (Component* component : FindAllActive(detail::IsA<Component>)) {
        // The list is a snapshot, and an earlier `OnPause` may have destroyed a later component,
        // which then has to be passed over.
        if (component->isAlive()) component->OnPause(isPaused);
    }
}

void World::ShutDown() {
    // From here on `Call` logs an exception instead of letting it out, so one failing hook does
    // not keep the others from running.
    _isShuttingDown = true;
    for (Component* component : FindAllActive(detail::IsA<Component>)) {
        if (component->isAlive() && component->_stage >= Component::Stage::Created)
            Call(*component, &Component::OnQuit);
    }
    // The hooks may create nodes as they go; those land in this last scene and never come to life.
    AddScene("");
    // Brings the new scene to the front, the one place the loop below leaves alone: A, B, new
    // becomes new, A, B, and then B and A are destroyed.
    std::rotate(_scenes.begin(), _scenes.end() - 1, _scenes.end());
    while (_scenes.size() > 1) DestroyScene(*_scenes.back());
    DestroyNow(_kept);
    routines::StopEverything();
    DestroyNow(activeScene());
    DestroyNow(_templates);
    // These three have no parent, so `DestroyNow` has left their children in place; they are let
    // go here.
    for (Node* container : {&activeScene(), &_kept, &_templates}) container->_children.clear();
    Sweep();
}

}  // namespace engine
