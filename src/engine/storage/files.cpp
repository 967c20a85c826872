/*
 * Finds the data folder, and reads and replaces whole files through POSIX descriptors. A write
 * goes to a uniquely named neighbour, which is locked, filled, flushed and only then renamed over
 * the target. The lock ties WriteFile to RemoveInterruptedWrites, which deletes such a neighbour
 * only when it can take the lock itself.
 */
#include "engine/storage/files.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <system_error>

#include "engine/core/text.h"
#include "engine/scene/application.h"

namespace fs = std::filesystem;

namespace engine::storage {
namespace {

// errno is copied first, because building the message may change it.
[[noreturn]] void Fail(const char* verb, const fs::path& path) {
    const int error = errno;
    throw std::system_error(error, std::generic_category(), std::string("Cannot ") + verb + " " + path.string());
}

// Closes its descriptor on every way out, a throw included. A negative number stands for a failed
// open and is left alone. Copying is barred, since two owners would close the same number twice.
class Descriptor {
public:
    explicit Descriptor(int number) : number(number) {}
    Descriptor(const Descriptor&) = delete;
    ~Descriptor() {
        if (number >= 0) close(number);
    }

    const int number;
};

bool WriteAll(int descriptor, std::string_view bytes) {
    // write may take only a part: if 4 of 10 bytes are taken, the other 6 are offered again. An
    // interrupted call is repeated; any other error stays in errno for the caller.
    while (!bytes.empty()) {
        const ssize_t written = write(descriptor, bytes.data(), bytes.size());
        if (written < 0 && errno != EINTR) return false;
        if (written > 0) bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

/// Beside the file. Its writer holds a lock on it, which ends with that process.
std::string TemporaryPrefix(const fs::path& path) { return path.filename().string() + ".new-"; }

fs::path HomeFolder() {
    if (const char* home = std::getenv("HOME"); home && *home) return home;
    const passwd* user = getpwuid(getuid());
    return user ? user->pw_dir : ".";
}

}  // namespace

fs::path DataFolder() {
    if (const fs::path& chosen = application::options().dataFolder; !chosen.empty()) return chosen;
    const char* xdg = std::getenv("XDG_DATA_HOME");
    // A relative XDG_DATA_HOME is ignored, so that the folder does not depend on the working
    // directory.
    const fs::path base = xdg && fs::path(xdg).is_absolute() ? fs::path(xdg) : HomeFolder() / ".local/share";
    return base / text::ToLower(application::productName());
}

std::string ReadFile(const fs::path& path) {
    const Descriptor file(open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (file.number < 0) Fail("open", path);
    std::string bytes;
    for (char block[16384];;) {
        const ssize_t count = read(file.number, block, sizeof block);
        if (count == 0) return bytes;
        if (count < 0 && errno != EINTR) Fail("read", path);
        if (count > 0) bytes.append(block, static_cast<std::size_t>(count));
    }
}

void WriteFile(const fs::path& path, std::string_view bytes, Readers readers) {
    const fs::path folder = path.has_parent_path() ? path.parent_path() : ".";
    fs::create_directories(folder);

    // The name is unique, because two running copies of the game may share a data folder.
    std::string temporary = (folder / TemporaryPrefix(path)).string() + "XXXXXX";
    const Descriptor file(mkostemp(temporary.data(), O_CLOEXEC));
    if (file.number < 0) Fail("write", path);
    struct stat status{};
    // Another process may have taken it for a leftover before it was locked.
    if (flock(file.number, LOCK_EX) != 0 || fstat(file.number, &status) != 0 || status.st_nlink == 0) {
        unlink(temporary.c_str());
        Fail("write", path);
    }
    // A new file is the user's alone.
    const bool isReadable = readers == Readers::User || fchmod(file.number, 0644) == 0;
    // The bytes must reach the disk before the rename, or a power cut could leave the final name
    // on an incomplete file. The descriptor stays open, and so locked, until after the rename.
    if (!isReadable || !WriteAll(file.number, bytes) || fsync(file.number) != 0 ||
        rename(temporary.c_str(), path.c_str()) != 0) {
        // unlink may overwrite errno, from which Fail takes the error it reports.
        const int error = errno;
        unlink(temporary.c_str());
        errno = error;
        Fail("write", path);
    }

    // This makes the new name last too. Not every file system can, and the file is in place either way.
    const Descriptor entries(open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (entries.number >= 0) fsync(entries.number);
}

void RemoveInterruptedWrites(const fs::path& path) {
    const std::string prefix = TemporaryPrefix(path);
    constexpr std::size_t kUniqueLetters = 6;
    std::error_code error;
    for (const fs::directory_entry& entry : fs::directory_iterator(path.parent_path(), error)) {
        const std::string name = entry.path().filename().string();
        // For settings.json the prefix has 18 characters, so only names of exactly 24 pass.
        if (!name.starts_with(prefix) || name.size() != prefix.size() + kUniqueLetters) continue;
        const Descriptor file(open(entry.path().c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW));
        // The lock is tried without waiting, since a writer at work holds it. A writer that had
        // not locked its file yet will find the link count at zero and give up.
        if (file.number >= 0 && flock(file.number, LOCK_EX | LOCK_NB) == 0) unlink(entry.path().c_str());
    }
}

}  // namespace engine::storage
