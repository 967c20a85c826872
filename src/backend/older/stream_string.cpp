#include "backend/older/stream_string.h"

#include <array>
#include <istream>
#include <optional>

namespace kestrelfall {
namespace {

constexpr char32_t kReplacement = 0xFFFD;

/// The next character of UTF-8 text, and how many bytes it took; U+FFFD for a byte that begins none.
std::pair<char32_t, std::size_t> NextCharacter(std::string_view text) {
    const auto lead = static_cast<unsigned char>(text[0]);
    const std::size_t length = lead < 0x80           ? 1
                               : (lead >> 5) == 0x6  ? 2
                               : (lead >> 4) == 0xE  ? 3
                               : (lead >> 3) == 0x1E ? 4
                                                     : 0;
    if (length == 0 || length > text.size()) return {kReplacement, 1};
    if (length == 1) return {lead, 1};
    char32_t character = lead & (0x7F >> length);
    for (std::size_t index = 1; index < length; ++index) {
        const auto next = static_cast<unsigned char>(text[index]);
        if ((next & 0xC0) != 0x80) return {kReplacement, index};
        character = character << 6 | (next & 0x3F);
    }
    constexpr std::array<char32_t, 5> kLeast{0, 0, 0x80, 0x800, 0x10000};
    if (character < kLeast[length] || character > 0x10FFFF || (character >= 0xD800 && character < 0xE000)) {
        return {kReplacement, length};
    }
    return {character, length};
}

void AppendUnit(std::string& out, char16_t unit) {
    out += static_cast<char>(unit & 0xFF);
    out += static_cast<char>(unit >> 8);
}

void AppendUtf8(std::string& out, char32_t character) {
    if (character < 0x80) {
        out += static_cast<char>(character);
    } else if (character < 0x800) {
        out += static_cast<char>(0xC0 | character >> 6);
        out += static_cast<char>(0x80 | (character & 0x3F));
    } else if (character < 0x10000) {
        out += static_cast<char>(0xE0 | character >> 12);
        out += static_cast<char>(0x80 | (character >> 6 & 0x3F));
        out += static_cast<char>(0x80 | (character & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | character >> 18);
        out += static_cast<char>(0x80 | (character >> 12 & 0x3F));
        out += static_cast<char>(0x80 | (character >> 6 & 0x3F));
        out += static_cast<char>(0x80 | (character & 0x3F));
    }
}

}  // namespace

std::string StreamString::ToUtf16(std::string_view utf8) {
    std::string out;
    out.reserve(2 * utf8.size());
    while (!utf8.empty()) {
        const auto [character, length] = NextCharacter(utf8);
        utf8.remove_prefix(length);
        if (character < 0x10000) {
            AppendUnit(out, static_cast<char16_t>(character));
        } else {
            const char32_t offset = character - 0x10000;
            AppendUnit(out, static_cast<char16_t>(0xD800 | offset >> 10));
            AppendUnit(out, static_cast<char16_t>(0xDC00 | (offset & 0x3FF)));
        }
    }
    return out;
}

std::string StreamString::FromUtf16(std::string_view utf16) {
    std::string out;
    const auto unitAt = [&](std::size_t index) -> char16_t {
        return static_cast<char16_t>(static_cast<unsigned char>(utf16[index]) |
                                     static_cast<unsigned char>(utf16[index + 1]) << 8);
    };
    for (std::size_t index = 0; index + 1 < utf16.size(); index += 2) {
        const char16_t unit = unitAt(index);
        if (unit >= 0xD800 && unit < 0xDC00 && index + 3 < utf16.size()) {
            const char16_t low = unitAt(index + 2);
            if (low >= 0xDC00 && low < 0xE000) {
                AppendUtf8(out, 0x10000 + ((char32_t{unit} - 0xD800) << 10 | (char32_t{low} - 0xDC00)));
                index += 2;
                continue;
            }
        }
        AppendUtf8(out, unit >= 0xD800 && unit < 0xE000 ? kReplacement : char32_t{unit});
    }
    return out;
}

std::size_t StreamString::WriteString(std::string_view utf8) {
    const std::string encoded = ToUtf16(utf8);
    std::size_t length = std::min(encoded.size(), kMaxBytes & ~std::size_t{1});
    // Never half a surrogate pair: a high surrogate at the cut goes with its partner.
    if (length < encoded.size()) {
        const auto lastHigh = static_cast<unsigned char>(encoded[length - 1]);
        if (lastHigh >= 0xD8 && lastHigh < 0xDC) length -= 2;
    }
    _stream.put(static_cast<char>(length >> 8));
    _stream.put(static_cast<char>(length & 0xFF));
    _stream.write(encoded.data(), static_cast<std::streamsize>(length));
    _stream.flush();
    return length + 2;
}

std::string StreamString::ReadString() {
    std::array<char, 2> header{};
    if (!_stream.read(header.data(), 2)) return {};
    const std::size_t length =
        static_cast<std::size_t>(static_cast<unsigned char>(header[0])) << 8 | static_cast<unsigned char>(header[1]);
    std::string bytes(length, '\0');
    if (!_stream.read(bytes.data(), static_cast<std::streamsize>(length))) return {};
    return FromUtf16(bytes);
}

}  // namespace kestrelfall
