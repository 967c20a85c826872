#include "support/process.h"

#include <fmt/core.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fcntl.h>

#include <stdexcept>
#include <thread>

namespace support {
namespace {

constexpr int kCannotRun = 127;

std::vector<std::string> WithChanges(const Process::Environment& changes) {
    std::vector<std::string> variables;
    for (char** entry = environ; *entry; ++entry) {
        const std::string variable = *entry;
        if (!changes.contains(variable.substr(0, variable.find('=')))) variables.push_back(variable);
    }
    for (const auto& [name, value] : changes) {
        if (value) variables.push_back(name + "=" + *value);
    }
    return variables;
}

std::vector<char*> AsPointers(const std::vector<std::string>& words) {
    std::vector<char*> pointers;
    for (const std::string& word : words) pointers.push_back(const_cast<char*>(word.c_str()));
    pointers.push_back(nullptr);
    return pointers;
}

}  // namespace

std::filesystem::path ProgramPath(std::string_view name) {
    return std::filesystem::read_symlink("/proc/self/exe").replace_filename(name);
}

bool WaitUntil(const std::function<bool()>& condition, std::chrono::seconds patience) {
    const auto deadline = std::chrono::steady_clock::now() + patience;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

Process::Process(const std::vector<std::string>& command, const Environment& environment,
                 std::optional<std::string_view> input)
    : _outputFile(memfd_create("output", MFD_CLOEXEC)) {
    fcntl(_outputFile, F_SETFL, O_APPEND);
    const int inputFile = input ? memfd_create("input", MFD_CLOEXEC) : -1;
    if (input && (write(inputFile, input->data(), input->size()) != static_cast<ssize_t>(input->size()) ||
                  lseek(inputFile, 0, SEEK_SET) != 0)) {
        throw std::runtime_error("No input can be prepared");
    }
    const std::vector<std::string> variables = WithChanges(environment);
    const std::vector<char*> argumentList = AsPointers(command);
    const std::vector<char*> variableList = AsPointers(variables);

    _id = fork();
    if (_id != 0 && inputFile >= 0) close(inputFile);
    if (_id < 0) throw std::runtime_error("No process can be started");
    if (_id > 0) return;
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (inputFile >= 0) dup2(inputFile, STDIN_FILENO);
    dup2(_outputFile, STDOUT_FILENO);
    dup2(_outputFile, STDERR_FILENO);
    close_range(STDERR_FILENO + 1, ~0u, 0);  // Such as the sockets of the services that the test runs itself.
    execvpe(argumentList[0], argumentList.data(), variableList.data());
    _exit(kCannotRun);
}

Process::~Process() {
    Signal(SIGKILL);
    if (!_status) waitpid(_id, nullptr, 0);
    close(_outputFile);
}

const std::string& Process::output() {
    std::array<char, 4096> buffer;
    while (true) {
        const ssize_t count = pread(_outputFile, buffer.data(), buffer.size(), static_cast<off_t>(_output.size()));
        if (count <= 0) return _output;
        _output.append(buffer.data(), count);
    }
}

bool Process::isRunning() {
    if (int status = 0; !_status && waitpid(_id, &status, WNOHANG) == _id) {
        _status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
    return !_status;
}

std::optional<std::string> Process::WaitForLine(std::string_view part, std::chrono::seconds patience) {
    std::optional<std::string> found;
    const auto isSettled = [&] {
        const bool hasEnded = !isRunning();  // Asked first, so that its last words are read.
        for (std::size_t start = _searched, end; (end = output().find('\n', start)) != std::string::npos;
             start = end + 1) {
            const std::string_view line = std::string_view(_output).substr(start, end - start);
            if (line.find(part) == line.npos) continue;
            found = line;
            _searched = end + 1;
            return true;
        }
        return hasEnded;
    };
    return WaitUntil(isSettled, patience) ? found : std::nullopt;
}

std::optional<int> Process::Wait(std::chrono::seconds patience) {
    return WaitUntil([&] { return !isRunning(); }, patience) ? _status : std::nullopt;
}

void Process::Signal(int signal) {
    if (isRunning()) kill(_id, signal);
}

// The server picks a free number, and prints it once it is ready.
VirtualDisplay::VirtualDisplay(int width, int height)
    : _server({"Xvfb", "-displayfd", "1", "-noreset", "-nolisten", "tcp", "-screen", "0",
               fmt::format("{}x{}x24", width, height)}) {
    while (const auto line = _server.WaitForLine("")) {
        if (line->empty() || line->find_first_not_of("0123456789") != line->npos) continue;
        _name = ":" + *line;
        return;
    }
    throw std::runtime_error("Xvfb did not start: " + _server.output());
}

VirtualDisplay::~VirtualDisplay() {
    _server.Signal();  // Killed outright, it would leave its socket behind.
    _server.Wait();
}

std::string VirtualDisplay::Send(std::vector<std::string> arguments) const {
    arguments.insert(arguments.begin(), "xdotool");
    Process tool(arguments, environment());
    if (tool.Wait() != 0) throw std::runtime_error(fmt::format("xdotool {} failed: {}", arguments[1], tool.output()));
    return tool.output();
}

std::string VirtualDisplay::FocusWindow(const std::string& title) const {
    const std::string found = Send({"search", "--sync", "--onlyvisible", "--name", title});
    const std::string id = found.substr(0, found.find('\n'));
    Send({"windowfocus", "--sync", id});
    return id;
}

}  // namespace support
