#pragma once

#include <string>
#include <string_view>

namespace kestrelfall::backend::secrets {

/// 32 random bytes, in base64url without padding: a ticket or a login token.
std::string NewToken();
/// A code of six decimal digits, for an e-mail.
std::string NewCode();
/// SHA-256 in lowercase hex: what the database keeps of a ticket, token, code or device id.
std::string Digest(std::string_view secret);
/// The same, in a buffer of its own, for lookups that should cost no allocation.
struct DigestText {
    char text[65];
    std::string_view view() const { return {text, 64}; }
};
DigestText DigestOf(std::string_view secret);

/// Argon2id, in the library's own text form, with its salt and costs.
std::string HashPassword(std::string_view password);
bool IsPassword(std::string_view password, const std::string& hash);

}  // namespace kestrelfall::backend::secrets
