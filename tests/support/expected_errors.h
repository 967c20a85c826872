#pragma once

#include <string>
#include <string_view>

namespace support {

/// Whether two error lines in a row, as a program prints them or as the log hands them over, are the backend's
/// answer to a player's esport lobby state when the player is in none: status 400 with the backend's "not in a
/// lobby" code. The session loads that state on every sign-in, so a sound run logs them once for each.
bool IsNotInEsportLobbyAnswer(std::string_view httpErrorLine, std::string_view serverErrorLine);

/// A program's output without the pairs of lines of that answer, for the tests that look for errors in it.
std::string WithoutExpectedErrors(std::string_view output);

}  // namespace support
