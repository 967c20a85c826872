/*
 * Text is turned into bytes, digested by OpenSSL and written as hexadecimal. The salted Get and
 * both Compare overloads end in the first Get, so a change there changes every digest and
 * comparison.
 */
#include "backend/older/hash.h"

#include <fmt/core.h>
#include <openssl/evp.h>

#include <stdexcept>

#include "backend/older/stream_string.h"

namespace kestrelfall {
namespace {

const EVP_MD* Algorithm(Hash::HashType hashType) {
    switch (hashType) {
        case Hash::HashType::MD5: return EVP_md5();
        case Hash::HashType::SHA1: return EVP_sha1();
        case Hash::HashType::SHA256: return EVP_sha256();
        case Hash::HashType::SHA512: return EVP_sha512();
    }
    // Reached when a number outside the four, such as 4, has been cast to HashType.
    throw std::invalid_argument("Invalid hash alrgorithm.");
}

std::string Encoded(std::string_view text, Hash::Encoding encoding) {
    // The encoding changes the digest: "a" is one byte in UTF-8 and two in UTF-16.
    return encoding == Hash::Encoding::UTF16LE ? StreamString::ToUtf16(text) : std::string(text);
}

}  // namespace

std::string Hash::Get(std::string_view text, HashType hashType, Encoding encoding) {
    const EVP_MD* algorithm = Algorithm(hashType);
    const std::string bytes = Encoded(text, encoding);
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    EVP_Digest(bytes.data(), bytes.size(), digest, &length, algorithm, nullptr);
    std::string hex;
    // Two digits for each byte: SHA256 gives 32 bytes, so 64 characters.
    hex.reserve(2 * length);
    // Padded to two digits, so a byte of 10 becomes "0a" and the length stays fixed.
    for (unsigned int index = 0; index < length; ++index) hex += fmt::format("{:02x}", digest[index]);
    return hex;
}

std::string Hash::Get(std::string_view text, std::string_view salt, HashType hashType, Encoding encoding) {
    return Get(std::string(text) + std::string(salt), hashType, encoding);
}

bool Hash::Compare(std::string_view original, std::string_view hashString, HashType hashType, Encoding encoding) {
    // An exact match of text, so a hash written with capital letters does not compare equal.
    return Get(original, hashType, encoding) == hashString;
}

bool Hash::Compare(std::string_view original, std::string_view salt, std::string_view hashString, HashType hashType,
                   Encoding encoding) {
    return Get(original, salt, hashType, encoding) == hashString;
}

}  // namespace kestrelfall
