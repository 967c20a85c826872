/*
 * Formats the SDK's log lines for the engine log and masks the credentials in bodies that are to
 * be logged. The four level methods only choose a type and pass on to Write, where the verbose
 * filter, the tag prefix and the engine's level are decided. The filter reads the manager's
 * configuration when a verbose line comes in, so an edited switch counts from the next line on.
 */
#include "backend/sdk/vorq_debug.h"

#include "backend/sdk/vorq_manager.h"
#include "engine/core/json_mask.h"
#include "engine/core/log.h"

namespace kestrelfall {
namespace {

/// Passwords, login and match tokens, room passes, tickets, store receipts, and the device ids that sign a guest in.
constexpr std::string_view kCredentials[] = {
    "Password",    "Token",           "SessionTicket", "RoomPassword", "RoomToken",     "OTP",
    "Pass",        "ObserverPass",    "TeamAPass",     "TeamBPass",    "AdminAPIToken", "purchaseToken",
    "receiptData", "AndroidDeviceId", "DeviceId",      "CustomId",     "LobbyTicket",
};

}  // namespace

void VorqDebug::Log(std::string_view message, bool isVerboseLog, std::string_view tag) {
    Write(VorqLogType::Log, message, isVerboseLog, tag);
}

void VorqDebug::LogWarning(std::string_view message, bool isVerboseLog, std::string_view tag) {
    Write(VorqLogType::Warning, message, isVerboseLog, tag);
}

void VorqDebug::LogError(std::string_view message, bool isVerboseLog, std::string_view tag) {
    Write(VorqLogType::Error, message, isVerboseLog, tag);
}

void VorqDebug::LogException(std::string_view message, std::string_view tag) {
    Write(VorqLogType::Exception, message, false, tag);
}

void VorqDebug::Write(VorqLogType logType, std::string_view message, bool isVerboseLog, std::string_view tag) {
    // The filter comes before the formatting, so a dropped line costs no string; an exception
    // passes even when marked verbose.
    if (isVerboseLog && logType != VorqLogType::Exception && !VorqManager::useVerboseLog()) return;
    const std::string line = fmt::format("[{}] {}", tag, message);
    switch (logType) {
        case VorqLogType::Log: return engine::log::Write(engine::log::Level::Info, line);
        case VorqLogType::Warning: return engine::log::Write(engine::log::Level::Warning, line);
        // Both reach the engine as errors; they differ only in the filter above.
        case VorqLogType::Error:
        case VorqLogType::Exception: return engine::log::Write(engine::log::Level::Error, line);
    }
}

std::string VorqDebug::Mask(std::string_view body) { return engine::MaskJsonMembers(body, kCredentials); }

}  // namespace kestrelfall
