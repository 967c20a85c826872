#pragma once

#include "engine/scene/node.h"

namespace kestrelfall {

/// The target of a field that defaults to the component on its owner's node, which it then remembers. May be null.
template <class T>
T* SetOrOwn(engine::Ref<T>& field, const engine::Component& owner) {
    if (!field) field = owner.node().Get<T>();
    return field.get();
}

}  // namespace kestrelfall
