#pragma once

#include <cstdint>
#include <string_view>

namespace engine {
class Text;
}

namespace kestrelfall {

/// Writes the time that is left into a label, formatting only when the last digit that the format shows has changed.
class CountdownLabel {
public:
    /// Less than nothing reads as zero.
    void Show(engine::Text& label, float seconds, std::string_view durationFormat);

private:
    std::int64_t _shownSteps = -1;
};

}  // namespace kestrelfall
