#include "ui/frontend/email_format.h"

#include <idn2.h>

#include <algorithm>
#include <cctype>

#include "engine/core/log.h"
#include "engine/core/text.h"

namespace kestrelfall {
namespace {

bool IsAsciiAlnum(char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; }

/// A word character of the local part: a letter or digit of any script (its UTF-8 bytes), or "_".
bool IsWordByte(char c) { return IsAsciiAlnum(c) || c == '_' || static_cast<unsigned char>(c) >= 0x80; }

bool IsLocalSymbol(char c) { return std::string_view("-!#$%&'*+/=?^`{}|~").find(c) != std::string_view::npos; }

/// Letters, digits and the usual symbols, beginning and ending with a letter or digit, with no two dots together.
bool IsPlainLocalPart(std::string_view local) {
    if (local.empty() || !IsAsciiAlnum(local.front()) || !IsAsciiAlnum(local.back())) return false;
    for (std::size_t index = 1; index < local.size(); ++index) {
        const char c = local[index];
        if (c == '.') {
            if (local[index - 1] == '.') return false;
        } else if (!IsWordByte(c) && !IsLocalSymbol(c)) {
            return false;
        }
    }
    return true;
}

bool IsIpv4InBrackets(std::string_view domain) {
    if (domain.size() < 2 || domain.front() != '[' || domain.back() != ']') return false;
    const auto parts = engine::text::Split(domain.substr(1, domain.size() - 2), '.');
    return parts.size() == 4 && std::ranges::all_of(parts, [](std::string_view part) {
               return !part.empty() && part.size() <= 3 && std::ranges::all_of(part, [](char c) {
                   return std::isdigit(static_cast<unsigned char>(c)) != 0;
               });
           });
}

/// One or more labels, each a letter or digit and then letters, digits and hyphens, and a last one of 2 to 24 that
/// begins and ends with a letter or digit.
bool IsDomainName(std::string_view domain) {
    const auto labels = engine::text::Split(domain, '.');
    if (labels.size() < 2) return false;
    const auto isLabelByte = [](char c) { return IsAsciiAlnum(c) || c == '-'; };
    for (std::size_t index = 0; index + 1 < labels.size(); ++index) {
        const std::string_view label = labels[index];
        if (label.empty() || !IsAsciiAlnum(label.front()) || !std::ranges::all_of(label, isLabelByte)) return false;
    }
    const std::string_view last = labels.back();
    return last.size() >= 2 && last.size() <= 24 && IsAsciiAlnum(last.front()) && IsAsciiAlnum(last.back()) &&
           std::ranges::all_of(last, isLabelByte);
}

bool IsDomain(std::string_view domain) {
    return domain.starts_with('[') ? IsIpv4InBrackets(domain) : IsDomainName(domain);
}

}  // namespace

std::optional<std::string> AsciiDomain(std::string_view domain) {
    if (domain.empty() || domain.find('\0') != std::string_view::npos) return std::nullopt;
    if (std::ranges::all_of(domain, [](char c) { return static_cast<unsigned char>(c) < 0x80; })) {
        return std::string(domain);
    }
    char* ascii = nullptr;
    const std::string text(domain);
    const int status = idn2_to_ascii_8z(text.c_str(), &ascii, IDN2_NFC_INPUT | IDN2_NONTRANSITIONAL);
    if (status != IDN2_OK) {
        engine::log::Info("The domain of an e-mail address cannot be written in ASCII: {}", idn2_strerror(status));
        return std::nullopt;
    }
    std::string result(ascii);
    idn2_free(ascii);
    return result;
}

bool IsValidEmailFormat(std::string_view email) {
    if (std::ranges::all_of(email, [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; })) {
        return false;
    }
    if (email.find('\n') != std::string_view::npos) return false;
    // The domain is all that follows the first "@", as the address is split before it is checked.
    const std::size_t at = email.find('@');
    if (at == std::string_view::npos || at + 1 == email.size()) return false;
    const std::optional<std::string> domain = AsciiDomain(email.substr(at + 1));
    if (!domain) return false;
    const std::string address = std::string(email.substr(0, at + 1)) + *domain;

    if (address.starts_with('"')) {
        // A quoted local part ends at a quote that no backslash escapes and that an "@" follows: the first such one
        // after which the rest is a domain.
        for (std::size_t quote = 2; quote + 1 < address.size(); ++quote) {
            if (address[quote] != '"' || address[quote - 1] == '\\' || address[quote + 1] != '@') continue;
            if (IsDomain(std::string_view(address).substr(quote + 2))) return true;
        }
        return false;
    }
    const std::size_t split = address.find('@');
    return IsPlainLocalPart(std::string_view(address).substr(0, split)) &&
           IsDomain(std::string_view(address).substr(split + 1));
}

}  // namespace kestrelfall
