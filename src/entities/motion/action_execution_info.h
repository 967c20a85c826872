#pragma once

#include "engine/core/maths.h"

namespace engine {
class Node;
}

namespace kestrelfall {

/// The circumstances of one control step, as abilities must see them. Online they are those of the player's command,
/// so that the server judges a press as the client did.
struct ActionExecutionInfo {
    float executionMp = 0.0f;
    bool isUltimateChargeCompletedOnExecution = false;
    int executionFrame = 0;
    float executionTime = 0.0f;
    /// The clock that the frame and time above belong to. Plain functions, as each step copies this to every ability.
    int (*currentFrameGetter)() = nullptr;
    float (*currentTimeGetter)() = nullptr;
    /// Where a node stood at a frame of that clock. Null where the player always sees the present.
    engine::Vec3 (*pastPositionGetter)(const engine::Node& target, int frame) = nullptr;
};

}  // namespace kestrelfall
