#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/maths.h"
#include "engine/scene/component.h"

namespace engine {

/// Whether a search passes through inactive nodes. The node at which it starts always counts.
enum class Search { ActiveOnly, IncludeInactive };

/// What stays the same when a node changes its parent.
enum class Keep { WorldPose, LocalPose };

/// A node's children or components, as references. It goes by index, so a loop survives changes to the list.
template <class T>
class ListView {
public:
    using Storage = std::vector<std::unique_ptr<T>>;

    struct Iterator {
        const Storage* items;
        std::size_t index;

        T& operator*() const { return *(*items)[index]; }
        void operator++() { ++index; }
        bool operator==(std::default_sentinel_t) const { return index >= items->size(); }
    };

    explicit ListView(const Storage& items) : _items(&items) {}

    Iterator begin() const { return {_items, 0}; }
    std::default_sentinel_t end() const { return {}; }
    int size() const { return static_cast<int>(_items->size()); }
    bool empty() const { return _items->empty(); }
    T& operator[](int index) const { return *(*_items)[index]; }

private:
    const Storage* _items;
};

/// A place in the scene tree: a name, a transform, children and components. Its parent owns it.
///
/// A destroyed node's memory stays until the frame ends, so a pointer is good for the frame in which it was had.
/// Across frames, keep a `Ref`.
class Node final : public Tracked {
public:
    std::string name;
    std::string tag;

    /// Use `Create` or `Instantiate`.
    explicit Node(std::string name);
    Node(const Node&) = delete;
    ~Node() override;

    /// An empty, active node; without a parent, at the top of the active scene.
    static Node& Create(std::string name, Node* parent = nullptr);

    int layer() const { return _layer; }
    void setLayer(int layer) { _layer = layer; }

    // Life

    bool activeSelf() const { return _activeSelf; }
    bool activeInHierarchy() const { return _activeInHierarchy; }
    /// Runs the hooks of the whole branch before it returns.
    void SetActive(bool active);

    /// Part of a template: readable and copyable, but in no scene and never active in the hierarchy.
    bool isTemplate() const;

    /// At the end of the frame, or of the frame in which `delay` scaled seconds have passed.
    void Destroy();
    void DestroyAfter(float delay);
    void DestroyNow();
    /// `Destroy` was called on it or above it.
    bool isDoomed() const;

    /// Moves the branch to the top level, where scene changes leave it alone.
    void KeepAcrossScenes();

    // Hierarchy

    /// Null at the top of a scene or template.
    Node* parent() const { return _parent && _parent->_parent ? _parent : nullptr; }
    Node& root();
    ListView<Node> children() const { return ListView<Node>(_children); }
    /// Null moves it to the top of its scene. Moving a node below itself is a broken contract.
    void SetParent(Node* parent, Keep keep = Keep::WorldPose);
    /// True for the node itself too.
    bool IsInside(const Node& ancestor) const;

    int siblingIndex() const;
    /// Clamps, so a large index makes it the last.
    void setSiblingIndex(int index);

    /// By a path of names, where ".." is the parent and "**" any depth: "Body/**/Hand". Finds inactive nodes too.
    Node* Find(std::string_view path);
    /// From the top, for messages.
    std::string path() const;

    // Transform. Scale does not shear: a child's world scale is the product of the scales above it.

    Vec3 localPosition() const { return _localPosition; }
    Quat localRotation() const { return _localRotation; }
    Vec3 localScale() const { return _localScale; }
    void setLocalPosition(Vec3 position);
    void setLocalRotation(Quat rotation);
    void setLocalScale(Vec3 scale);

    Vec3 position() const { return world().position; }
    Quat rotation() const { return world().rotation; }
    Vec3 worldScale() const { return world().scale; }
    void setPosition(Vec3 position);
    void setRotation(Quat rotation);
    void SetPose(Vec3 position, Quat rotation);
    void LookAt(Vec3 target, Vec3 up = kUp) { setRotation(LookRotation(target - position(), up)); }

    Vec3 right() const { return rotation() * kRight; }
    Vec3 up() const { return rotation() * kUp; }
    Vec3 forward() const { return rotation() * kForward; }

    Vec3 TransformPoint(Vec3 local) const;
    Vec3 InverseTransformPoint(Vec3 point) const;
    Vec3 TransformDirection(Vec3 local) const { return rotation() * local; }
    Vec3 InverseTransformDirection(Vec3 direction) const { return Inverse(rotation()) * direction; }
    Mat4 worldMatrix() const;

    // Components. `T` may be a base class or an interface; disabled components are found too.

    ListView<Component> components() const { return ListView<Component>(_components); }

    /// On an active node `OnCreate` and `OnEnable` run inside the call, after `setUp` has filled the fields.
    template <class T, class SetUp>
    T& Add(SetUp setUp);
    template <class T>
    T& Add() {
        return Add<T>([](T&) {});
    }

    template <class T>
    T* Get() const;
    template <class T>
    T& GetOrAdd() {
        T* existing = Get<T>();
        return existing ? *existing : Add<T>();
    }
    /// On this node, or else the nearest above it.
    template <class T>
    T* GetInParents() const;
    /// On this node, or else the first below it, depth first.
    template <class T>
    T* GetInChildren(Search search = Search::ActiveOnly) const;

    template <class T>
    std::vector<T*> GetAll() const;
    template <class T>
    std::vector<T*> GetAllInChildren(Search search = Search::ActiveOnly) const;

    /// The same searches without the allocation.
    template <class T, class Visit>
    void ForEach(Visit&& visit) const;
    template <class T, class Visit>
    void ForEachInChildren(Visit&& visit, Search search = Search::ActiveOnly) const;

private:
    ENGINE_FRIEND(Node);
    friend class Component;
    friend class TreeBuilder;
    friend class World;

    /// A component already known to be a `T`: a plain downcast, unless `T` is an interface beside it.
    template <class T>
    static T* As(Component& component) {
        if constexpr (std::is_base_of_v<Component, T>) {
            return static_cast<T*>(&component);
        } else {
            return dynamic_cast<T*>(&component);
        }
    }

    struct WorldPose {
        Vec3 position;
        Quat rotation = kNoRotation;
        Vec3 scale{1.0f};
    };

    const WorldPose& world() const {
        if (_isWorldStale) RefreshWorld();
        return _world;
    }
    void RefreshWorld() const;
    void MarkMoved();

    /// Takes the component in without running its hooks.
    Component& Attach(std::unique_ptr<Component> component, unsigned traits);
    Node& AddChild(std::unique_ptr<Node> child);
    std::unique_ptr<Node> Detach();
    /// The hidden node that stands above the top of a scene, or above all templates.
    Node& container();

    Node* _parent = nullptr;
    std::vector<std::unique_ptr<Node>> _children;
    std::vector<std::unique_ptr<Component>> _components;
    std::vector<Component*> _movedListeners;  ///< Those of `_components` that have `OnMoved`, in the same order.

    Vec3 _localPosition;
    Quat _localRotation = kNoRotation;
    Vec3 _localScale{1.0f};
    mutable WorldPose _world;
    mutable bool _isWorldStale = true;  ///< If a node is stale, so is all below it.
    /// Set whenever a child may be up to date, so that marking a branch skips the children that are stale already.
    mutable bool _mayHaveFreshChild = false;

    int _layer = 0;
    bool _activeSelf = true;
    bool _activeInHierarchy = false;
    bool _isDoomed = false;
    bool _isBeingDestroyed = false;
};

/// Copies a template, or any branch. References that lead into the branch lead into the copy; assets stay shared. The
/// copy keeps the original's name and local pose, and if it is active its hooks have run when this returns.
Node& Instantiate(const Node& original, Node* parent = nullptr);
/// The same at a world pose, which is set before any hook runs.
Node& Instantiate(const Node& original, Vec3 position, Quat rotation, Node* parent = nullptr);

/// Copies the component's node, and answers the copy's counterpart of the component.
template <std::derived_from<Component> T, class... Placement>
T& Instantiate(const T& original, Placement... placement) {
    int index = 0;
    while (&original.node().components()[index] != &original) ++index;
    return static_cast<T&>(Instantiate(original.node(), placement...).components()[index]);
}

template <class T, class SetUp>
T& Node::Add(SetUp setUp) {
    Component& component = Attach(std::make_unique<T>(), Component::TraitsOf<T>());
    setUp(static_cast<T&>(component));
    component.Reconcile();
    return static_cast<T&>(component);
}

template <class T>
T* Node::Get() const {
    for (Component& component : components()) {
        if (component.IsKind<T>()) return Node::As<T>(component);
    }
    return nullptr;
}

template <class T>
T* Node::GetInParents() const {
    for (const Node* node = this; node; node = node->parent()) {
        if (T* match = node->Get<T>()) return match;
    }
    return nullptr;
}

template <class T>
T* Node::GetInChildren(Search search) const {
    if (T* match = Get<T>()) return match;
    for (const Node& child : children()) {
        if (!child._activeSelf && search == Search::ActiveOnly) continue;
        if (T* match = child.GetInChildren<T>(search)) return match;
    }
    return nullptr;
}

template <class T, class Visit>
void Node::ForEach(Visit&& visit) const {
    for (Component& component : components()) {
        if (component.IsKind<T>()) visit(*Node::As<T>(component));
    }
}

template <class T, class Visit>
void Node::ForEachInChildren(Visit&& visit, Search search) const {
    ForEach<T>(visit);
    for (const Node& child : children()) {
        if (child._activeSelf || search == Search::IncludeInactive) child.ForEachInChildren<T>(visit, search);
    }
}

template <class T>
std::vector<T*> Node::GetAll() const {
    std::vector<T*> found;
    ForEach<T>([&](T& match) { found.push_back(&match); });
    return found;
}

template <class T>
std::vector<T*> Node::GetAllInChildren(Search search) const {
    std::vector<T*> found;
    ForEachInChildren<T>([&](T& match) { found.push_back(&match); }, search);
    return found;
}

}  // namespace engine
