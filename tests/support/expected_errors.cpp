#include "support/expected_errors.h"

#include <vector>

#include "engine/core/data_error.h"
#include "engine/core/json.h"
#include "engine/core/text.h"

namespace support {

namespace {

/// A printed line reads "12:34:56.789 error: message"; the log's listeners get the message alone.
std::string_view ErrorMessage(std::string_view line) {
    constexpr std::string_view kTime = "12:34:56.789";
    constexpr std::string_view kLevel = " error: ";
    if (line.size() > kTime.size() && line.substr(kTime.size(), kLevel.size()) == kLevel)
        return line.substr(kTime.size() + kLevel.size());
    return line;
}

}  // namespace

bool IsNotInEsportLobbyAnswer(std::string_view httpErrorLine, std::string_view serverErrorLine) {
    // The state request is the only call whose path ends in "Lobby"; 40030 is the backend's "not in a lobby".
    constexpr std::string_view kServerError = "[VorqWebRequest.Lobby] Server Error 40030: ";
    if (ErrorMessage(httpErrorLine) != "[VorqWebRequest.Lobby] HTTP Error 400: ") return false;
    const std::string_view server = ErrorMessage(serverErrorLine);
    if (!server.starts_with(kServerError)) return false;
    try {
        const engine::Json body = engine::Json::Parse(server.substr(kServerError.size()));
        return body["errorCode"].AsInt() == 40030 && body["errorName"].AsString() == "NotInLobby";
    } catch (const engine::DataError&) {
        return false;
    }
}

std::string WithoutExpectedErrors(std::string_view output) {
    const std::vector<std::string_view> lines = engine::text::Split(output, '\n');
    std::string kept;
    for (std::size_t index = 0; index < lines.size(); ++index) {
        if (index + 1 < lines.size() && IsNotInEsportLobbyAnswer(lines[index], lines[index + 1])) {
            ++index;
            continue;
        }
        kept.append(lines[index]);
        if (index + 1 < lines.size()) kept.push_back('\n');
    }
    return kept;
}

}  // namespace support
