/*
 * Fails a type that is never sent whatever its payload, and checks the others without allowing the
 * common request members.
 */
#include "backendschema/notifications.h"

#include <fmt/core.h>

namespace kestrelfall::api {

std::string PayloadMismatchOf(VorqNotificationType type, const engine::Json& payload) {
    const Notification& notification = NotificationOf(type);
    if (!notification.isSent) return fmt::format("{} is never sent", NotificationName(type));
    return MismatchOf(notification.payload, payload, false);
}

}  // namespace kestrelfall::api
