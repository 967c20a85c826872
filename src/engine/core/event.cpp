/*
 * Stores an event's handlers and keeps them steady while they run. Raises in progress form a chain
 * from the innermost outwards; while there is one, removing a handler only clears its thunk, and
 * the last raise to end erases what is dead.
 */
#include "engine/core/event.h"

#include <algorithm>
#include <utility>

namespace engine {

EventBase::~EventBase() {
    // Raises still running find no event and stop, instead of reading freed handlers.
    for (Raising* raising = _raising; raising; raising = raising->_outer) raising->_event = nullptr;
}

Subscription EventBase::Append(const Tracked* receiver, Handler handler) {
    if (receiver && !receiver->isAlive()) return Subscription::None;
    // Expired handlers are swept here only when the list would otherwise grow.
    if (_handlers.size() == _handlers.capacity()) Compact();
    handler.receiver = Handle(receiver);
    handler.id = Subscription{++_lastId};
    return _handlers.emplace_back(std::move(handler)).id;
}

void EventBase::RemoveLast(const Tracked* receiver, detail::ErasedPointer function) {
    const auto found = std::find_if(_handlers.rbegin(), _handlers.rend(), [&](const Handler& handler) {
        return handler.isLive() && handler.receiver.tracked() == receiver && handler.function == function;
    });
    if (found != _handlers.rend()) Remove(found->id);
}

void EventBase::Remove(Subscription subscription) {
    for (Handler& handler : _handlers) {
        if (handler.id == subscription) handler.thunk = nullptr;
    }
    Compact();
}

void EventBase::RemoveAll(const Tracked* receiver) {
    for (Handler& handler : _handlers) {
        if (handler.receiver.tracked() == receiver) handler.thunk = nullptr;
    }
    Compact();
}

void EventBase::Clear() {
    for (Handler& handler : _handlers) handler.thunk = nullptr;
    Compact();
}

bool EventBase::hasHandlers() const {
    return std::any_of(_handlers.begin(), _handlers.end(), std::mem_fn(&Handler::isLive));
}

void EventBase::Compact() {
    if (!_raising) std::erase_if(_handlers, [](const Handler& handler) { return !handler.isLive(); });
}

// `_end` is fixed here, so handlers added during the raise lie past it and wait.
EventBase::Raising::Raising(EventBase& event)
    : _event(&event), _outer(std::exchange(event._raising, this)), _end(event._handlers.size()) {}

EventBase::Raising::~Raising() {
    if (!_event) return;
    // An inner raise leaves its outer one in place, so `Compact` does nothing and the outer index
    // stays right.
    _event->_raising = _outer;
    _event->Compact();
}

bool EventBase::Raising::Next(Handler& handler) {
    while (_event && _next < _end) {
        const Handler& candidate = _event->_handlers[_next++];
        if (!candidate.isLive()) continue;
        handler = candidate;
        return true;
    }
    return false;
}

}  // namespace engine
