#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "engine/core/maths.h"

union SDL_Event;

namespace display {

class Window;

/// Turns SDL's events into reports to the engine's input, and lends it the system's clipboard.
class DeviceEvents {
public:
    explicit DeviceEvents(const Window& window);
    DeviceEvents(const DeviceEvents&) = delete;
    ~DeviceEvents();

    void Poll();

private:
    void OnEvent(const SDL_Event& event);
    void OnMouse(const SDL_Event& event);
    void OnFinger(const SDL_Event& event);
    void OnGamepad(const SDL_Event& event);
    void OnGamepadAxis(int axis, float value);
    void OnWindow(const SDL_Event& event);
    void LoseFocus();
    void SetPaused(bool isPaused);
    engine::Vec2 MouseToPixels(int x, int y) const;

    const Window& _window;
    std::vector<std::optional<std::int64_t>> _fingers;  ///< The system's id of each finger that is down, by pointer id.
    std::array<bool, 2> _isTriggerDown{};
    bool _isPaused = false;
};

}  // namespace display
