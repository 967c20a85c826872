#pragma once

#include <glm/glm.hpp>
#include <memory>
#include <optional>
#include <string>

#include "engine/graphics/screen.h"

struct SDL_Window;

namespace display {

/// SDL's video, one window and its OpenGL ES 3 context.
class Window {
public:
    /// Off-screen, it needs no display. Throws if it cannot be had, with a message for the player.
    Window(const std::string& title, glm::ivec2 size, bool isOffScreen);
    Window(const Window&) = delete;

    glm::ivec2 pixelSize() const;
    /// The display's usable area, in points; none if it cannot tell.
    std::optional<glm::ivec2> largestSize() const;
    /// In the units in which the system reports the mouse.
    glm::ivec2 pointSize() const;
    bool isFullScreen() const;
    bool isMinimized() const;

    void SetMode(const engine::screen::Mode& mode);
    void Present();

private:
    struct Video {
        explicit Video(bool isOffScreen);
        ~Video();
    };

    Video _video;
    std::unique_ptr<SDL_Window, void (*)(SDL_Window*)> _window;
    std::unique_ptr<void, void (*)(void*)> _context;
};

}  // namespace display
