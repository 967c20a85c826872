/*
 * Opens SDL's video, a window and an OpenGL ES 3 context, and throws with SDL's own error text if
 * one of them cannot be had. The constructor relies on the order of its members: video comes
 * first, then the window, then the context, and they are torn down in reverse, also when a later
 * step throws. The other methods pass on to SDL, with sizes in either pixels or points.
 */
#include "display/window.h"

#include <SDL.h>
#include <fmt/core.h>

#include <algorithm>
#include <stdexcept>

namespace display {
namespace {

constexpr glm::ivec2 kSmallestSize{320, 240};

// SDL reports its latest error, so call this before any other SDL function.
[[noreturn]] void Fail(std::string_view what) {
    throw std::runtime_error(fmt::format("{} ({}). Use --headless to run without a window.", what, SDL_GetError()));
}

}  // namespace

Window::Video::Video(bool isOffScreen) {
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
    // The drivers are named, because SDL left to itself goes off-screen in silence when there is no display.
    const char* drivers = SDL_getenv("WAYLAND_DISPLAY") ? "x11,wayland" : "x11";
    // The hint is read during the initialisation below. Off-screen it overrides an SDL_VIDEODRIVER
    // set in the environment; otherwise that variable wins over this default.
    SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, isOffScreen ? "offscreen" : drivers,
                            isOffScreen ? SDL_HINT_OVERRIDE : SDL_HINT_DEFAULT);
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) Fail("There is no display to open a window on");
}

Window::Video::~Video() {
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    // Left in place, an off-screen override would outrank the default-priority hint of a later
    // window.
    SDL_ResetHint(SDL_HINT_VIDEODRIVER);
}

Window::Window(const std::string& title, glm::ivec2 size, bool isOffScreen)
    : _video(isOffScreen), _window(nullptr, SDL_DestroyWindow), _context(nullptr, SDL_GL_DeleteContext) {
    // Attributes must be set before the window is made, because they decide its pixel format.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    for (const SDL_GLattr channel : {SDL_GL_RED_SIZE, SDL_GL_GREEN_SIZE, SDL_GL_BLUE_SIZE})
        SDL_GL_SetAttribute(channel, 8);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);  // Cameras draw into buffers of their own.

    _window.reset(SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, size.x, size.y,
                                   SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI));
    if (!_window) Fail("The window cannot be opened");
    if (!isOffScreen) SDL_SetWindowMinimumSize(_window.get(), kSmallestSize.x, kSmallestSize.y);
    _context.reset(SDL_GL_CreateContext(_window.get()));
    if (!_context) Fail("The display has no OpenGL ES 3");
    // Applies to the current context, which is the one just created. Off-screen, a swap does not
    // wait for a display refresh.
    SDL_GL_SetSwapInterval(isOffScreen ? 0 : 1);
}

std::optional<glm::ivec2> Window::largestSize() const {
    SDL_Rect bounds;
    if (SDL_GetDisplayUsableBounds(std::max(SDL_GetWindowDisplayIndex(_window.get()), 0), &bounds) != 0)
        return std::nullopt;
    return glm::ivec2(bounds.w, bounds.h);
}

glm::ivec2 Window::pixelSize() const {
    glm::ivec2 size;
    SDL_GL_GetDrawableSize(_window.get(), &size.x, &size.y);
    // A side of 0 becomes 1, so that callers can divide by it.
    return glm::max(size, 1);
}

glm::ivec2 Window::pointSize() const {
    glm::ivec2 size;
    SDL_GetWindowSize(_window.get(), &size.x, &size.y);
    return glm::max(size, 1);
}

// SDL_WINDOW_FULLSCREEN_DESKTOP contains this bit too, so the mode that `SetMode` sets is
// recognised.
bool Window::isFullScreen() const { return (SDL_GetWindowFlags(_window.get()) & SDL_WINDOW_FULLSCREEN) != 0; }
bool Window::isMinimized() const { return (SDL_GetWindowFlags(_window.get()) & SDL_WINDOW_MINIMIZED) != 0; }

void Window::SetMode(const engine::screen::Mode& mode) {
    SDL_SetWindowFullscreen(_window.get(), mode.isFullScreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
    // Full screen keeps the desktop's resolution, so the width and height count only for a window,
    // once full screen has been left.
    if (!mode.isFullScreen) SDL_SetWindowSize(_window.get(), mode.width, mode.height);
}

void Window::Present() { SDL_GL_SwapWindow(_window.get()); }

}  // namespace display
