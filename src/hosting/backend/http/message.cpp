#include "hosting/backend/http/message.h"

#include <optional>

#include "hosting/backend/http/envelope.h"

namespace kestrelfall::http {
namespace {

bool IsSameWithoutCase(std::string_view first, std::string_view second) {
    const auto lower = [](char letter) { return letter >= 'A' && letter <= 'Z' ? char(letter - 'A' + 'a') : letter; };
    return first.size() == second.size() &&
           std::equal(first.begin(), first.end(), second.begin(), [&](char a, char b) { return lower(a) == lower(b); });
}

std::optional<std::string> PercentDecoded(std::string_view text) {
    std::string decoded;
    decoded.reserve(text.size());
    const auto digit = [](char letter) -> int {
        if (letter >= '0' && letter <= '9') return letter - '0';
        if (letter >= 'a' && letter <= 'f') return letter - 'a' + 10;
        if (letter >= 'A' && letter <= 'F') return letter - 'A' + 10;
        return -1;
    };
    for (std::size_t index = 0; index < text.size(); ++index) {
        if (text[index] == '+') {
            decoded += ' ';
        } else if (text[index] != '%') {
            decoded += text[index];
        } else {
            if (index + 2 >= text.size()) return std::nullopt;
            const int high = digit(text[index + 1]), low = digit(text[index + 2]);
            if (high < 0 || low < 0) return std::nullopt;
            decoded += char(high * 16 + low);
            index += 2;
        }
    }
    return decoded;
}

}  // namespace

std::string_view Request::Header(std::string_view name) const {
    for (const auto& [key, value] : headers)
        if (IsSameWithoutCase(key, name)) return value;
    return {};
}

std::string Request::Parameter(std::string_view name) const {
    std::string_view rest = query;
    while (!rest.empty()) {
        const std::size_t end = std::min(rest.find('&'), rest.size());
        const std::string_view pair = rest.substr(0, end);
        rest.remove_prefix(std::min(end + 1, rest.size()));
        const std::size_t equals = pair.find('=');
        if (PercentDecoded(pair.substr(0, equals)) != name) continue;
        if (equals == std::string_view::npos) return {};
        return PercentDecoded(pair.substr(equals + 1)).value_or("");
    }
    return {};
}

std::string_view Request::BearerToken() const {
    constexpr std::string_view kScheme = "Bearer ";
    const std::string_view header = Header("Authorization");
    return header.starts_with(kScheme) ? header.substr(kScheme.size()) : std::string_view();
}

bool IsSameSecret(std::string_view first, std::string_view second) {
    if (first.size() != second.size()) return false;
    unsigned char difference = 0;
    for (std::size_t index = 0; index < first.size(); ++index) difference |= first[index] ^ second[index];
    return difference == 0;
}

LaterReply::~LaterReply() {
    if (!_isGiven && _send) _send(refusals::Internal().ToResponse());
}

void LaterReply::Give(Response response) {
    std::function<void(Response)> send;
    {
        const std::lock_guard lock(_mutex);
        if (std::exchange(_isGiven, true)) return;
        if (!_send) {
            _given = std::move(response);
            return;
        }
        send = std::move(_send);
    }
    send(std::move(response));
}

bool LaterReply::isGiven() const {
    const std::lock_guard lock(_mutex);
    return _isGiven;
}

void LaterReply::SendThrough(std::function<void(Response)> send) {
    std::optional<Response> given;
    {
        const std::lock_guard lock(_mutex);
        if (!_given) {
            _send = std::move(send);
            return;
        }
        given = std::exchange(_given, std::nullopt);
    }
    send(std::move(*given));
}

}  // namespace kestrelfall::http
