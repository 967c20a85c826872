#pragma once

#include "engine/core/bound_event.h"
#include "netschema/listener_bases.h"

namespace kestrelfall {

/// The base of the views, which bind a match object that knows nothing of the network to a replicated entity.
///
/// Their handlers come in pairs. A `_Local` one follows the match object and, on the owner only, writes the state or
/// sends an event; a `_Network` one applies what has arrived. Offline a view is never attached, and so does nothing.
class NetworkObjectView : public NetworkEntityListenerBase<INetworkObjectState> {
public:
    engine::Event<NetworkObjectView&> InitializedEvent;
    /// With whether this peer now has control.
    engine::Event<bool> ControllabilityChangedEvent;

    bool destroyNetworkEntityOnDestroy = false;
    bool initializeOnStart = true;  ///< As soon as it has had its first frame and is attached, in either order.

    engine::NetworkEntity* networkEntity() const { return entity(); }
    bool isAttached() const { return entity() && entity()->isAttached(); }
    bool isOwner() const { return isAttached() && entity()->isOwner(); }
    bool hasControl() const { return isAttached() && entity()->hasControl(); }
    bool isStarted() const { return _isStarted; }
    bool isInitialized() const { return _isInitialized; }

    /// Without waiting for the first frame.
    void StartInitialize();

    void OnFirstFrame() override;
    void OnDestroy() override;
    void Attached() override { InitializeIfDue(); }
    void ControlGained() override { OnControllabilityChanged(); }
    void ControlLost() override { OnControllabilityChanged(); }

protected:
    virtual void Initialize() {}
    virtual void OnInitialized() { InitializedEvent.Raise(*this); }
    virtual void OnControllabilityChanged() { ControllabilityChangedEvent.Raise(hasControl()); }

    /// Null when the entity came with none, or with one of another class.
    template <class Token>
    const Token* attachToken() const {
        return entity() ? dynamic_cast<const Token*>(entity()->attachToken().get()) : nullptr;
    }
    /// Null unless the entity's state is a `State`.
    template <class State>
    State* stateAs() const {
        return dynamic_cast<State*>(state());
    }

    /// Keeps a property and a value of the match object equal, from now on: the owner publishes the value whenever
    /// `changed` is raised, and every other peer applies what arrives.
    template <class T, class Read, class Apply>
    void Mirror(engine::Replicated<T>& property, engine::Event<>& changed, Read read, Apply apply) {
        if (isOwner()) {
            property = read();
            changed.Add(this, [&property, read] { property = read(); });
        } else {
            apply(property.get());
            property.ChangedEvent.Add(this, [&property, apply] { apply(property.get()); });
        }
    }

private:
    void InitializeIfDue();

    bool _isStarted = false;
    bool _isInitialized = false;
};

/// A global listener that goes on listening while its node is inactive, as that of a dead character is.
class NetworkObjectEventListener : public NetworkGlobalListenerBase {
public:
    void OnDisable() override;
    void OnDestroy() override { NetworkGlobalListenerBase::OnDisable(); }
};

// These two raise their event as they are created, on a running client or server only.

class NetworkClientEventHolder : public engine::Component {
public:
    engine::BoundEvent<> awakeEvent;

    void OnCreate() override;
};

class NetworkServerEventHolder : public engine::Component {
public:
    engine::BoundEvent<> awakeEvent;

    void OnCreate() override;
};

}  // namespace kestrelfall
