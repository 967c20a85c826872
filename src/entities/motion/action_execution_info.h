#pragma once

#include <functional>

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
    /// The clock that the frame and time above belong to. Capture no more than two words, or each step allocates.
    std::function<int()> currentFrameGetter;
    std::function<float()> currentTimeGetter;
    /// Where a node stood at a frame of that clock. Null where the player always sees the present.
    engine::Vec3 (*pastPositionGetter)(const engine::Node& target, int frame) = nullptr;
};

}  // namespace kestrelfall
