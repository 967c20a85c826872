#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

namespace kestrelfall::backend {

/// What a player may name in the account data's loadout: the character played, and each character's skin and poses.
/// An item that everybody has needs nothing; any other needs its resource. Without rules, nothing is checked.
struct LoadoutRules {
    struct Item {
        std::string characterId;  ///< Whose skin or pose it is; the character itself for a character.
        bool isFree = false;      ///< Everybody has it, without holding its resource.
        std::string resourceId;   ///< What a player holds who has it.
    };

    std::unordered_map<std::string, Item> characters, skins, poses;

    /// From the shipped "resources" folder. Throws `DataError` for a file that is missing or broken.
    static LoadoutRules FromShipped(const std::filesystem::path& resources);

    /// Why the account may not store this value under this key of its public data; none when it may, or when the key
    /// is no loadout. `held` gives the account's quantity of a resource.
    std::optional<std::string> Refusal(std::string_view key, std::string_view value,
                                       const std::function<std::int64_t(std::string_view)>& held) const;
};

}  // namespace kestrelfall::backend
