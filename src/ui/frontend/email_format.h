#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace kestrelfall {

/// Whether the text is an e-mail address that the backend can send a code to: a local part of letters, digits and
/// the usual symbols (or one in double quotes), then "@" and a domain of labels, or an IPv4 address in brackets. The
/// domain is checked in its ASCII form, so an internationalised one passes when it can be written so. Linear in the
/// length, so no text can stall it.
bool IsValidEmailFormat(std::string_view email);

/// The ASCII form of a domain, each label that is not ASCII in punycode; none for one that cannot be written so.
std::optional<std::string> AsciiDomain(std::string_view domain);

}  // namespace kestrelfall
