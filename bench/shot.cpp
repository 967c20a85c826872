/*
 * Steps a scene to near its end without drawing, then draws and times the remaining frames.
 * Wall-clock and processor time are taken around the same draw and present, with the simulation
 * step left out of both. The draw counts and the screenshot come from the last picture, while the
 * times cover all those drawn.
 */
#include <fmt/core.h>

#include "command.h"
#include "display/display.h"
#include "engine/core/data_error.h"
#include "engine/scene/assets.h"
#include "engine/scene/engine.h"
#include "measure.h"

namespace bench {
namespace {

std::optional<display::Antialiasing> AntialiasingOf(const Arguments& arguments) {
    // Nothing is passed on without the option, which leaves the choice to the display; an unknown
    // word throws instead of falling back.
    if (!arguments.Has("--antialiasing")) return std::nullopt;
    const auto antialiasing = engine::ParseEnum<display::Antialiasing>(arguments.Text("--antialiasing"));
    if (!antialiasing) throw engine::DataError("--antialiasing: expected None, Filter or Multisample");
    return antialiasing;
}

engine::Json Shoot(const Arguments& arguments) {
    const int frames = arguments.Integer("--frames", 1);
    // Cannot exceed the frames run: 2 frames with 3 pictures asked for draws 2.
    const int pictures = std::min(arguments.Integer("--pictures", 1), frames);
    const auto [width, height] = arguments.Size("--size");

    engine::Engine game(arguments.engineOptions);
    // Mounted before the first scene loads, so that the scene can already use the folder.
    if (arguments.Has("--assets")) engine::assets::Mount(arguments.Text("--assets"));
    display::Display display({.size = {width, height}, .isOffScreen = true, .antialiasing = AntialiasingOf(arguments)});
    game.LoadFirstScene();
    // With 30 frames and 3 pictures, 27 steps go undrawn and the loop below makes the other 3, so
    // the total stays 30.
    for (int frame = 0; frame < frames - pictures; ++frame) game.Step();

    Timings drawing;
    Timings processor;
    display::FrameStatistics statistics;
    for (int picture = 0; picture < pictures; ++picture) {
        game.Step();
        const double before = ProcessorMilliseconds();
        drawing.Measure([&] {
            // Overwritten for each picture, so the last one's counts are reported.
            statistics = display.Draw();
            display.Present();
        });
        processor.Add(ProcessorMilliseconds() - before);
    }
    if (arguments.Has("--screenshot")) display.SaveScreenshot(arguments.Text("--screenshot"));

    // The 100th percentile is the slowest picture; with few pictures, one slow first draw can set
    // it.
    return engine::Json::Object{{"draw_calls", statistics.drawCalls},          {"triangles", statistics.triangles},
                                {"draw_ms_p50", drawing.Percentile(50)},       {"draw_ms_max", drawing.Percentile(100)},
                                {"draw_cpu_ms_p50", processor.Percentile(50)}, {"peak_rss_mb", PeakRssMegabytes()}};
}

const Command kShot("shot", "Runs a scene without a window, and draws its last frames.",
                    {{"--screenshot", "FILE", "save the last picture as a PNG file"},
                     {"--frames", "N", "frames to run, at 60 a second", "30"},
                     {"--pictures", "N", "how many of the last ones to draw", "3"},
                     {"--size", "WxH", "pixels", "1280x720"},
                     {"--assets", "DIR", "a further folder laid out like assets/"},
                     {"--antialiasing", "KIND", "None, Filter or Multisample, and not what suits the driver"}},
                    Shoot);

}  // namespace
}  // namespace bench
