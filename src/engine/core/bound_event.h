#pragma once

#include <array>

#include "engine/core/event.h"
#include "engine/core/registry.h"

namespace engine {

/// One call that a designer wired: a method of the target, or one of its fields to set.
struct BoundCall {
    Handle target;
    const Method* method = nullptr;
    const Field* field = nullptr;
    Box constant;  ///< Without one, the call takes the event's own arguments.
};

class BoundCalls {
public:
    static BoundCalls& Of(Value callback) { return *static_cast<BoundCalls*>(callback.type->at(callback.data, 0)); }

    /// Calls whose target has gone are skipped.
    void Invoke(std::span<const Value> arguments) const;

    std::vector<BoundCall> calls;
};

/// An event that is also a field: data binds calls to it, and these run before the handlers that code has added.
template <class... Args>
class BoundEvent : public Event<Args...> {
public:
    void Raise(Args... args) {
        if (!bound.calls.empty()) {
            const auto invoke = [this](typename detail::Passing<Args>::Stored... stored) {
                bound.Invoke(std::array<Value, sizeof...(Args)>{Reflect(stored)...});
            };
            invoke(args...);
        }
        Event<Args...>::Raise(args...);
    }

    BoundCalls bound;
};

}  // namespace engine
