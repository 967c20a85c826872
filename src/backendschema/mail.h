#pragma once

#include "backendschema/endpoint.h"

// The mailbox.
namespace kestrelfall::api {

/// The mail that a call is about.
inline constexpr Field kMailId{.name = "MailboxId", .kind = Field::Kind::Int, .min = 0};

inline constexpr Field kMailboxReply[] = {{.name = "Mails", .kind = Field::Kind::List}};
inline constexpr Endpoint kMailbox{
    .path = "Client/Mailbox", .verb = Verb::Read, .request = kNothing, .reply = {kMailboxReply}};

inline constexpr Field kReadMailRequest[] = {kMailId};
inline constexpr Endpoint kReadMail{.path = "Client/Mailbox/Read", .request = {kReadMailRequest}, .reply = kNothing};

inline constexpr Field kClaimMailRequest[] = {kMailId};
inline constexpr Endpoint kClaimMail{.path = "Client/Mailbox/Claim", .request = {kClaimMailRequest}, .reply = kNothing};

inline constexpr Field kDeleteMailRequest[] = {kMailId};
inline constexpr Endpoint kDeleteMail{
    .path = "Client/Mailbox/Delete", .request = {kDeleteMailRequest}, .reply = kNothing};

}  // namespace kestrelfall::api
