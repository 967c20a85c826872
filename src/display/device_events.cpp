/*
 * Drains SDL's event queue and turns what it finds into reports to the engine's devices. Each
 * event is sorted by type and handed to a handler, which looks up keys and buttons in tables and
 * turns positions into pixels counted from the bottom left. Finger slots, trigger states and the
 * pause flag last from one event to the next. Losing the focus forgets the fingers and triggers,
 * and so does pausing.
 */
#include "display/device_events.h"

#include <SDL.h>

#include <algorithm>
#include <utility>

#include "display/window.h"
#include "engine/input/devices.h"
#include "engine/input/input.h"
#include "engine/scene/engine.h"

namespace display {
namespace {

using engine::Key;
using engine::Stick;
using engine::Vec2;
namespace devices = engine::devices;

// A trigger goes down later than it comes up, so that it does not chatter.
constexpr float kTriggerDown = 0.5f;
constexpr float kTriggerUp = 0.3f;

// One entry can cover a run: the one for A with a count of 26 reaches to Z, so the values of `Key`
// must follow each other in SDL's order. SDL puts 0 after 9, and here it has an entry of its own.
struct Binding {
    int code;
    Key key;
    int count = 1;  ///< This many run on in order on both sides.
};

/// By place on the keyboard and not by legend, so that W, A, S and D lie together in every layout.
constexpr Binding kKeys[] = {{SDL_SCANCODE_A, Key::A, 26},
                             {SDL_SCANCODE_1, Key::Digit1, 9},
                             {SDL_SCANCODE_0, Key::Digit0},
                             {SDL_SCANCODE_F1, Key::F1, 12},
                             {SDL_SCANCODE_SPACE, Key::Space},
                             {SDL_SCANCODE_RETURN, Key::Return},
                             {SDL_SCANCODE_KP_ENTER, Key::Return},
                             {SDL_SCANCODE_ESCAPE, Key::Escape},
                             {SDL_SCANCODE_AC_BACK, Key::Escape},
                             {SDL_SCANCODE_TAB, Key::Tab},
                             {SDL_SCANCODE_BACKSPACE, Key::Backspace},
                             {SDL_SCANCODE_DELETE, Key::Delete},
                             {SDL_SCANCODE_HOME, Key::Home},
                             {SDL_SCANCODE_END, Key::End},
                             {SDL_SCANCODE_PAGEUP, Key::PageUp},
                             {SDL_SCANCODE_PAGEDOWN, Key::PageDown},
                             {SDL_SCANCODE_LEFT, Key::Left},
                             {SDL_SCANCODE_RIGHT, Key::Right},
                             {SDL_SCANCODE_UP, Key::Up},
                             {SDL_SCANCODE_DOWN, Key::Down},
                             {SDL_SCANCODE_MINUS, Key::Minus},
                             {SDL_SCANCODE_EQUALS, Key::Equals},
                             {SDL_SCANCODE_COMMA, Key::Comma},
                             {SDL_SCANCODE_PERIOD, Key::Period},
                             {SDL_SCANCODE_GRAVE, Key::BackQuote},
                             {SDL_SCANCODE_LSHIFT, Key::LeftShift},
                             {SDL_SCANCODE_RSHIFT, Key::RightShift},
                             {SDL_SCANCODE_LCTRL, Key::LeftControl},
                             {SDL_SCANCODE_RCTRL, Key::RightControl},
                             {SDL_SCANCODE_LALT, Key::LeftAlt},
                             {SDL_SCANCODE_RALT, Key::RightAlt}};

constexpr Binding kMouseButtons[] = {
    {SDL_BUTTON_LEFT, Key::MouseLeft}, {SDL_BUTTON_RIGHT, Key::MouseRight}, {SDL_BUTTON_MIDDLE, Key::MouseMiddle}};

constexpr Binding kPadButtons[] = {{SDL_CONTROLLER_BUTTON_A, Key::PadSouth},
                                   {SDL_CONTROLLER_BUTTON_B, Key::PadEast},
                                   {SDL_CONTROLLER_BUTTON_X, Key::PadWest},
                                   {SDL_CONTROLLER_BUTTON_Y, Key::PadNorth},
                                   {SDL_CONTROLLER_BUTTON_BACK, Key::PadBack},
                                   {SDL_CONTROLLER_BUTTON_START, Key::PadStart},
                                   {SDL_CONTROLLER_BUTTON_DPAD_LEFT, Key::PadLeft},
                                   {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, Key::PadRight},
                                   {SDL_CONTROLLER_BUTTON_DPAD_UP, Key::PadUp},
                                   {SDL_CONTROLLER_BUTTON_DPAD_DOWN, Key::PadDown},
                                   {SDL_CONTROLLER_BUTTON_LEFTSHOULDER, Key::PadLeftShoulder},
                                   {SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, Key::PadRightShoulder}};

void Report(Key key, bool isDown) { isDown ? devices::PressKey(key) : devices::ReleaseKey(key); }

// Adds the distance from the start of the run: SDL's code for D is 3 past A, which gives the key 3
// past `Key::A`. A code in no run reports nothing, and several codes may lead to one key, as both
// Return keys do.
void Report(std::span<const Binding> bindings, int code, bool isDown) {
    for (const auto& [first, key, count] : bindings) {
        if (code >= first && code < first + count)
            Report(static_cast<Key>(static_cast<int>(key) + code - first), isDown);
    }
}

// SDL hands over a buffer that the caller must free. The string is copied from it before the
// pointer lets it go, and null becomes an empty string.
std::string ReadClipboard() {
    const std::unique_ptr<char, void (*)(void*)> text(SDL_GetClipboardText(), SDL_free);
    return text ? text.get() : "";
}

/// On a desktop text input stays on, so that nothing typed right after a click is lost.
void OfferScreenKeyboard() {
    // Polling comes here every time, so SDL is called only when its state differs from what the
    // engine wants.
    if (!SDL_HasScreenKeyboardSupport() || engine::input::isTyping() == (SDL_IsTextInputActive() == SDL_TRUE)) return;
    engine::input::isTyping() ? SDL_StartTextInput() : SDL_StopTextInput();
}

}  // namespace

DeviceEvents::DeviceEvents(const Window& window) : _window(window) {
    SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER);  // If it fails there are no gamepads, and no more than that.
    // Neither function captures this object, so they do not depend on how long it lives.
    devices::InstallClipboard(ReadClipboard, [](const std::string& text) { SDL_SetClipboardText(text.c_str()); });
}

DeviceEvents::~DeviceEvents() { SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER); }

void DeviceEvents::Poll() {
    OfferScreenKeyboard();
    for (SDL_Event event; SDL_PollEvent(&event);) OnEvent(event);
}

void DeviceEvents::OnEvent(const SDL_Event& event) {
    switch (event.type) {
        case SDL_QUIT: return engine::application::Quit();
        // Mobile systems send these two, while a minimised window arrives through `OnWindow`. Both
        // ways end in `SetPaused`, which ignores repeats.
        case SDL_APP_WILLENTERBACKGROUND: return SetPaused(true);
        case SDL_APP_DIDENTERFOREGROUND: return SetPaused(false);
        case SDL_WINDOWEVENT: return OnWindow(event);
        case SDL_KEYDOWN:
        // SDL repeats the down event while a key is held, and these repeats are passed on too.
        case SDL_KEYUP: return Report(kKeys, event.key.keysym.scancode, event.type == SDL_KEYDOWN);
        // Text comes apart from the keys because it follows the layout and input method, whereas
        // scancodes only tell the place of a key.
        case SDL_TEXTINPUT: return devices::TypeText(event.text.text);
        case SDL_MOUSEMOTION:
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
        case SDL_MOUSEWHEEL: return OnMouse(event);
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: return OnFinger(event);
        default: return OnGamepad(event);
    }
}

// SDL counts the mouse in points from the top left, and half a point is added to aim at the middle
// of one. In a window of 100 by 100 points and 200 by 200 pixels, (0, 0) becomes (1, 199).
Vec2 DeviceEvents::MouseToPixels(int x, int y) const {
    const Vec2 share = (Vec2(x, y) + 0.5f) / Vec2(_window.pointSize());
    return Vec2(share.x, 1.0f - share.y) * Vec2(_window.pixelSize());
}

void DeviceEvents::OnMouse(const SDL_Event& event) {
    if (event.type == SDL_MOUSEWHEEL) return devices::TurnWheel({event.wheel.preciseX, event.wheel.preciseY});
    if (event.type == SDL_MOUSEMOTION) return devices::MoveMouse(MouseToPixels(event.motion.x, event.motion.y));
    // The position goes first, so that the press counts where it happened even if no motion was
    // reported before it.
    devices::MoveMouse(MouseToPixels(event.button.x, event.button.y));
    Report(kMouseButtons, event.button.button, event.type == SDL_MOUSEBUTTONDOWN);
}

void DeviceEvents::OnFinger(const SDL_Event& event) {
    // Finger positions are already shares of the window, from the top: y = 0.25 in a height of 400
    // pixels gives 300.
    const Vec2 position = Vec2(event.tfinger.x, 1.0f - event.tfinger.y) * Vec2(_window.pixelSize());
    auto slot = std::ranges::find(_fingers, std::optional<std::int64_t>(event.tfinger.fingerId));
    if (slot == _fingers.end()) {
        // A finger may still move or lift after `LoseFocus` has forgotten it. Without a new touch
        // it gets no slot.
        if (event.type != SDL_FINGERDOWN) return;
        // The first free slot is taken again: if fingers 0 and 1 are down and 0 lifts, the next
        // touch becomes 0 and the other stays 1.
        slot = std::ranges::find(_fingers, std::optional<std::int64_t>());
        // With no slot free, an empty one is appended. Growing may move the storage, so the
        // iterator has to be replaced.
        if (slot == _fingers.end()) slot = _fingers.emplace(slot);
        *slot = event.tfinger.fingerId;
        return devices::PressPointer(static_cast<int>(slot - _fingers.begin()), position);
    }
    const auto id = static_cast<int>(slot - _fingers.begin());
    if (event.type != SDL_FINGERUP) return devices::MovePointer(id, position);
    // Emptied and not erased, since the index is the pointer id and erasing would renumber the
    // fingers after it.
    slot->reset();
    devices::ReleasePointer(id, position);
}

void DeviceEvents::OnGamepad(const SDL_Event& event) {
    switch (event.type) {
        // SDL sends a gamepad's buttons and axes only once it is opened. Here `which` is a device
        // index, but on removal it is an instance id, by which the open gamepad is found again.
        case SDL_CONTROLLERDEVICEADDED: SDL_GameControllerOpen(event.cdevice.which); return;
        // SDL has centred its sticks and released its buttons by now.
        case SDL_CONTROLLERDEVICEREMOVED:
            return SDL_GameControllerClose(SDL_GameControllerFromInstanceID(event.cdevice.which));
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP:
            return Report(kPadButtons, event.cbutton.button, event.type == SDL_CONTROLLERBUTTONDOWN);
        case SDL_CONTROLLERAXISMOTION:
            // The axis runs from -32768 to 32767, so its lowest value would come out slightly
            // below -1 without the limit.
            return OnGamepadAxis(event.caxis.axis,
                                 std::max(static_cast<float>(event.caxis.value) / SDL_JOYSTICK_AXIS_MAX, -1.0f));
        default: return;
    }
}

void DeviceEvents::OnGamepadAxis(int axis, float value) {
    switch (axis) {
        case SDL_CONTROLLER_AXIS_LEFTX: return devices::MoveStick(Stick::LeftX, value);
        // SDL's vertical axes grow downwards. The sign is turned so that up is positive.
        case SDL_CONTROLLER_AXIS_LEFTY: return devices::MoveStick(Stick::LeftY, -value);
        case SDL_CONTROLLER_AXIS_RIGHTX: return devices::MoveStick(Stick::RightX, value);
        case SDL_CONTROLLER_AXIS_RIGHTY: return devices::MoveStick(Stick::RightY, -value);
        default: break;
    }
    const bool isRight = axis == SDL_CONTROLLER_AXIS_TRIGGERRIGHT;
    // Between the two thresholds a trigger keeps its state: going through 0.4, 0.6, 0.4 and 0.2 it
    // is up, down, still down, and up again.
    const bool isDown = value > (_isTriggerDown[isRight] ? kTriggerUp : kTriggerDown);
    // The axis sends an event for each small movement, but only a change between up and down is
    // reported.
    if (std::exchange(_isTriggerDown[isRight], isDown) == isDown) return;
    Report(isRight ? Key::PadRightTrigger : Key::PadLeftTrigger, isDown);
}

void DeviceEvents::OnWindow(const SDL_Event& event) {
    switch (event.window.event) {
        case SDL_WINDOWEVENT_FOCUS_LOST: return LoseFocus();
        case SDL_WINDOWEVENT_MINIMIZED: return SetPaused(true);
        case SDL_WINDOWEVENT_RESTORED:
        // A minimised window can come back maximised, so either event ends the pause.
        case SDL_WINDOWEVENT_MAXIMIZED: return SetPaused(false);
        default: return;
    }
}

// Whatever is released while another window has the focus may never be reported here. A trigger
// that is still held counts as up, so its next movement above 0.5 presses it anew.
void DeviceEvents::LoseFocus() {
    _fingers.clear();
    _isTriggerDown = {};
    devices::LoseFocus();
}

// Several events can announce the same change, and only the first gets through to the engine.
void DeviceEvents::SetPaused(bool isPaused) {
    if (std::exchange(_isPaused, isPaused) == isPaused) return;
    if (isPaused) LoseFocus();
    engine::Engine::Pause(isPaused);
}

}  // namespace display
