/*
 * Runs wired calls in list order, passing each its constant or else the event's arguments.
 */
#include "engine/core/bound_event.h"

namespace engine {

void BoundCalls::Invoke(std::span<const Value> arguments) const {
    for (const BoundCall& call : calls) {
        const Tracked* target = call.target.tracked();
        if (!target) continue;
        const Value constant = call.constant.value();
        const std::span<const Value> passed = constant ? std::span(&constant, 1) : arguments;
        if (call.method) {
            call.method->Invoke(ReflectObject(*target), passed);
        } else {
            // Needs a constant or at least one argument; arguments after the first are ignored.
            call.field->Set(ReflectObject(*target), passed.front());
        }
    }
}

}  // namespace engine
