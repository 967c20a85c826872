/*
 * Sends each line to a coloured standard error logger and then to the registered listeners. One
 * lazily built object holds the logger, the listener list and the mutex that guards them.
 */
#include "engine/core/log.h"

#include <spdlog/logger.h>
#include <spdlog/sinks/stdout_color_sinks.h>

#include <mutex>
#include <vector>

namespace engine::log {
namespace {

struct Output {
    Output() { logger.set_pattern("%H:%M:%S.%e %^%l%$: %v"); }

    // Recursive, so that a listener may itself write a line from its callback without deadlocking.
    std::recursive_mutex mutex;
    // The `_st` sink does no locking of its own; it relies on `mutex`.
    spdlog::logger logger{"", std::make_shared<spdlog::sinks::stderr_color_sink_st>()};
    std::vector<Listener*> listeners;
};

Output& output() {
    static Output instance;
    return instance;
}

spdlog::level::level_enum ToLibraryLevel(Level level) {
    using namespace spdlog::level;
    // Indexed by the value of `Level`, so the order must match that enumeration.
    constexpr level_enum kLevels[] = {debug, info, warn, err, off};
    return kLevels[static_cast<int>(level)];
}

}  // namespace

void Write(Level level, std::string_view message) {
    const std::scoped_lock lock(output().mutex);
    output().logger.log(ToLibraryLevel(level), spdlog::string_view_t(message.data(), message.size()));
    for (Listener* listener : output().listeners) listener->_onLine(level, message);
}

void SetPrintedLevel(Level level) { output().logger.set_level(ToLibraryLevel(level)); }

Listener::Listener(std::function<void(Level, std::string_view)> onLine) : _onLine(std::move(onLine)) {
    const std::scoped_lock lock(output().mutex);
    output().listeners.push_back(this);
}

Listener::~Listener() {
    const std::scoped_lock lock(output().mutex);
    std::erase(output().listeners, this);
}

}  // namespace engine::log
