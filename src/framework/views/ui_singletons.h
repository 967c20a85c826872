#pragma once

#include "framework/views/message_box.h"
#include "framework/views/singleton.h"

namespace kestrelfall {

namespace detail {
/// A copy of the template in the current scene; throws `DataError` if there is none.
engine::Node& CreateViewFromPrefab(SingletonPrefab prefab);

template <class T, class Base, bool kUsesPrefab>
class ViewSingleton : public Base {
public:
    /// The one that was found or shown first, else an active one in the scenes, else a new one, else null.
    static T* instance() {
        if (T* known = SingletonSlot<T>::registered()) return known;
        T* found = engine::FindInScenes<T>();
        if constexpr (kUsesPrefab && requires { T::kSingletonPrefab; }) {
            if (!found && !T::kSingletonPrefab.name.empty()) {
                found = CreateViewFromPrefab(T::kSingletonPrefab).template Get<T>();
            }
        }
        SingletonSlot<T>::Register(found);
        return found;
    }

protected:
    void ActivateView() override {
        Base::ActivateView();
        if (!SingletonSlot<T>::registered()) SingletonSlot<T>::Register(static_cast<T*>(this));
    }
};
}  // namespace detail

// The bases of views that exist once. Register `T` with `UIViewController` or `UIMessageBox` as its base.

/// Only ever found in a scene.
template <class T>
using UIViewSingleton = detail::ViewSingleton<T, UIViewController, false>;

/// These are made from `T::kSingletonPrefab` when no scene holds one.
template <class T>
using UIViewControllerSingleton = detail::ViewSingleton<T, UIViewController, true>;
template <class T>
using UIMessageBoxSingleton = detail::ViewSingleton<T, UIMessageBox, true>;

}  // namespace kestrelfall
