/*
 * Registers the flag that decides whether a plain node may be targeted.
 */
#include "entities/core/targetable.h"

#include "engine/core/registry.h"

namespace kestrelfall {

ENGINE_TYPE(TargetableComponent, engine::Component) { type.Field("isTargetable", &TargetableComponent::_isTargetable); }

}  // namespace kestrelfall
