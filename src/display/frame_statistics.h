#pragma once

namespace display {

/// The work of one picture, over all its passes.
struct FrameStatistics {
    int drawCalls = 0;
    int triangles = 0;
};

}  // namespace display
