/*
 * Cuts the time to a whole number of steps, remembers that number, and writes the label from it
 * when it differs from the last.
 */
#include "ui/hud/countdown_label.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/core/text.h"
#include "engine/widgets/text.h"

namespace kestrelfall {

void CountdownLabel::Show(engine::Text& label, float seconds, std::string_view durationFormat) {
    // Each `f` in the format adds a decimal: two make hundredths, so 3.457 seconds become 345
    // steps and are shown as 3.45. Without any, a step is a second.
    const double stepsPerSecond = std::pow(10.0, std::ranges::count(durationFormat, 'f'));
    const auto steps = static_cast<std::int64_t>(std::max(seconds, 0.0f) * stepsPerSecond);
    // The stored count starts at -1, which no clamped time gives, so the first call writes. Only
    // the count is compared, so an instance should serve one label and one format.
    if (std::exchange(_shownSteps, steps) == steps) return;
    const engine::text::Duration shown{static_cast<double>(steps) / stepsPerSecond};
    label.setText(engine::text::ToString(shown, durationFormat));
}

}  // namespace kestrelfall
