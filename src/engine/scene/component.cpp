/*
 * Carries a component through its life. `Reconcile` creates the component if that is due, then
 * switches it on or off to match its own flag and the node's activity. `_stage` and `_isRunning`
 * record how far it has come, so a repeated call changes nothing.
 */
#include "engine/scene/component.h"

#include <typeindex>
#include <unordered_map>

#include "engine/core/log.h"
#include "engine/core/registry.h"
#include "engine/scene/node.h"
#include "engine/scene/world.h"

namespace engine {

int Component::KindOf(const std::type_info& type) {
    static std::unordered_map<std::type_index, int> kinds;
    // The size is taken before the insertion, so kinds count 0, 1, 2 and can index the verdicts in
    // `IsKind`.
    return kinds.try_emplace(type, static_cast<int>(kinds.size())).first->second;
}

ENGINE_TYPE(Component) { type.Field("enabled", &Component::_enabled, &Component::setEnabled); }

void Component::setEnabled(bool enabled) {
    if (std::exchange(_enabled, enabled) != enabled) Reconcile();
}

RoutineHandle Component::Start(Routine routine) {
    if (!_node->activeInHierarchy()) {
        log::Debug("A routine was not started, because {} is inactive", _node->path());
        return {};
    }
    // Set before the routine's first stretch runs, so that a `StopAllRoutines` from within it is
    // not skipped.
    _mayHaveRoutines = true;
    return routines::Start(this, std::move(routine));
}

void Component::StopAllRoutines() {
    if (std::exchange(_mayHaveRoutines, false)) routines::StopAll(this);
}

void Component::DestroyComponent() { World::Get().DestroyLater(*this); }

void Component::CreateIfDue() {
    if (_stage != Stage::Dormant || _isBeingDestroyed || !_node->activeInHierarchy()) return;
    // `OnCreate` may call `setEnabled`: at this stage the nested `Reconcile` neither creates again
    // nor enables yet.
    _stage = Stage::Creating;
    World::Call(*this, &Component::OnCreate);
    _stage = Stage::Created;
}

void Component::Reconcile() {
    CreateIfDue();
    const bool shouldRun = _enabled && _stage >= Stage::Created && !_isBeingDestroyed && _node->activeInHierarchy();
    if (shouldRun == _isRunning) return;
    // Noted before the hook, so that a `setEnabled` inside it is compared with the new state.
    _isRunning = shouldRun;
    if (shouldRun) {
        World::Get().Enlist(*this);
        World::Call(*this, &Component::OnEnable);
    } else {
        World::Get().Delist(*this);
        World::Call(*this, &Component::OnDisable);
    }
}

Component* detail::FindFirstActive(ComponentTest isWanted) { return World::Get().FindFirstActive(isWanted); }

std::vector<Component*> detail::FindAllActive(ComponentTest isWanted) { return World::Get().FindAllActive(isWanted); }

}  // namespace engine
