#include <gtest/gtest.h>

#include "engine/scene/pacer.h"

namespace engine {
namespace {

constexpr Pacer::Duration kFrame = std::chrono::milliseconds(10);
const Pacer::Time kStart{};

Pacer::Duration Frames(double count) { return std::chrono::duration_cast<Pacer::Duration>(count * kFrame); }

TEST(PacerTest, AWakeUpComesWhenTheLastFrameOfItsBatchIsDueAndRunsTheBatch) {
    // Each step: the batch asked for; when the wake-up is planned; how late it comes, in frames; what it then does.
    struct Step {
        int asked;
        double planned, late;
        int frames;
        std::int64_t skipped;
    };
    const struct {
        const char* what;
        std::vector<Step> steps;
    } cases[] = {
        {"one frame at a time", {{1, 0, 0, 1, 0}, {1, 1, 0, 1, 0}, {0, 2, 0, 1, 0}}},
        {"batches", {{5, 4, 0, 5, 0}, {3, 7, 0, 3, 0}, {5, 12, 0, 5, 0}}},
        // Twelve frames: four, then eight, and the last wake-up ends at the twelfth.
        {"a batch split", {{12, 3, 0, 4, 0}, {8, 11, 0, 8, 0}, {20, 15, 0, 4, 0}}},
        {"a late wake-up catches up and keeps the pace", {{5, 4, 2.5, 7, 0}, {5, 11, 0, 5, 0}}},
        {"a stall lets go of what it cannot catch up", {{5, 4, 20, 12, 13}, {1, 25, 0, 1, 0}}},
        {"after a stall, one frame at a time runs eight", {{1, 0, 30, 8, 23}, {1, 31, 0, 1, 0}}},
    };
    for (const auto& [what, steps] : cases) {
        SCOPED_TRACE(what);
        Pacer pacer(kStart, kFrame);
        for (const Step& step : steps) {
            const Pacer::Time planned = pacer.Plan(step.asked);
            EXPECT_EQ(planned, kStart + Frames(step.planned));
            const Pacer::Wake wake = pacer.WakeAt(planned + Frames(step.late));
            EXPECT_EQ(wake.frames, step.frames);
            EXPECT_EQ(wake.skipped, step.skipped);
        }
    }
}

}  // namespace
}  // namespace engine
