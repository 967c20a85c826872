/*
 * Turns a profile icon id into a sprite. The id is first looked up in the shipped icon list, then
 * made into a resource path and loaded through a cache. LoadProfielIcon adds the fallback on top:
 * it may try twice, first the id asked for and then the default.
 */
#include "ui/menus/player_profile_ui_resources.h"

#include <algorithm>

#include "content/playerdata/game_data.h"
#include "content/resources/game_resources.h"
#include "content/resources/game_resources_cache_manager.h"
#include "engine/core/global.h"
#include "engine/core/log.h"

namespace kestrelfall {
namespace {

struct IconList {
    PlayerProfileIconResourcesList* list = GameResources::Load<PlayerProfileIconResourcesList>(
        PlayerProfileUIResources::ResourcesPath_PlayerProfileIconResourcesList);
};

engine::Global<IconList> iconList;

engine::Sprite* LoadShipped(std::string_view iconId) {
    const std::vector<std::string>* shipped = PlayerProfileUIResources::GetAllProfileIconIds();
    // Checked before the path is built, so an id outside the list never becomes a resource path. A
    // listed "7" would lead to "GameUI/PlayerProfileIcons/ProfileIcon_7".
    if (!shipped || std::ranges::find(*shipped, iconId) == shipped->end()) {
        engine::log::Warning("There is no profile icon \"{}\".", iconId);
        return nullptr;
    }
    auto* cache = GameResourcesCacheManager::LoadCache<std::string, engine::Sprite>(
        PlayerProfileUIResources::KeyProfileIconsCache);
    const std::string path = fmt::format("{}/{}{}", PlayerProfileUIResources::ProfileIconDirectoryInResources,
                                         PlayerProfileUIResources::PrefixProfileIcon, iconId);
    return GameResources::TryLoadFromCache(path, iconId, cache);
}

}  // namespace

const PlayerProfileIconResourcesList* PlayerProfileUIResources::profileIconResourcesList() { return iconList->list; }

const std::vector<std::string>* PlayerProfileUIResources::GetAllProfileIconIds() {
    const PlayerProfileIconResourcesList* list = profileIconResourcesList();
    return list ? &list->iconIdList : nullptr;
}

engine::Sprite* PlayerProfileUIResources::LoadProfielIcon(std::string_view iconId, bool fallbackToDefaultIcon) {
    constexpr std::string_view kDefault = PlayerProfileData::DefaultProfileIconId;
    if (iconId.empty()) {
        if (!fallbackToDefaultIcon) return nullptr;
        iconId = kDefault;
    }
    engine::Sprite* sprite = LoadShipped(iconId);
    // When the default itself has just failed, a second try would only repeat the same lookup.
    if (sprite || !fallbackToDefaultIcon || iconId == kDefault) return sprite;
    return LoadShipped(kDefault);
}

}  // namespace kestrelfall
