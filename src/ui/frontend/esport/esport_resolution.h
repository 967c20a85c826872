#pragma once

#include <string>
#include <vector>

#include "engine/core/maths.h"
#include "engine/scene/component.h"

namespace engine {
class Dropdown;
class Text;
class Toggle;
}  // namespace engine

namespace kestrelfall {

/// A window size that the broadcast panel offers.
struct ResolutionPreset {
    int width = 0;
    int height = 0;

    bool operator==(const ResolutionPreset&) const = default;
};

/// The broadcast window's size, for the stream that captures it: preset sizes, full screen, and a title that follows
/// the window when it is resized by hand. The choice is kept for the next start.
class EsportBroadcastResolutionController : public engine::Component {
public:
    static constexpr std::string_view WidthKey = "EsportBroadcastWidth";
    static constexpr std::string_view HeightKey = "EsportBroadcastHeight";
    static constexpr std::string_view FullScreenKey = "EsportBroadcastFullScreen";
    static constexpr std::string_view TooLargeMessageFormat = "{0}x{1} does not fit on this display ({2}x{3}).";

    engine::Ref<engine::Dropdown> resolutionDropdown;
    engine::Ref<engine::Toggle> fullScreenToggle;
    engine::Ref<engine::Text> titleText;
    engine::Ref<engine::Text> messageText;  ///< Why a preset was refused; empty otherwise.
    std::vector<ResolutionPreset> resolutionList;
    engine::Vec2 currentResolution;

    /// Shared by every panel, for the rest of the run; it starts as it was last chosen.
    static bool& isFullScreen();
    /// Asks the window for the size and full-screen mode chosen on an earlier run, if there is one.
    static void ApplyStoredChoice();

    void OnResolutionDropdownValueChanged(int index);
    void OnToggleFullscreen(bool value);

    void OnCreate() override;
    void OnFrame() override;

private:
    void OnWindowResized();
    void Say(const std::string& message);
};

}  // namespace kestrelfall
