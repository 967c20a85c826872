#pragma once

#include <filesystem>
#include <string>
#include <string_view>

/// The player's files. What fails throws `std::system_error`, with the path in its message.
namespace engine::storage {

/// That of `--data-dir`, else the game's own in the user's XDG data folder. The first write makes it.
std::filesystem::path DataFolder();

std::string ReadFile(const std::filesystem::path& path);

/// Who may read a file that is written.
enum class Readers {
    User,      ///< The user alone, as for the player's data and every secret.
    Everyone,  ///< Anybody may read it, such as a certificate that is for handing out; only the user writes it.
};

/// Replaces the file in one step, so that a write that fails or is killed, or a power cut, leaves the old file whole.
/// It makes missing folders.
void WriteFile(const std::filesystem::path& path, std::string_view bytes, Readers readers = Readers::User);

/// Removes what writes of that file left when they were killed. One that another process is making is left alone.
void RemoveInterruptedWrites(const std::filesystem::path& path);

}  // namespace engine::storage
