#pragma once

#include "engine/scene/node.h"

namespace kestrelfall {

namespace TransformExtensions {
/// The local pose and scale.
void Reset(engine::Node& node);
/// Turns about the vertical axis only.
void LookAtPlanar(engine::Node& node, engine::Vec3 position);
}  // namespace TransformExtensions

namespace TransformUtility {
/// Moves along +X at z = 0, as far as `to` is away, while bobbing through `period` half waves.
engine::Routine SineMoveTowards(engine::Ref<engine::Node> target, engine::Vec3 to, float duration, float period,
                                float amplitude, bool local = true);
}  // namespace TransformUtility

}  // namespace kestrelfall
