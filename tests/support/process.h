#pragma once

#include <sys/types.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace support {

/// Long enough for a machine that is busy with other things. Only a failing test waits it out.
inline constexpr std::chrono::seconds kPatience{60};

/// One of the project's programs, which lie beside the test's own.
std::filesystem::path ProgramPath(std::string_view name);

/// Asks again every few milliseconds, until it holds or the time is up.
[[nodiscard]] bool WaitUntil(const std::function<bool()>& condition, std::chrono::seconds patience = kPatience);

/// A child process whose standard output and error are collected. It is killed with this object, and with the test.
class Process {
public:
    /// Changes to the test's own; a variable without a value is removed.
    using Environment = std::map<std::string, std::optional<std::string>>;

    /// The first word is a path, or a name to look for in PATH. With `input`, that is all of its standard input.
    explicit Process(const std::vector<std::string>& command, const Environment& environment = {},
                     std::optional<std::string_view> input = std::nullopt);
    Process(const Process&) = delete;
    ~Process();

    pid_t id() const { return _id; }
    /// All that it has written so far.
    const std::string& output();
    bool isRunning();

    /// The next line that contains `part`, after the last one that this found. None if it ends or time runs out first.
    std::optional<std::string> WaitForLine(std::string_view part, std::chrono::seconds patience = kPatience);
    /// Its exit status, or 128 plus the signal that ended it. None if time runs out.
    std::optional<int> Wait(std::chrono::seconds patience = kPatience);
    void Signal(int signal = SIGTERM);

private:
    pid_t _id = 0;
    int _outputFile = -1;  ///< A file and not a pipe, so that the child never waits for the test to read.
    std::string _output;
    std::size_t _searched = 0;
    std::optional<int> _status;
};

/// An X server of the test's own, with a real pointer and keyboard. Positions are pixels from its top-left corner; a
/// window of the same size covers it exactly.
class VirtualDisplay {
public:
    explicit VirtualDisplay(int width = 1280, int height = 720);
    ~VirtualDisplay();

    /// For a process that is to open its window here.
    Process::Environment environment() const { return {{"DISPLAY", _name}, {"WAYLAND_DISPLAY", std::nullopt}}; }
    const std::string& name() const { return _name; }

    /// Waits for a window of that title, gives it the keyboard, and answers its id.
    std::string FocusWindow(const std::string& title) const;

    void MoveMouse(int x, int y) const { Send({"mousemove", std::to_string(x), std::to_string(y)}); }
    void PressMouse() const { Send({"mousedown", "1"}); }
    void ReleaseMouse() const { Send({"mouseup", "1"}); }
    void Click(int x, int y) const { Send({"mousemove", std::to_string(x), std::to_string(y), "click", "1"}); }
    /// By X's names: "w", "Return", "ctrl+v".
    void PressKey(const std::string& key) const { Send({"keydown", key}); }
    void ReleaseKey(const std::string& key) const { Send({"keyup", key}); }
    void TapKey(const std::string& key) const { Send({"key", key}); }
    void Type(const std::string& text) const { Send({"type", "--", text}); }

    /// Runs xdotool to its end and answers what it printed. Throws if it fails.
    std::string Send(std::vector<std::string> arguments) const;

private:
    Process _server;
    std::string _name;
};

}  // namespace support
