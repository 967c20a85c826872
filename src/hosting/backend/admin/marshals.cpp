/*
 * Adds or replaces one marshal in the host's settings file by reading the whole file, changing its
 * list and writing it back. The host's own settings reader runs first, so the edit starts from a
 * file that it accepts.
 */
#include "hosting/backend/admin/marshals.h"

#include <fmt/core.h>

#include "engine/core/data_error.h"
#include "engine/core/json.h"
#include "engine/core/text.h"
#include "engine/storage/files.h"
#include "hosting/backend/backend_host.h"
#include "hosting/backend/client_api/secrets.h"

namespace kestrelfall::backend {

namespace {

// As the sign-in takes them.
constexpr std::size_t kMaxNameBytes = 64;
constexpr std::size_t kMaxPasswordBytes = 128;

}  // namespace

void AddMarshal(const std::filesystem::path& settingsFile, const std::string& name, std::string_view password) {
    // Trimming serves only this test, which refuses a name of blanks; the name is stored as given.
    if (engine::text::Trim(name).empty() || name.size() > kMaxNameBytes)
        throw engine::DataError(fmt::format("A marshal's name has 1 to {} bytes", kMaxNameBytes));
    if (password.empty() || password.size() > kMaxPasswordBytes)
        throw engine::DataError(fmt::format("A marshal's password has 1 to {} bytes", kMaxPasswordBytes));
    // Reading it first writes the defaults when there is no file, and refuses one that the host would refuse.
    BackendHost::SettingsOf(settingsFile);
    // The raw JSON is edited, not the parsed settings, so keys that the host does not know survive
    // the rewrite.
    engine::Json settings = engine::Json::Parse(engine::storage::ReadFile(settingsFile));
    engine::Json marshals = engine::Json::Array{};
    // Entries of other names are copied and one of the same name is dropped, so the new password
    // replaces the old one and its entry moves to the end.
    if (const engine::Json* listed = settings.Find("Marshals")) {
        for (const engine::Json& marshal : listed->items())
            if (marshal["Name"].AsString() != name) marshals.Append(marshal);
    }
    marshals.Append(engine::Json::Object{{"Name", name}, {"PasswordHash", secrets::HashPassword(password)}});
    settings.Set("Marshals", std::move(marshals));
    engine::storage::WriteFile(settingsFile, settings.Dump(2) + "\n");
}

}  // namespace kestrelfall::backend
