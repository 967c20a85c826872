#pragma once

#include "engine/core/enum.h"
#include "engine/net/class_name.h"
#include "engine/net/connection.h"
#include "engine/net/properties.h"

namespace engine {

/// What a client sends to other clients is relayed by the server.
enum class GlobalEventTargets : std::uint8_t {
    Everyone = 2,
    Others = 4,
    OnlyServer = 6,
    AllClients = 8,
    OneConnection = 10,
    OnlySelf = 12,
};
ENGINE_ENUM(GlobalEventTargets, Everyone, Others, OnlyServer, AllClients, OneConnection, OnlySelf)

enum class EntityEventTargets : std::uint8_t {
    Everyone = 1,
    EveryoneExceptOwner = 3,
    EveryoneExceptController = 5,
    OnlyController = 7,
    OnlyOwner = 9,
    OnlySelf = 11,
    EveryoneExceptOwnerAndController = 13,
    OnlyControllerAndOwner = 15,
};
ENGINE_ENUM(EntityEventTargets, Everyone, EveryoneExceptOwner, EveryoneExceptController, OnlyController, OnlyOwner,
            OnlySelf, EveryoneExceptOwnerAndController, OnlyControllerAndOwner)

enum class EventReliability : std::uint8_t {
    Unreliable = 0,       ///< At most once.
    ReliableOrdered = 2,  ///< Once, and in one order with scene loads, creations, hand-overs and destructions.
};
ENGINE_ENUM(EventReliability, Unreliable, ReliableOrdered)

/// Who may send an event. The server drops, and does not relay, all but the first kind when a client sends them.
enum class EventSender {
    Anyone,
    OnlyServerIsHeard,  ///< Any peer may create one.
    Server,             ///< Creating one elsewhere throws.
    EntityOwner,        ///< The same, for an entity event.
};

/// A one-shot message. It is a plain value: `Create` it, fill it in and `Send` it.
///
///     struct ScoreEvent : GlobalEvent<ScoreEvent, 13, EventSender::Server> {
///         int team = 0;
///         int score = 0;
///         ENGINE_PROPERTIES(team, score)
///     };
class NetworkEvent {
public:
    std::uint8_t targets = 0;  ///< A `GlobalEventTargets` or an `EntityEventTargets`.
    EventReliability reliability = EventReliability::ReliableOrdered;
    Ref<NetworkConnection> targetConnection;
    NetworkEntityRef targetEntity;
    /// Where a received event came from, which on the server is the one fact about its sender that cannot be forged.
    /// Empty when this peer sent it to itself.
    Ref<NetworkConnection> raisedBy;

    virtual ~NetworkEvent() = default;

    /// Queues a copy; nothing is delivered inside the call, not even to this peer. Does nothing while the layer is
    /// stopped. Allocates nothing once the pool of its class is warm.
    void Send() const;

    virtual std::string ToString() const = 0;

    // For the layer.
    virtual int typeId() const = 0;
    virtual EventSender senderRule() const = 0;
    virtual void Write(PacketWriter& packet) const = 0;
    virtual void Read(PacketReader& packet) = 0;
    virtual bool isFinite() const = 0;
    /// `other` is of the same class.
    virtual void CopyFrom(const NetworkEvent& other) = 0;
    /// Does nothing to a listener that does not listen for this class.
    virtual void Dispatch(Tracked& listener) const = 0;

protected:
    static void RequireServer();
    static void RequireOwner(const NetworkEntityRef& entity);
};

/// The event is the layer's: copy what must outlast the call.
template <class E>
class NetworkEventListener {
public:
    virtual void OnEvent(const E&) = 0;

protected:
    ~NetworkEventListener() = default;
};

namespace detail {

template <class Self, int kId, EventSender kSender>
class DeclaredEvent : public NetworkEvent {
public:
    static constexpr int kTypeId = kId;

    /// Exactly `Create`: it sends nothing.
    template <class... Args>
    [[nodiscard]] static Self Raise(Args&&... args) {
        return Self::Create(std::forward<Args>(args)...);
    }

    std::string ToString() const final {
        const auto describe = [](const auto&... value) {
            return properties::Describe(ClassNameOf<Self>(), Self::kPropertyNames, {properties::ToText(value)...});
        };
        return std::apply(describe, self().properties());
    }

    int typeId() const final { return kId; }
    EventSender senderRule() const final { return kSender; }
    void Write(PacketWriter& packet) const final { properties::WriteAll(packet, self()); }
    void Read(PacketReader& packet) final { properties::ReadAll(packet, static_cast<Self&>(*this)); }
    bool isFinite() const final { return properties::AreFinite(self()); }
    void CopyFrom(const NetworkEvent& other) final { static_cast<Self&>(*this) = static_cast<const Self&>(other); }
    void Dispatch(Tracked& listener) const final {
        if (auto* handler = dynamic_cast<NetworkEventListener<Self>*>(&listener)) handler->OnEvent(self());
    }

private:
    const Self& self() const { return static_cast<const Self&>(*this); }
};

}  // namespace detail

/// An event that is addressed to peers, and offered to each of their global listeners.
template <class Self, int kId, EventSender kSender = EventSender::Anyone>
class GlobalEvent : public detail::DeclaredEvent<Self, kId, kSender> {
    static constexpr auto kReliable = EventReliability::ReliableOrdered;

public:
    [[nodiscard]] static Self Create(EventReliability reliability = kReliable) {
        return Create(GlobalEventTargets::Everyone, reliability);
    }
    [[nodiscard]] static Self Create(GlobalEventTargets targets, EventReliability reliability = kReliable) {
        return Create(static_cast<std::uint8_t>(targets), nullptr, reliability);
    }
    [[nodiscard]] static Self Create(Ref<NetworkConnection> connection, EventReliability reliability = kReliable) {
        return Create(static_cast<std::uint8_t>(GlobalEventTargets::OneConnection), connection, reliability);
    }
    [[nodiscard]] static Self Create(std::uint8_t targets, Ref<NetworkConnection> connection,
                                     EventReliability reliability) {
        if constexpr (kSender == EventSender::Server) NetworkEvent::RequireServer();
        Self event;
        event.targets = targets;
        event.targetConnection = connection;
        event.reliability = reliability;
        return event;
    }
};

/// An event from an entity's owner to that entity's listeners on the peers that have it. It is always unreliable.
template <class Self, int kId>
class EntityEvent : public detail::DeclaredEvent<Self, kId, EventSender::EntityOwner> {
public:
    /// Throws `std::invalid_argument` for no entity, and `NetworkException` unless it is attached and owned here.
    [[nodiscard]] static Self Create(NetworkEntityRef entity,
                                     EntityEventTargets targets = EntityEventTargets::Everyone) {
        NetworkEvent::RequireOwner(entity);
        Self event;
        event.targets = static_cast<std::uint8_t>(targets);
        event.targetEntity = entity;
        event.reliability = EventReliability::Unreliable;
        return event;
    }
};

}  // namespace engine
