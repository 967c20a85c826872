#pragma once

#include <typeindex>
#include <unordered_map>

#include "engine/scene/hook_list.h"
#include "engine/scene/node.h"

namespace engine {

class Copier;
struct Type;

/// Owns every node, and runs their components' hooks. Internal to engine/scene.
class World {
public:
    World();
    ~World();
    static World& Get();

    /// Runs one hook. A broken contract leaves it with the node's name added; at shutdown nothing leaves it.
    static void Call(Component& component, void (Component::*hook)());

    // The hidden nodes that stand above the top level.
    Node& templates() { return _templates; }
    Node& kept() { return _kept; }
    Node& activeScene() { return *_scenes.front(); }
    const std::vector<std::unique_ptr<Node>>& scenes() const { return _scenes; }
    Node& ParentOrActiveScene(Node* parent) { return parent ? *parent : activeScene(); }

    /// Puts an empty, dormant scene last. The first is the active one.
    Node& AddScene(std::string name);
    void ActivateScene(Node& scene);
    void DestroyScene(Node& scene);

    /// Brings the flags of a branch up to date, and then runs the hooks that follow from that.
    void RefreshActivity(Node& node);
    /// The copy is in the tree, but dormant until `RefreshActivity`.
    Node& Copy(const Node& original, Node* parent);
    /// A default component of a registered class, dormant.
    Component& AddComponent(Node& node, const Type& type);

    void DestroyLater(const Tracked& nodeOrComponent) { _doomed.emplace_back(&nodeOrComponent); }
    void DestroyNow(Node& node);
    void DestroyNow(Component& component);

    void Enlist(Component& component);
    void Delist(Component& component);

    void AddToClassIndex(Component& component);
    Component* FindFirstActive(detail::ComponentTest isWanted) const;
    std::vector<Component*> FindAllActive(detail::ComponentTest isWanted) const;

    void RunFirstFrameHooks();
    void RunFrameHooks() { _frameHooks.Run(); }
    void RunLateFrameHooks() { _lateFrameHooks.Run(); }
    /// Destroys what was doomed, and frees all that has been destroyed.
    void Sweep();

    void Pause(bool isPaused);
    void ShutDown();

private:
    void SpreadActivity(Node& node);
    void CollectBranch(Node& node);
    /// False when every component of the branch had been told already.
    bool RunDestroyHooks(Node& node);
    void ExpireBranch(Node& node);
    void Retire(Component& component);
    void JoinFrameLists(Component& component);
    void CopyStructure(const Node& original, Node& copy, Copier& copier);
    template <class Visit>
    void ForEachActive(detail::ComponentTest isWanted, Visit visit) const;

    Node _templates{"Templates"};
    Node _kept{"Kept"};
    std::vector<std::unique_ptr<Node>> _scenes;

    std::vector<Ref<Component>> _awaitingFirstFrame;
    HookList _frameHooks{&Component::OnFrame, &Component::_frameSlot};
    HookList _lateFrameHooks{&Component::OnLateFrame, &Component::_lateFrameSlot};

    /// Components whose hooks are about to run. Hooks nest, so each user works on its own tail of this stack.
    std::vector<Component*> _pending;

    std::unordered_map<std::type_index, std::vector<Component*>> _byClass;
    std::uint64_t _lastSerial = 0;

    std::vector<Handle> _doomed;
    std::vector<std::unique_ptr<Tracked>> _destroyed;
    bool _isShuttingDown = false;
};

}  // namespace engine
