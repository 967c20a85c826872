#pragma once

#include <fmt/core.h>

#include <functional>
#include <string_view>

/// The engine log, written to standard error. Safe to call from any thread.
namespace engine::log {

enum class Level { Debug, Info, Warning, Error, Off };

void Write(Level level, std::string_view message);

/// Lines below this level are not printed; listeners still hear them. The default is `Info`.
void SetPrintedLevel(Level level);

template <class... Args>
void Debug(fmt::format_string<Args...> format, Args&&... args) {
    Write(Level::Debug, fmt::vformat(format, fmt::make_format_args(args...)));
}

template <class... Args>
void Info(fmt::format_string<Args...> format, Args&&... args) {
    Write(Level::Info, fmt::vformat(format, fmt::make_format_args(args...)));
}

template <class... Args>
void Warning(fmt::format_string<Args...> format, Args&&... args) {
    Write(Level::Warning, fmt::vformat(format, fmt::make_format_args(args...)));
}

template <class... Args>
void Error(fmt::format_string<Args...> format, Args&&... args) {
    Write(Level::Error, fmt::vformat(format, fmt::make_format_args(args...)));
}

/// Hears every line for as long as it lives, on the thread that wrote it.
class Listener {
public:
    explicit Listener(std::function<void(Level, std::string_view)> onLine);
    Listener(const Listener&) = delete;
    ~Listener();

private:
    friend void Write(Level, std::string_view);
    std::function<void(Level, std::string_view)> _onLine;
};

}  // namespace engine::log
