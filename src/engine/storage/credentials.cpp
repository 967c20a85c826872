/*
 * Keeps secrets as text entries in a key-value file of their own. Set and Delete change the entry
 * in memory and save at once, so their result is that of the save.
 */
#include "engine/storage/credentials.h"

#include "engine/core/global.h"
#include "engine/storage/files.h"
#include "engine/storage/key_value_file.h"

namespace engine::credentials {
namespace {

struct Store : storage::KeyValueFile {
    Store() : KeyValueFile(storage::DataFolder() / "credentials.json") {}
};
Global<Store> store;

}  // namespace

std::optional<std::string> Get(std::string_view key) {
    // Null comes out both for an absent key and for an entry that holds a number.
    const auto* secret = std::get_if<std::string>(store->Find(key));
    return secret ? std::optional(*secret) : std::nullopt;
}

bool Set(std::string_view key, std::string_view secret) {
    store->Set(key, std::string(secret));
    return store->Save();
}

bool Delete(std::string_view key) {
    store->Remove(key);
    return store->Save();
}

}  // namespace engine::credentials
