/*
 * Turns queued device reports into the state that the game reads during a frame. The functions in
 * devices only append to the queue. In the DeviceInput phase BeginFrame clears what belonged to
 * the last frame and applies reports in order until one has to wait, and then the named axes are
 * smoothed from the result. The functions in input read that same state, so a report made in the
 * middle of a frame does not show before the next such step.
 */
#include "engine/input/input.h"

#include <algorithm>
#include <bitset>
#include <variant>
#include <vector>

#include "engine/core/global.h"
#include "engine/input/devices.h"
#include "engine/input/input_map.h"
#include "engine/scene/engine.h"

namespace engine {
namespace {

using input::kMousePointer;
using input::Pointer;
using KeySet = std::bitset<kEnumMembers<Key>.size()>;

struct PointerReport {
    enum class Change { Press, Move, Release } change;
    int id;
    Vec2 position;
};
struct KeyReport {
    Key key;
    bool isDown;
};
struct StickReport {
    Stick stick;
    float value;
};
struct WheelReport {
    Vec2 notches;
};
struct TextReport {
    std::string text;
};
struct FocusLostReport {};
struct AccelerationReport {
    Vec3 acceleration;
};

using Report =
    std::variant<PointerReport, KeyReport, StickReport, WheelReport, TextReport, FocusLostReport, AccelerationReport>;

// Used as a position in bitsets and arrays sized by the number of members, so the enums must count
// from 0 without gaps.
std::size_t Index(auto member) { return static_cast<std::size_t>(member); }

struct State {
    std::vector<Report> queue;
    std::vector<Pointer> pointers;
    std::vector<input::Keystroke> keystrokes;
    std::size_t typedKeystrokes = 0;  ///< How many of them the text fields have taken.
    KeySet held;
    KeySet changed;  ///< In this frame.
    std::array<float, kEnumMembers<Stick>.size()> sticks{};
    Vec2 mouse;
    Vec2 wheel;
    Vec3 acceleration;
    bool isTyping = false;

    std::string ownClipboard;
    // Both defaults capture this, so a State must not be copied or moved while they are in use.
    std::function<std::string()> readClipboard = [this] { return ownClipboard; };
    std::function<void(const std::string&)> writeClipboard = [this](const std::string& text) { ownClipboard = text; };

    void BeginFrame() {
        // A lifted pointer stays for the frame of its release and goes at the start of the next.
        std::erase_if(pointers, [](const Pointer& pointer) { return pointer.wasReleased; });
        for (Pointer& pointer : pointers) {
            pointer.delta = {};
            pointer.wasPressed = false;
        }
        keystrokes.clear();
        typedKeystrokes = 0;
        changed.reset();
        wheel = {};

        const auto apply = [this](const Report& report) {
            return std::visit([this](const auto& kind) { return Apply(kind); }, report);
        };
        // The search is run for its effect: it applies each report until one answers false, and
        // that one stays in the queue with all behind it. A press, release and press of one key,
        // queued together, thus take effect over three frames.
        queue.erase(queue.begin(), std::ranges::find_if_not(queue, apply));
    }

    // Each of these answers false when its report has to wait for the next frame.

    bool Apply(const PointerReport& report) {
        using enum PointerReport::Change;
        // Kept even while the button is up, when there is no mouse pointer to move and the report
        // ends below.
        if (report.id == kMousePointer) mouse = report.position;
        const auto pointer = std::ranges::find(pointers, report.id, &Pointer::id);
        if (pointer == pointers.end()) {
            if (report.change == Press) pointers.push_back({report.id, report.position, {}, report.position, true});
            return true;
        }
        // This finger has lifted in this frame. A new press waits until the old entry is gone,
        // while late moves and releases are dropped.
        if (pointer->wasReleased) return report.change != Press;
        // A tap that is shorter than a frame is still seen as down for one frame.
        if (report.change == Release && pointer->wasPressed) return false;
        // Several moves add up: from x 10 to 14 and on to 11 gives 4 - 3 = 1.
        pointer->delta += report.position - std::exchange(pointer->position, report.position);
        pointer->wasReleased = report.change == Release;
        return true;
    }

    bool Apply(const KeyReport& report) {
        const std::size_t key = Index(report.key);
        if (report.key == Key::None) return true;
        // A repeated press skips this block but is still recorded as a keystroke below; releasing
        // a key that is up does nothing.
        if (held[key] != report.isDown) {
            if (changed[key]) return false;
            held[key] = report.isDown;
            changed[key] = true;
            if (report.key == Key::MouseLeft) {
                using enum PointerReport::Change;
                // The check of changed above already keeps a press and a release of the button in
                // separate frames, so the pointer's answer is not needed.
                Apply(PointerReport{report.isDown ? Press : Release, kMousePointer, mouse});
            }
        }
        // Control is read as of this report, so Control and then C in one frame counts as C with
        // Control.
        if (report.isDown) keystrokes.push_back({.key = report.key, .withControl = input::isControlHeld()});
        return true;
    }

    bool Apply(const StickReport& report) {
        sticks[Index(report.stick)] = Clamp(report.value, -1.0f, 1.0f);
        return true;
    }

    bool Apply(const WheelReport& report) {
        wheel += report.notches;
        return true;
    }

    bool Apply(const AccelerationReport& report) {
        acceleration = report.acceleration;
        return true;
    }

    bool Apply(const TextReport& report) {
        keystrokes.push_back({.text = report.text});
        return true;
    }

    bool Apply(const FocusLostReport&) {
        // A key or finger that went down in this frame must be seen as down before it is released,
        // so the loss of focus waits.
        if ((held & changed).any() || std::ranges::any_of(pointers, &Pointer::wasPressed)) return false;
        // A pointer that the player has already lifted in this frame is not marked as cancelled.
        for (Pointer& pointer : pointers) pointer.wasCancelled |= !std::exchange(pointer.wasReleased, true);
        // Every key that was down now reads as released in this frame, beside those that changed
        // earlier.
        changed |= std::exchange(held, {});
        sticks = {};
        return true;
    }
};

Global<State> state;

const FrameSystem deviceInput(Phase::DeviceInput, [] {
    // The queue goes first, since smoothing reads the keys and sticks that it sets.
    state->BeginFrame();
    input::SmoothNamedAxes();
});

}  // namespace

namespace input {

// The span looks into the state's own vector, so it must not be kept beyond the frame.
std::span<const Pointer> pointers() { return state->pointers; }
bool IsHeld(Key key) { return state->held[Index(key)]; }
// A key changes at most once in a frame, so a changed key that is down was pressed in it, and one
// that is up was released.
bool WasPressed(Key key) { return state->changed[Index(key)] && IsHeld(key); }
bool WasReleased(Key key) { return state->changed[Index(key)] && !IsHeld(key); }
Vec2 mousePosition() { return state->mouse; }
Vec2 wheel() { return state->wheel; }
Vec3 acceleration() { return state->acceleration; }
float StickValue(Stick stick) { return state->sticks[Index(stick)]; }
std::span<const Keystroke> keystrokes() { return state->keystrokes; }
// The count starts again at 0 with each frame, and keystrokes that nobody took are cleared then.
std::optional<Keystroke> TakeTypedKeystroke() {
    if (state->typedKeystrokes == state->keystrokes.size()) return std::nullopt;
    return state->keystrokes[state->typedKeystrokes++];
}
bool isTyping() { return state->isTyping; }
void setTyping(bool isTyping) { state->isTyping = isTyping; }
std::string clipboard() { return state->readClipboard(); }
void setClipboard(std::string_view text) { state->writeClipboard(std::string(text)); }

}  // namespace input

namespace devices {

using enum PointerReport::Change;

void PressPointer(int id, Vec2 position) { state->queue.push_back(PointerReport{Press, id, position}); }
void MovePointer(int id, Vec2 position) { state->queue.push_back(PointerReport{Move, id, position}); }
void ReleasePointer(int id, Vec2 position) { state->queue.push_back(PointerReport{Release, id, position}); }
void MoveMouse(Vec2 position) { MovePointer(kMousePointer, position); }
void TurnWheel(Vec2 notches) { state->queue.push_back(WheelReport{notches}); }
void PressKey(Key key) { state->queue.push_back(KeyReport{key, true}); }
void ReleaseKey(Key key) { state->queue.push_back(KeyReport{key, false}); }
void TypeText(std::string text) { state->queue.push_back(TextReport{std::move(text)}); }
void MoveStick(Stick stick, float value) { state->queue.push_back(StickReport{stick, value}); }
void ReportAcceleration(Vec3 acceleration) { state->queue.push_back(AccelerationReport{acceleration}); }
void LoseFocus() { state->queue.push_back(FocusLostReport{}); }

// Both functions are called without a check for emptiness, so both must be given.
void InstallClipboard(std::function<std::string()> read, std::function<void(const std::string&)> write) {
    state->readClipboard = std::move(read);
    state->writeClipboard = std::move(write);
}

}  // namespace devices
}  // namespace engine
