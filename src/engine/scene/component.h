#pragma once

#include <type_traits>
#include <typeinfo>
#include <vector>

#include "engine/core/describe.h"
#include "engine/core/routine.h"

namespace engine {

class Node;

/// Behaviour on a node. Its hooks run only in a scene, never in a template.
class Component : public Tracked {
public:
    /// Redeclare this to run the class's frame and late hooks before (negative) or after those of others, from -128 to
    /// 127. Within one order, components run in the order in which they became enabled.
    static constexpr int kFrameOrder = 0;

    Component() = default;
    Component(const Component&) = delete;

    Node& node() const { return *_node; }

    bool enabled() const { return _enabled; }
    void setEnabled(bool enabled);
    /// Between `OnEnable` and `OnDisable`.
    bool isActiveAndEnabled() const { return _isRunning; }

    /// Runs the routine to its first wait. It ends when the node is deactivated or destroyed, and never starts on an
    /// inactive node; disabling the component does not end it.
    RoutineHandle Start(Routine routine);
    void StopAllRoutines();

    /// Removes this component alone, at the end of the frame. `node().Destroy()` removes the node.
    void DestroyComponent();

    /// Once, when the node first is active, enabled or not. Fields and references are filled by then.
    virtual void OnCreate() {}
    /// When a branch comes to life, all its `OnCreate` precede its `OnEnable`.
    virtual void OnEnable() {}
    /// Once, before the first frame or late hook.
    virtual void OnFirstFrame() {}
    virtual void OnFrame() {}
    virtual void OnLateFrame() {}
    virtual void OnDisable() {}
    /// Only if `OnCreate` ran.
    virtual void OnDestroy() {}
    virtual void OnPause(bool /*isPaused*/) {}
    virtual void OnQuit() {}
    /// The world pose is no longer what was last read; not called again until it has been read anew. It runs in the
    /// middle of the change: take a note, and read the pose later.
    virtual void OnMoved() {}
    /// The node has another parent, or another place among its siblings. It must not change the hierarchy.
    virtual void OnRearranged() {}

    /// Which of the costly hooks `T` overrides, and its order: a component is only listed for the hooks it has.
    template <class T>
    static constexpr unsigned TraitsOf() {
        using Hook = void (Component::*)();
        constexpr bool lacksFrame = requires { requires std::is_same_v<decltype(&T::OnFrame), Hook>; };
        constexpr bool lacksLateFrame = requires { requires std::is_same_v<decltype(&T::OnLateFrame), Hook>; };
        constexpr bool lacksMoved = requires { requires std::is_same_v<decltype(&T::OnMoved), Hook>; };
        static_assert(T::kFrameOrder >= -128 && T::kFrameOrder <= 127);
        return (lacksFrame ? 0 : kHasFrame) | (lacksLateFrame ? 0 : kHasLateFrame) | (lacksMoved ? 0 : kHasMoved) |
               static_cast<unsigned>(T::kFrameOrder + 128) << kOrderShift;
    }

private:
    ENGINE_FRIEND(Component);
    friend class HookList;
    friend class Node;
    friend class TreeBuilder;
    friend class World;

    static constexpr unsigned kHasFrame = 1;
    static constexpr unsigned kHasLateFrame = 2;
    static constexpr unsigned kHasMoved = 4;
    static constexpr unsigned kOrderShift = 8;
    static constexpr int kUnlisted = -1;

    enum class Stage : std::uint8_t { Dormant, Creating, Created, Queued, Started };

    /// Whether it is a `T`, decided once for each class: a failed cast walks the whole hierarchy, and lookups on a
    /// node with many components make many of them.
    template <class T>
    bool IsKind() const {
        if (_kind == kUnlisted) return dynamic_cast<const T*>(this) != nullptr;
        static std::vector<signed char> verdicts;  // By kind: -1 untried, else whether it is a `T`.
        const auto kind = static_cast<std::size_t>(_kind);
        if (kind >= verdicts.size()) verdicts.resize(kind + 1, -1);
        if (verdicts[kind] < 0) verdicts[kind] = dynamic_cast<const T*>(this) != nullptr;
        return verdicts[kind] != 0;
    }
    /// A small number for each class of component, the same for the life of the program.
    static int KindOf(const std::type_info& type);

    void CreateIfDue();
    /// Runs `OnEnable` or `OnDisable` if the flags now call for it.
    void Reconcile();

    Node* _node = nullptr;
    std::uint64_t _serial = 0;  ///< Order of creation, which scene-wide searches follow.
    unsigned _traits = 0;
    int _frameSlot = kUnlisted;
    int _lateFrameSlot = kUnlisted;
    int _classSlot = kUnlisted;
    int _kind = kUnlisted;
    Stage _stage = Stage::Dormant;
    bool _enabled = true;
    bool _isRunning = false;
    bool _isBeingDestroyed = false;
    bool _mayHaveRoutines = false;
};

namespace detail {
using ComponentTest = bool (*)(const Component&);
Component* FindFirstActive(ComponentTest isWanted);
std::vector<Component*> FindAllActive(ComponentTest isWanted);

template <class T>
bool IsA(const Component& component) {
    return dynamic_cast<const T*>(&component) != nullptr;
}
}  // namespace detail

/// The oldest `T` on an active node of any loaded scene, or null.
template <class T>
T* FindInScenes() {
    return dynamic_cast<T*>(detail::FindFirstActive(detail::IsA<T>));
}

/// All of them, the oldest first.
template <class T>
std::vector<T*> FindAllInScenes() {
    std::vector<T*> found;
    for (Component* component : detail::FindAllActive(detail::IsA<T>)) found.push_back(dynamic_cast<T*>(component));
    return found;
}

}  // namespace engine
