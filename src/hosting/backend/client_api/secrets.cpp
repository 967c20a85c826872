/*
 * Makes random tokens and codes, digests secrets and hashes passwords, all with libsodium. The
 * functions start the library themselves through `Initialise`, so callers need no step of their
 * own before the first call.
 */
#include "hosting/backend/client_api/secrets.h"

#include <fmt/core.h>
#include <sodium.h>

#include <array>
#include <stdexcept>

namespace kestrelfall::backend::secrets {
namespace {

void Initialise() {
    // The static is set once, even when several threads arrive together. `sodium_init` answers 1
    // if the library already runs, so only a negative result is a failure, and that is remembered
    // for later calls.
    static const bool isReady = sodium_init() >= 0;
    if (!isReady) throw std::runtime_error("The cryptography library cannot start");
}

}  // namespace

std::string NewToken() {
    Initialise();
    std::array<unsigned char, 32> bytes;
    randombytes_buf(bytes.data(), bytes.size());
    // The length counts the closing zero: 32 bytes become 43 characters and need 44.
    std::array<char, sodium_base64_ENCODED_LEN(32, sodium_base64_VARIANT_URLSAFE_NO_PADDING)> text;
    sodium_bin2base64(text.data(), text.size(), bytes.data(), bytes.size(), sodium_base64_VARIANT_URLSAFE_NO_PADDING);
    return text.data();
}

std::string NewCode() {
    Initialise();
    // Drawn evenly from 0 to 999999 and padded, so 42 becomes "000042".
    return fmt::format("{:06}", randombytes_uniform(1'000'000));
}

DigestText DigestOf(std::string_view secret) {
    Initialise();
    std::array<unsigned char, crypto_hash_sha256_BYTES> digest;
    crypto_hash_sha256(digest.data(), reinterpret_cast<const unsigned char*>(secret.data()), secret.size());
    DigestText hex;
    sodium_bin2hex(hex.text, sizeof hex.text, digest.data(), digest.size());
    return hex;
}

std::string Digest(std::string_view secret) { return std::string(DigestOf(secret).view()); }

std::string HashPassword(std::string_view password) {
    Initialise();
    std::array<char, crypto_pwhash_STRBYTES> hash;
    if (crypto_pwhash_str(hash.data(), password.data(), password.size(), crypto_pwhash_OPSLIMIT_INTERACTIVE,
                          crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0)
        throw std::runtime_error("Out of memory for hashing a password");
    return hash.data();
}

bool IsPassword(std::string_view password, const std::string& hash) {
    Initialise();
    // The salt and costs are read from `hash` itself.
    return crypto_pwhash_str_verify(hash.c_str(), password.data(), password.size()) == 0;
}

}  // namespace kestrelfall::backend::secrets
