/*
 * Writes each outgoing mail as a file of its own in the outbox folder, and checks and normalises
 * typed email addresses. The two parts are independent: sending does not check its recipient, so
 * the caller passes an address that has been through the check.
 */
#include "hosting/backend/accounts/outbox.h"

#include <fmt/chrono.h>
#include <fmt/core.h>

#include <chrono>
#include <ctime>
#include <optional>
#include <string>
#include <system_error>

#include "engine/storage/files.h"
#include "hosting/backend/client_api/secrets.h"
#include "hosting/backend/store/database.h"

namespace kestrelfall::backend {

void Outbox::Send(std::string_view to, std::string_view subject, std::string_view text) const {
    const auto moment = std::chrono::system_clock::now();
    const std::time_t now = std::chrono::system_clock::to_time_t(moment);
    // Names sort in the order in which the mails were written.
    const auto nanoseconds = std::chrono::duration_cast<std::chrono::nanoseconds>(moment.time_since_epoch()).count();
    // The fraction is padded to nine digits so that names sort as text: 5 ms past the second gives
    // "005000000". The token's six characters keep apart mails written at the same moment.
    const std::string name = fmt::format("{:%Y%m%dT%H%M%S}.{:09}-{}.eml", fmt::gmtime(now), nanoseconds % 1'000'000'000,
                                         secrets::NewToken().substr(0, 6));
    // `to` and `subject` enter the header as they stand, so neither may contain a line break.
    const std::string message = fmt::format(
        "To: {}\r\nSubject: {}\r\nDate: {:%a, %d %b %Y %H:%M:%S} +0000\r\n"
        "Content-Type: text/plain; charset=utf-8\r\n\r\n{}\r\n",
        to, subject, fmt::gmtime(now), text);
    try {
        engine::storage::WriteFile(_folder / name, message);
    } catch (const std::system_error&) {
        throw StoreFull();
    }
}

std::optional<std::string> EmailAddressOf(std::string_view typed) {
    constexpr std::size_t kMaxBytes = 254;
    if (typed.empty() || typed.size() > kMaxBytes) return std::nullopt;
    std::string address;
    for (const char letter : typed) {
        // Where char is signed, bytes from 0x80 up would be negative and fail the test below; the
        // cast lets UTF-8 letters through.
        const auto byte = static_cast<unsigned char>(letter);
        if (byte <= 0x20 || byte == 0x7f) return std::nullopt;
        if (std::string_view("<>()[],;:\\\"").find(letter) != std::string_view::npos) return std::nullopt;
        // Only A to Z are lowered, whatever the locale.
        address += letter >= 'A' && letter <= 'Z' ? char(letter - 'A' + 'a') : letter;
    }
    const std::size_t at = address.find('@');
    if (at == 0 || at == std::string::npos || address.find('@', at + 1) != std::string::npos) return std::nullopt;
    const std::string_view domain = std::string_view(address).substr(at + 1);
    // The shortest domain that passes has the form "a.b".
    if (domain.size() < 3 || domain.find('.') == std::string_view::npos || domain.front() == '.' ||
        domain.back() == '.')
        return std::nullopt;
    return address;
}

}  // namespace kestrelfall::backend
