#pragma once

#include <filesystem>
#include <memory>
#include <optional>

#include "display/antialiasing.h"
#include "display/device_events.h"
#include "display/frame_statistics.h"
#include "display/window.h"

namespace engine {
class Texture;
}

namespace display {

class FrameRenderer;

struct DisplayOptions {
    glm::ivec2 size{1280, 720};
    bool isOffScreen = false;                  ///< The same pictures with no window, for tests and benchmarks.
    std::optional<Antialiasing> antialiasing;  ///< Without it, what suits the graphics driver.
};

/// The game's window: it shows the engine's cameras and canvases, and feeds its input. Make it after the engine and
/// before the first scene. For each batch of frames, call `PollEvents` before and `Draw` and `Present` after.
class Display {
public:
    /// Throws if there is no display, with a message for the player.
    explicit Display(const DisplayOptions& options = {});
    ~Display();

    void PollEvents();

    /// False while the window is minimised, and between the pictures of a lowered frame rate.
    bool isPictureDue() const;
    FrameStatistics Draw();
    /// Off-screen, it waits until the picture is complete.
    void Present();

    /// What was drawn, until it is presented.
    std::unique_ptr<engine::Texture> Capture() const;
    /// The same as a PNG file. Throws if it cannot be written.
    void SaveScreenshot(const std::filesystem::path& file) const;

private:
    void ReportSize() const;

    bool _isOffScreen;
    Window _window;
    DeviceEvents _events;
    std::unique_ptr<FrameRenderer> _renderer;
    double _nextPictureTime = 0.0;
};

/// Hands a web address to the player's browser. Anything but http and https is refused, with a warning.
void OpenInBrowser(const std::string& url);

}  // namespace display
