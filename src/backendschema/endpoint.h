#pragma once

#include <string_view>

#include "backendschema/records.h"

namespace kestrelfall::api {

/// Who may call a path. A player's ticket is checked before the path's handler runs; a marshal's or an observer's
/// ticket is the esport lobby's own, which it checks itself.
enum class Role { Anyone, Player, Marshal, Observer };

/// A read takes GET, or POST with or without "_method": "GET"; a write takes only POST.
enum class Verb { Read, Write };

/// One path of the backend: who may call it, how, and the bodies that go to it and come back.
struct Endpoint {
    std::string_view path;  ///< Below the backend's base address, with no leading slash.
    Role role = Role::Player;
    Verb verb = Verb::Write;
    Record request = kUndeclared;
    Record reply = kUndeclared;
};

}  // namespace kestrelfall::api
