#pragma once

#include <iosfwd>
#include <string>
#include <string_view>

namespace kestrelfall {

/// Texts on a byte stream, each as UTF-16 little-endian behind its length in bytes, two bytes high byte first.
class StreamString {
public:
    static constexpr std::size_t kMaxBytes = 65'535;

    explicit StreamString(std::iostream& stream) : _stream(stream) {}

    /// Writes at most `kMaxBytes` of the text, cut before a character that does not fit whole, and answers the bytes
    /// written, the length included.
    std::size_t WriteString(std::string_view utf8);
    /// Empty when the stream ends early.
    std::string ReadString();

    /// UTF-16 little-endian; what is not UTF-8 becomes U+FFFD.
    static std::string ToUtf16(std::string_view utf8);
    static std::string FromUtf16(std::string_view utf16);

private:
    std::iostream& _stream;
};

}  // namespace kestrelfall
