#pragma once

#include "backendschema/endpoint.h"

// The mailbox.
namespace kestrelfall::api {

inline constexpr Endpoint kMailbox{"Client/Mailbox", Role::Player, Verb::Read};
inline constexpr Endpoint kReadMail{"Client/Mailbox/Read"};
inline constexpr Endpoint kClaimMail{"Client/Mailbox/Claim"};
inline constexpr Endpoint kDeleteMail{"Client/Mailbox/Delete"};

}  // namespace kestrelfall::api
