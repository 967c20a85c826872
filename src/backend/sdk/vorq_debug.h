#pragma once

#include <string>
#include <string_view>

#include "engine/core/text.h"

namespace kestrelfall {

enum class VorqLogType { Log, Warning, Error, Exception };

/// The SDK's log: every line is "[" + tag + "] " + message. Verbose lines appear only when the configuration asks.
struct VorqDebug {
    static constexpr std::string_view DefaultTag = "VorqSDK";

    static void Log(std::string_view message, bool isVerboseLog = false, std::string_view tag = DefaultTag);
    static void LogWarning(std::string_view message, bool isVerboseLog = false, std::string_view tag = DefaultTag);
    static void LogError(std::string_view message, bool isVerboseLog = false, std::string_view tag = DefaultTag);
    /// Always written.
    static void LogException(std::string_view message, std::string_view tag = DefaultTag);

    template <class... Args>
    static void LogFormat(std::string_view format, VorqLogType logType, bool isVerboseLog, std::string_view tag,
                          const Args&... args) {
        Write(logType, engine::text::Format(format, args...), isVerboseLog, tag);
    }

    static void Write(VorqLogType logType, std::string_view message, bool isVerboseLog, std::string_view tag);

    /// A request or reply body with the value of every credential replaced, at any depth, so that it may be logged.
    static std::string Mask(std::string_view body);
};

}  // namespace kestrelfall
