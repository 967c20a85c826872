#include <execinfo.h>
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cstring>
#include <ctime>
#include <string>

#include "backend/platform/error_report_manager.h"

// What runs in the signal handler may not allocate or take a lock: the folder and the metadata wait in fixed buffers,
// and the handler only opens, writes and closes.
namespace kestrelfall::crash_reporter {
namespace {

constexpr int kFatalSignals[] = {SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL};

char folder[4096];
std::array<std::array<char, 16384>, 2> metadataBuffers;
std::atomic<int> currentMetadata{-1};
std::atomic<bool> isInstalled{false};
alignas(16) char alternateStack[65536];

void Append(char* text, std::size_t capacity, const char* piece) {
    const std::size_t length = std::strlen(text);
    std::strncat(text, piece, capacity - length - 1);
}

void AppendNumber(char* text, std::size_t capacity, unsigned long number) {
    char digits[24];
    int count = 0;
    do {
        digits[count++] = static_cast<char>('0' + number % 10);
        number /= 10;
    } while (number && count < 23);
    char reversed[24];
    for (int index = 0; index < count; ++index) reversed[index] = digits[count - 1 - index];
    reversed[count] = 0;
    Append(text, capacity, reversed);
}

void WriteText(int file, const char* text) {
    for (std::size_t left = std::strlen(text); left > 0;) {
        const ssize_t written = write(file, text, left);
        if (written <= 0) return;
        text += written;
        left -= static_cast<std::size_t>(written);
    }
}

int OpenReport(unsigned long stamp, const char* suffix) {
    char path[sizeof folder + 64] = {};
    Append(path, sizeof path, folder);
    Append(path, sizeof path, "/crash-");
    AppendNumber(path, sizeof path, stamp);
    Append(path, sizeof path, suffix);
    return open(path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
}

void OnFatalSignal(int signal) {
    const auto stamp = static_cast<unsigned long>(time(nullptr));
    if (const int report = OpenReport(stamp, ".txt"); report >= 0) {
        char line[64] = "Fatal signal ";
        AppendNumber(line, sizeof line, static_cast<unsigned long>(signal));
        Append(line, sizeof line, "\nBacktrace:\n");
        WriteText(report, line);
        void* frames[64];
        backtrace_symbols_fd(frames, backtrace(frames, 64), report);
        close(report);
    }
    if (const int index = currentMetadata.load(); index >= 0) {
        if (const int file = OpenReport(stamp, ".metadata.json"); file >= 0) {
            WriteText(file, metadataBuffers[static_cast<std::size_t>(index)].data());
            close(file);
        }
    }
    // The default action then ends the process as the signal would have.
    ::signal(signal, SIG_DFL);
    raise(signal);
}

}  // namespace

void Install(std::string crashFolder) {
    if (crashFolder.size() >= sizeof folder || isInstalled.exchange(true)) return;
    std::memcpy(folder, crashFolder.c_str(), crashFolder.size() + 1);
    void* warm[1];
    backtrace(warm, 1);  // Loads the unwinder now, since loading it in the handler would allocate.
    stack_t stack{};
    stack.ss_sp = alternateStack;
    stack.ss_size = sizeof alternateStack;
    sigaltstack(&stack, nullptr);  // So that a stack overflow can still be reported.
    struct sigaction action{};
    action.sa_handler = OnFatalSignal;
    action.sa_flags = SA_ONSTACK | SA_RESETHAND;
    sigemptyset(&action.sa_mask);
    for (const int signal : kFatalSignals) sigaction(signal, &action, nullptr);
}

void SetMetadata(std::string json) {
    const int next = currentMetadata.load() == 0 ? 1 : 0;
    auto& buffer = metadataBuffers[static_cast<std::size_t>(next)];
    const std::size_t length = std::min(json.size(), buffer.size() - 1);
    std::memcpy(buffer.data(), json.data(), length);
    buffer[length] = 0;
    currentMetadata.store(next);
}

}  // namespace kestrelfall::crash_reporter
