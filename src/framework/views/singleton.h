#pragma once

#include <string_view>

#include "engine/core/global.h"
#include "engine/core/registry.h"
#include "engine/scene/node.h"

namespace kestrelfall {

/// Names the template from which a singleton is made when no scene holds one. The class declares it in public:
///
///     static constexpr SingletonPrefab kSingletonPrefab{"Core/ErrorReportManager"};
struct SingletonPrefab {
    std::string_view name;  ///< A resource path; empty for the name of the class.
};

namespace detail {
/// A copy of the template; null, after an error in the log, if that is missing or broken.
engine::Node* CreateFromSingletonPrefab(SingletonPrefab prefab, std::string_view className);
}  // namespace detail

/// Where the one `T` is registered. Main thread only, and re-entrant: a new `T` may ask for itself in `OnCreate`.
template <class T>
class SingletonSlot {
public:
    /// The registered `T`, else the oldest active one in the scenes, else a copy of its `SingletonPrefab`, else null.
    static T* Find() {
        if (T* known = registered()) return known;
        T* found = engine::FindInScenes<T>();
        if constexpr (requires { T::kSingletonPrefab; }) {
            if (!found) found = Create();
        }
        Register(found);
        return found;
    }

    static T* registered() { return _instance->get(); }
    static void Register(T* instance) { *_instance = instance; }

private:
    static T* Create() {
        const engine::Node* copy = detail::CreateFromSingletonPrefab(T::kSingletonPrefab, engine::TypeOf<T>().name);
        return copy ? copy->Get<T>() : nullptr;
    }

    static inline engine::Global<engine::Ref<T>> _instance;
};

/// The base of a service that exists once. Register the service with `ENGINE_TYPE(T, engine::Component)`.
template <class T>
class Singleton : public engine::Component {
public:
    /// Null when there is none and the class names no template.
    static T* instance() { return SingletonSlot<T>::Find(); }

protected:
    /// A service that outlives scenes starts its `OnCreate` with `if (!KeepUnlessDuplicate()) return;`. A duplicate is
    /// destroyed at the end of the frame, so its `OnEnable`, `OnDisable` and `OnDestroy` still run.
    [[nodiscard]] bool KeepUnlessDuplicate() {
        if (const T* first = instance(); first && first != this) {
            node().Destroy();
            return false;
        }
        node().KeepAcrossScenes();
        return true;
    }
};

}  // namespace kestrelfall
