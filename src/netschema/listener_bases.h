#pragma once

#include "engine/net/entity.h"
#include "engine/net/listeners.h"
#include "netschema/events.h"
#include "netschema/states.h"

namespace kestrelfall {

/// An `OnEvent(const E&)` to override for each event of the list. Each does nothing by itself.
template <class List>
class EventHandlers;

template <class... Events>
class EventHandlers<EventList<Events...>> : public engine::NetworkEventListener<Events>... {
public:
    using engine::NetworkEventListener<Events>::OnEvent...;
};

/// A component that hears the layer and every global event, while it is enabled on an active node.
class NetworkGlobalListenerBase : public engine::NetworkGlobalListener, public EventHandlers<GlobalEvents> {};

/// A component that hears its entity and that entity's events, while it is enabled. In `ENGINE_TYPE`, give
/// `engine::NetworkEntityListener` as the base.
template <class TState = engine::ReplicatedState>
class NetworkEntityListenerBase : public engine::NetworkEntityListener, public EventHandlers<EntityEvents> {
public:
    /// Null before the entity is attached, or when its state is no `TState`.
    TState* state() const { return entity() ? entity()->template state<TState>() : nullptr; }
};

}  // namespace kestrelfall
