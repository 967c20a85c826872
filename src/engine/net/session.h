#pragma once

#include <string>

#include "engine/core/enum.h"
#include "engine/net/endpoint.h"
#include "engine/net/token.h"

namespace engine {

/// A server as the session directory lists it.
struct NetworkSession {
    std::string name;  ///< Its id, and its host name.
    Endpoint endpoint;
    TokenPtr token;  ///< Anyone who can reach the directory can read this: it must hold no secret.
};

enum class SessionError {
    DirectoryUnreachable,
    DoesNotExist,
    NameTaken,  ///< Another server has published that name.
    Rejected,   ///< The directory would not take the request, or its answer made no sense.
};
ENGINE_ENUM(SessionError, DirectoryUnreachable, DoesNotExist, NameTaken, Rejected)

}  // namespace engine
