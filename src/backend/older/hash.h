#pragma once

#include <string>
#include <string_view>

namespace kestrelfall {

/// Digests of text as lowercase hexadecimal.
class Hash {
public:
    enum class HashType : int { MD5 = 0, SHA1 = 1, SHA256 = 2, SHA512 = 3 };
    /// How text becomes bytes before it is digested.
    enum class Encoding { UTF8, UTF16LE };

    static constexpr HashType DefaultHashType = HashType::SHA256;
    static constexpr Encoding DefaultEncoding = Encoding::UTF8;

    /// Throws `std::invalid_argument` "Invalid hash alrgorithm." for a type that is none of the four.
    static std::string Get(std::string_view text, HashType hashType = DefaultHashType,
                           Encoding encoding = DefaultEncoding);
    /// Of the text followed by the salt.
    static std::string Get(std::string_view text, std::string_view salt, HashType hashType = DefaultHashType,
                           Encoding encoding = DefaultEncoding);
    static bool Compare(std::string_view original, std::string_view hashString, HashType hashType = DefaultHashType,
                        Encoding encoding = DefaultEncoding);
    static bool Compare(std::string_view original, std::string_view salt, std::string_view hashString,
                        HashType hashType = DefaultHashType, Encoding encoding = DefaultEncoding);
};

}  // namespace kestrelfall
