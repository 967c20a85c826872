#include "engine/scene/quit_signals.h"

#include <atomic>
#include <csignal>

namespace engine::quit_signals {
namespace {
constinit std::atomic<bool> isSignalled = false;  // The handler runs on any thread.
}

void Catch() {
    for (const int signal : {SIGINT, SIGTERM}) std::signal(signal, [](int) { isSignalled = true; });
}

bool hasArrived() { return isSignalled; }

}  // namespace engine::quit_signals
