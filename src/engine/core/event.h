#pragma once

#include <memory>
#include <type_traits>
#include <vector>

#include "engine/core/erased_pointer.h"
#include "engine/core/ref.h"

namespace engine {

/// Names one handler of one event, for handlers that have no (receiver, method) to be removed by.
enum class Subscription : std::uint32_t { None };

/// The part of `Event` that does not depend on its arguments. Copies start with no handlers.
class EventBase {
public:
    EventBase() = default;
    EventBase(const EventBase&) {}
    EventBase& operator=(const EventBase&) { return *this; }
    ~EventBase();

    void Remove(Subscription subscription);
    void RemoveAll(const Tracked* receiver);
    void Clear();
    bool hasHandlers() const;

protected:
    struct Handler {
        void (*thunk)() = nullptr;  ///< Null once removed.
        Handle receiver;            ///< Never set for handlers that live as long as the event.
        detail::ErasedPointer function;
        std::shared_ptr<void> closure;
        Subscription id = Subscription::None;

        bool isLive() const { return thunk && (receiver || !receiver.wasSet()); }
    };

    /// One raise in progress. It visits the handlers that were there when it began, and survives the event's death.
    class Raising {
    public:
        explicit Raising(EventBase& event);
        Raising(const Raising&) = delete;
        ~Raising();

        /// Copies the handler out, because the call may move or remove the original.
        bool Next(Handler& handler);

    private:
        friend class EventBase;
        EventBase* _event;
        Raising* _outer;
        std::size_t _next = 0;
        std::size_t _end;
    };

    Subscription Append(const Tracked* receiver, Handler handler);
    void RemoveLast(const Tracked* receiver, detail::ErasedPointer function);
    bool isEmpty() const { return _handlers.empty(); }

private:
    void Compact();

    std::vector<Handler> _handlers;
    Raising* _raising = nullptr;
    std::uint32_t _lastId = 0;
};

/// A multicast callback. Handlers run in subscription order and expire with their receiver. A handler may subscribe
/// (the newcomer waits for the next raise), unsubscribe, raise again or destroy the event, and may take no arguments.
template <class... Args>
class Event : public EventBase {
public:
    template <class Receiver, class Method>
        requires std::is_member_function_pointer_v<Method>
    Subscription Add(Receiver* receiver, Method method) {
        const Thunk thunk = [](const Handler& handler, Args... args) {
            auto* self = static_cast<Receiver*>(handler.receiver.tracked());
            const auto call = handler.function.template As<Method>();
            if constexpr (std::is_invocable_v<Method, Receiver*, Args...>) {
                (self->*call)(static_cast<Args&&>(args)...);
            } else {
                (self->*call)();
            }
        };
        return Append(receiver, {.thunk = Erase(thunk), .function = detail::ErasedPointer(method)});
    }

    /// A lambda that expires with `owner`.
    template <class Function>
        requires(!std::is_member_function_pointer_v<Function>)
    Subscription Add(const Tracked* owner, Function function) {
        const Thunk thunk = [](const Handler& handler, Args... args) {
            auto& call = *static_cast<Function*>(handler.closure.get());
            if constexpr (std::is_invocable_v<Function&, Args...>) {
                call(static_cast<Args&&>(args)...);
            } else {
                call();
            }
        };
        Handler handler{.thunk = Erase(thunk)};
        if constexpr (std::is_pointer_v<Function>) handler.function = detail::ErasedPointer(function);
        handler.closure = std::make_shared<Function>(std::move(function));
        return Append(owner, std::move(handler));
    }

    /// A function or lambda that never expires.
    template <class Function>
    Subscription Add(Function function) {
        return Add(static_cast<const Tracked*>(nullptr), std::move(function));
    }

    /// Removes the handler and adds it at the end, so that it is there once however often this is called.
    template <class Receiver, class Method>
    void AddUnique(Receiver* receiver, Method method) {
        Remove(receiver, method);
        Add(receiver, method);
    }

    using EventBase::Remove;

    template <class Method>
        requires std::is_member_function_pointer_v<Method>
    void Remove(const Tracked* receiver, Method method) {
        RemoveLast(receiver, detail::ErasedPointer(method));
    }

    template <class... Parameters>
    void Remove(void (*function)(Parameters...)) {
        RemoveLast(nullptr, detail::ErasedPointer(function));
    }

    void Raise(Args... args) {
        if (isEmpty()) return;
        Raising raising(*this);
        for (Handler handler; raising.Next(handler);) reinterpret_cast<Thunk>(handler.thunk)(handler, args...);
    }

private:
    using Thunk = void (*)(const Handler&, Args...);
    static auto Erase(Thunk thunk) { return reinterpret_cast<void (*)()>(thunk); }
};

}  // namespace engine
