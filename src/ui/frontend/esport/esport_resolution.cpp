/*
 * Sizes the broadcast window from a dropdown of presets and a full-screen toggle, and stores the
 * choice in the settings. The two handlers ask engine::screen for a new size or mode. The title
 * and dropdown are refreshed from the window's real size, which OnFrame polls, so a resize by hand
 * and one from the panel take the same path. The full-screen choice is one value shared by all
 * instances.
 */
#include "ui/frontend/esport/esport_resolution.h"

#include <fmt/core.h>

#include <algorithm>

#include "engine/core/global.h"
#include "engine/core/registry.h"
#include "engine/core/text.h"
#include "engine/graphics/screen.h"
#include "engine/scene/node.h"
#include "engine/widgets/dropdown.h"
#include "engine/widgets/text.h"
#include "engine/widgets/toggle.h"
#include "framework/services/game_settings.h"

namespace kestrelfall {
namespace {

// Empty until isFullScreen first reads the stored setting.
engine::Global<std::optional<bool>> fullScreenChoice;

}  // namespace

ENGINE_TYPE(ResolutionPreset) { ENGINE_FIELDS(width, height); }

ENGINE_TYPE(EsportBroadcastResolutionController, engine::Component) {
    using Self = EsportBroadcastResolutionController;
    ENGINE_FIELDS(resolutionDropdown, fullScreenToggle, titleText, messageText, resolutionList);
    type.Method("OnResolutionDropdownValueChanged", &Self::OnResolutionDropdownValueChanged);
    type.Method("OnToggleFullscreen", &Self::OnToggleFullscreen);
}

bool& EsportBroadcastResolutionController::isFullScreen() {
    if (!fullScreenChoice->has_value()) *fullScreenChoice = StoredSettingsExtensions::Get<bool>(FullScreenKey, false);
    return **fullScreenChoice;
}

void EsportBroadcastResolutionController::ApplyStoredChoice() {
    const int width = StoredSettingsExtensions::Get<int>(WidthKey, 0);
    const int height = StoredSettingsExtensions::Get<int>(HeightKey, 0);
    // Zero means that no size is stored, so the size counts as a difference when both sides are
    // positive. With 0 and 0 stored and a differing mode, the call below keeps the current size
    // and changes the mode alone.
    const bool isWanted =
        isFullScreen() != engine::screen::isFullScreen() ||
        (width > 0 && height > 0 && (width != engine::screen::width() || height != engine::screen::height()));
    if (!isWanted) return;
    engine::screen::SetResolution(width > 0 ? width : engine::screen::width(),
                                  height > 0 ? height : engine::screen::height(), isFullScreen());
}

void EsportBroadcastResolutionController::OnCreate() {
    if (resolutionDropdown) {
        std::vector<std::string> options{"Custom"};
        for (const ResolutionPreset& preset : resolutionList)
            options.push_back(fmt::format("{}x{}", preset.width, preset.height));
        resolutionDropdown->setOptions(std::move(options));
    }
    if (fullScreenToggle) fullScreenToggle->setIsOn(isFullScreen());
    // Recorded here so that the first OnFrame sees no change and does not refresh a second time.
    currentResolution = engine::screen::size();
    OnWindowResized();
}

void EsportBroadcastResolutionController::OnFrame() {
    if (engine::screen::size() == currentResolution) return;
    currentResolution = engine::screen::size();
    OnWindowResized();
}

void EsportBroadcastResolutionController::OnWindowResized() {
    const int width = engine::screen::width();
    const int height = engine::screen::height();
    if (titleText) titleText->setText(engine::text::Format("Resolution   [{0}x{1}]", width, height));
    if (!resolutionDropdown) return;
    const auto preset = std::ranges::find(resolutionList, ResolutionPreset{width, height});
    // Entry 0 is "Custom", so the preset at position 1 of the list is entry 2, and a size outside
    // the list shows entry 0.
    resolutionDropdown->setValue(
        preset == resolutionList.end() ? 0 : static_cast<int>(preset - resolutionList.begin()) + 1);
}

void EsportBroadcastResolutionController::OnResolutionDropdownValueChanged(int index) {
    // "Custom" carries no size to apply. With three presets, entries 1 to 3 pass.
    if (index <= 0 || index > static_cast<int>(resolutionList.size())) return;
    const ResolutionPreset& preset = resolutionList[index - 1];
    if (preset.width == engine::screen::width() && preset.height == engine::screen::height()) return;
    const auto largest = engine::screen::largestWindow();
    if (!isFullScreen() && largest && (preset.width > largest->x || preset.height > largest->y)) {
        Say(engine::text::Format(TooLargeMessageFormat, preset.width, preset.height, int(largest->x), int(largest->y)));
        // A refused preset leaves the window as it is, so OnFrame would see no resize; the
        // dropdown is put back on the real size here.
        OnWindowResized();
        return;
    }
    Say("");
    StoredSettingsExtensions::Set(WidthKey, preset.width);
    StoredSettingsExtensions::Set(HeightKey, preset.height);
    engine::screen::SetResolution(preset.width, preset.height, isFullScreen());
}

void EsportBroadcastResolutionController::OnToggleFullscreen(bool value) {
    // The window's mode can differ from the remembered one, so both are compared; if either
    // differs, the value is applied again.
    if (value == isFullScreen() && value == engine::screen::isFullScreen()) return;
    isFullScreen() = value;
    StoredSettingsExtensions::Set(FullScreenKey, value);
    Say("");
    engine::screen::SetResolution(engine::screen::width(), engine::screen::height(), value);
}

void EsportBroadcastResolutionController::Say(const std::string& message) {
    if (!messageText) return;
    messageText->setText(message);
    messageText->node().SetActive(!message.empty());
}

}  // namespace kestrelfall
