#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <string>

namespace kestrelfall::backend {

/// The result of one team, as its server reports it: 1 won, 2 lost, 3 drew.
enum class MatchOutcome { Win = 1, Lose = 2, Draw = 3 };

/// What the host needs to know of the game to run its matches: who may bring which character and skin, and what a
/// match pays. Read from the files that the client ships with.
struct MatchRules {
    struct Reward {
        int experience = 0;
        int zelts = 0;
    };
    /// A character's unlock item, or a skin.
    struct Item {
        std::string id;           ///< The item's, which is its resource id too.
        std::string characterId;  ///< The character that it unlocks, or that the skin dresses.
        bool isObtainedInitially = false;
    };

    std::map<MatchOutcome, Reward> rewards;
    std::map<std::string, Item, std::less<>> characters;  ///< Unlock items, by character id.
    std::map<std::string, Item, std::less<>> skins;       ///< By skin id.

    /// `resources` is the shipped "resources" folder, `rewardTable` the host's table of match rewards. Throws
    /// `DataError` for a file that is missing or broken.
    static MatchRules Load(const std::filesystem::path& resources, const std::filesystem::path& rewardTable);

    static std::string_view ResourceOf(MatchOutcome outcome);
};

}  // namespace kestrelfall::backend
