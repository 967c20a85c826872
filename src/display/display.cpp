/*
 * Joins the window, its events and the renderer, and keeps the engine's screen size in step with
 * the window. Polling and drawing alternate, and a planned time shared by the test for a due
 * picture and the drawing holds a lowered frame rate. Capturing reads the back buffer, so it
 * belongs between drawing and presenting.
 */
#include "display/display.h"

#include <SDL.h>

#include <fstream>
#include <stdexcept>

#include "display/frame_renderer.h"
#include "engine/core/clock.h"
#include "engine/core/log.h"
#include "engine/graphics/texture.h"
#include "engine/scene/engine.h"

namespace display {

using namespace engine;

Display::Display(const DisplayOptions& options)
    : _isOffScreen(options.isOffScreen),
      _window(application::productName(), options.size, options.isOffScreen),
      _events(_window),
      _renderer(std::make_unique<FrameRenderer>(
          options.antialiasing.value_or(gl::IsSoftware() ? Antialiasing::Filter : Antialiasing::Multisample))) {
    ReportSize();
    if (const auto largest = _window.largestSize(); largest && !options.isOffScreen)
        screen::setLargestWindow(Vec2(*largest));
}

Display::~Display() = default;

void Display::ReportSize() const {
    screen::Resize(_window.pixelSize().x, _window.pixelSize().y, _window.isFullScreen());
}

void Display::PollEvents() {
    if (const auto mode = screen::TakeRequest(); mode && !_isOffScreen) _window.SetMode(*mode);
    _events.Poll();
    // Again after the events, which may have resized the window.
    ReportSize();
}

bool Display::isPictureDue() const {
    // A picture due within half a frame is drawn now, which is nearer than a frame later.
    return !_window.isMinimized() && Clock::preciseRealTime() + Engine::kFrameSeconds / 2 >= _nextPictureTime;
}

FrameStatistics Display::Draw() {
    const int rate = screen::targetFrameRate();
    // Counting from the planned time keeps the average rate: at 30 a second, 33 ms after the last
    // plan. The maximum prevents a burst of pictures after a delay. Without a rate, 0 makes the
    // next one due at once.
    _nextPictureTime = rate > 0 ? std::max(_nextPictureTime + 1.0 / rate, Clock::preciseRealTime()) : 0.0;
    return _renderer->Draw(_window.pixelSize());
}

void Display::Present() { _isOffScreen ? glFinish() : _window.Present(); }

std::unique_ptr<Texture> Display::Capture() const {
    const glm::ivec2 size = _window.pixelSize();
    std::vector<Color32> pixels(static_cast<std::size_t>(size.x) * size.y);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glReadPixels(0, 0, size.x, size.y, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    // Blending leaves arbitrary alpha behind, but a screenshot should be opaque.
    for (Color32& pixel : pixels) pixel.a = 255;

    auto picture = std::make_unique<Texture>(size.x, size.y);
    picture->SetPixels(pixels);
    return picture;
}

void Display::SaveScreenshot(const std::filesystem::path& file) const {
    std::ofstream stream(file, std::ios::binary);
    // Flushed so that a failed write shows in the check below.
    stream << Capture()->EncodePng() << std::flush;
    if (!stream) throw std::runtime_error(fmt::format("{} cannot be written", file.string()));
}

void OpenInBrowser(const std::string& url) {
    // Addresses come from the network, and the system would as readily open a local file or start a program.
    if (!url.starts_with("https://") && !url.starts_with("http://")) {
        log::Warning("Not opened, because it is no web address: {}", url);
    } else if (SDL_OpenURL(url.c_str()) != 0) {
        log::Warning("{} cannot be opened: {}", url, SDL_GetError());
    }
}

}  // namespace display
