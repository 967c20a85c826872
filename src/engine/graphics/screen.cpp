/*
 * Holds the one record of the game's surface. `SetResolution` only leaves a request, which
 * `TakeRequest` hands over once; the size that the getters report changes in `Resize`.
 */
#include "engine/graphics/screen.h"

#include <algorithm>
#include <utility>

#include "engine/core/global.h"

namespace engine::screen {
namespace {

struct State {
    Mode mode;
    std::optional<Mode> request;
    int targetFrameRate = 0;
    std::optional<Vec2> largestWindow;
    Event<> resized;
    Event<bool> rehearsal;
};
Global<State> state;

}  // namespace

int width() { return state->mode.width; }
int height() { return state->mode.height; }
bool isFullScreen() { return state->mode.isFullScreen; }
Event<>& ResizedEvent() { return state->resized; }
Event<bool>& RehearsalEvent() { return state->rehearsal; }

// A second call before the request is taken replaces the first.
void SetResolution(int width, int height, bool isFullScreen) { state->request = Mode{width, height, isFullScreen}; }
std::optional<Mode> TakeRequest() { return std::exchange(state->request, std::nullopt); }

std::optional<Vec2> largestWindow() { return state->largestWindow; }
void setLargestWindow(std::optional<Vec2> size) { state->largestWindow = size; }

int targetFrameRate() { return state->targetFrameRate; }
void setTargetFrameRate(int rate) { state->targetFrameRate = rate; }

void Resize(int width, int height, bool isFullScreen) {
    const Vec2 before = size();
    // At least 1 each way, so that `aspect()` never divides by zero.
    state->mode = {std::max(width, 1), std::max(height, 1), isFullScreen};
    // Raised after the mode is stored, so listeners read the new size. A change of full screen
    // alone raises nothing.
    if (size() != before) state->resized.Raise();
}

}  // namespace engine::screen
