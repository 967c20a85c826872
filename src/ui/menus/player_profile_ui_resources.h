#pragma once

#include <string_view>
#include <vector>

#include "engine/graphics/sprite.h"

namespace kestrelfall {

class PlayerProfileIconResourcesList;

/// Profile icons by id. Ids come from other players too, so only those of the shipped list lead to a picture.
struct PlayerProfileUIResources {
    static constexpr std::string_view ProfileIconDirectoryInResources = "GameUI/PlayerProfileIcons";
    static constexpr std::string_view PrefixProfileIcon = "ProfileIcon_";
    static constexpr std::string_view ResourcesPath_PlayerProfileIconResourcesList =
        "GameUI/PlayerProfileIcons/PlayerProfileIconResourcesList";
    static constexpr std::string_view KeyProfileIconsCache = "PlayerProfileIcons";

    /// Loaded once, when first asked for; null when it is missing.
    static const PlayerProfileIconResourcesList* profileIconResourcesList();
    /// Null when the list is missing.
    static const std::vector<std::string>* GetAllProfileIconIds();
    /// With the fallback, an empty, unknown or missing id gives the default icon, if there is one.
    static engine::Sprite* LoadProfielIcon(std::string_view iconId, bool fallbackToDefaultIcon);
};

}  // namespace kestrelfall
