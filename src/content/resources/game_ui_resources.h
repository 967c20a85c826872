/*
 * Pairs each kind of interface art with a directory and most sprites with a cache name, and
 * declares the static loaders that combine them with a caller's id. A loader's argument is the
 * last part of the path, so callers pass a bare id or a relative path without the directory. Two
 * asset types carry what a path cannot tell: which template belongs to a battle message, and how
 * the pictures of an unlock are placed. GameUIResources has no state of its own; the sprite caches
 * belong to the scene.
 */
#pragma once

#include <string_view>

#include "content/playerdata/currency.h"
#include "engine/core/maths.h"
#include "engine/core/ordered_map.h"
#include "engine/scene/asset.h"

namespace engine {
// Forward declarations are enough for the loaders, which return plain pointers. Code that uses the
// results needs the full types.
class Node;
class Sprite;
}  // namespace engine

namespace kestrelfall {

// These are the keys of battleMessagePrefabLookup. A new member has to be added to the ENGINE_ENUM
// list below as well, so that the two lists agree.
enum class BattleMessageType { Undefined, CharacterDestroyed };
ENGINE_ENUM(BattleMessageType, Undefined, CharacterDestroyed)

class BattleMessageResourcesMap : public engine::Asset {
public:
    // The map asset lies in this directory too. LoadBattleMessagePrefab builds no path from it, as
    // it goes through the lookup.
    static constexpr std::string_view BattleMessagePrefabDirectoryInResources = "GameUI/BattleMessages";

    // Holds references and not paths, so a template is found by its type alone and its file name
    // does not have to match the member's name.
    engine::OrderedMap<BattleMessageType, engine::Ref<engine::Node>> battleMessagePrefabLookup;
};

/// The pictures with which one character is announced as unlocked.
class CharacterUnlockViewStyle : public engine::Asset {
public:
    engine::Ref<engine::Sprite> characterBackdropSprite;
    engine::Ref<engine::Sprite> characterPotraitSprite;
    engine::Ref<engine::Sprite> characterGlowSprite;
    engine::Ref<engine::Sprite> characterNameSprite;
    engine::Vec3 characterBackdropOffset;
    // A style that sets no scale starts from 1.0f, where a zero would shrink the picture to
    // nothing. The offsets are left to the vector's own default.
    engine::Vec3 characterBackdropScale{1.0f};
    engine::Vec3 characterPotraitOffset;
    engine::Vec3 characterPotraitScale{1.0f};
};

/// The interface's art and templates by name, all below "GameUI". What is missing is null, without a message.
struct GameUIResources {
    // The loaders add the slash, so the directories end without one: with "Tovo" this one gives
    // "GameUI/CharacterCutIns/Tovo".
    static constexpr std::string_view CharacterCutInImagesDirectoryInResources = "GameUI/CharacterCutIns";
    static constexpr std::string_view CharacterBannerImagesDirectoryInResources = "GameUI/CharacterBanners";
    static constexpr std::string_view CharacterSelectionIconsDirectoryInResources = "GameUI/CharacterSelectionIcons";
    static constexpr std::string_view CharacterUnlockProductBannersDirectoryInResources =
        "GameUI/CharacterUnlockProductBanners";
    // The three profile directories are searched with the same entity id, which is why each needs
    // a cache name of its own.
    static constexpr std::string_view EntityInGameProfileImagesDirectoryInResources = "GameUI/EntityProfile/InGame";
    static constexpr std::string_view EntityGridViewProfileImagesDirectoryInResources = "GameUI/EntityProfile/GridView";
    static constexpr std::string_view EntityMatchmakingProfileImagesDirectoryInResources =
        "GameUI/EntityProfile/Matchmaking";
    static constexpr std::string_view EntityAbilityInGameIconsDirectoryInResources =
        "GameUI/EntityAbility/Icons/InGame";
    static constexpr std::string_view EntityAbilityPreviewImagesDirectoryInResources =
        "GameUI/EntityAbility/PreviewImages";
    static constexpr std::string_view ItemIconsDirectoryInResources = "GameUI/Inventory/Icons";
    static constexpr std::string_view ItemSelectionBannersDirectoryInResources = "GameUI/Inventory/SelectionBanners";
    static constexpr std::string_view ItemProductBannersDirectoryInResources = "GameUI/Inventory/ProductBanners";
    static constexpr std::string_view CurrencyIconsDirectoryInResources = "GameUI/Currency/Icons";
    // A complete path and not a directory: it is loaded as it stands, with nothing appended.
    static constexpr std::string_view BattleMessageResourcesMapPathInResources =
        "GameUI/BattleMessages/BattleMessageResourcesMap";
    static constexpr std::string_view MinimapImagesDirectoryInResources = "GameUI/Minimaps";
    static constexpr std::string_view GameModeHUDDirectoryInResources = "GameUI/GameModeHUD";
    static constexpr std::string_view GameMatchResultPanelDirectoryInResources = "GameUI/GameMatchResultPanels";
    static constexpr std::string_view CharacterUnlockViewStyleDirectoryInResources = "GameUI/CharacterUnlockView/Data";
    // Stands directly before the character id, with no slash between them.
    static constexpr std::string_view CharacterUnlockViewStylePrefix = "CharacterUnlockViewStyle_";

    // The names of the scene's sprite caches, one a kind of art. Each is keyed by the name that follows the directory.
    static constexpr std::string_view KeyCharacterCutInImagesCache = "CharacterCutInImages";
    // A cache is found by this text alone, in one map for the whole scene. Two kinds of art with
    // the same name would share entries, and a name already used with other key or value types
    // gives a null cache.
    static constexpr std::string_view KeyCharacterBannerImagesCache = "CharacterBannerImages";
    static constexpr std::string_view KeyCharacterSelectionIconsCache = "CharacterSelectionIcons";
    static constexpr std::string_view KeyCharacterUnlockProductBannersCache = "CharacterUnlockProductBanners";
    static constexpr std::string_view KeyEntityInGameProfileImagesCache = "EntityInGameProfileImages";
    static constexpr std::string_view KeyEntityGridViewProfileImagesCache = "EntityGridViewProfileImages";
    static constexpr std::string_view KeyEntityMatchmakingProfileImagesCache = "EntityMatchmakingProfileImages";
    static constexpr std::string_view KeyEntityAbilityInGameIconsCache = "EntityAbilityInGameIcons";
    static constexpr std::string_view KeyEntityAbilityPreviewImagesCache = "EntityAbilityPreviewImages";
    static constexpr std::string_view KeyItemIconsCache = "ItemIcons";
    static constexpr std::string_view KeyItemSelectionBannersCache = "ItemSelectionBanners";
    static constexpr std::string_view KeyItemProductBannersCache = "ItemProductBanners";
    static constexpr std::string_view KeyCurrencyIconsCache = "CurrencyIcons";

    /// Loaded on first use, and not looked for again when it is missing.
    static BattleMessageResourcesMap* battleMessageResourcesMap();

    static engine::Sprite* LoadCharacterCutInSprite(std::string_view characterId);
    static engine::Sprite* LoadCharacterBannerSprite(std::string_view characterId);
    static engine::Sprite* LoadCharacterSelectionIcon(std::string_view characterId);
    static engine::Sprite* LoadCharacterUnlockProductBannerSprite(std::string_view characterId);
    // Not kept in a scene cache, unlike the sprites above.
    static CharacterUnlockViewStyle* LoadCharacterUnlockViewStyle(std::string_view characterId);

    static engine::Sprite* LoadEntityInGameProfileImage(std::string_view entityId);
    static engine::Sprite* LoadEntityGridViewProfileImage(std::string_view entityId);
    static engine::Sprite* LoadEntityMatchmakingProfileImage(std::string_view entityId);
    static engine::Sprite* LoadEntityAbilityInGameIcon(std::string_view entityId, std::string_view abilityId);
    // Gives one sprite a call. The path is taken below the entity's own directory: "Tovo" and
    // "Dash/1" lead to "GameUI/EntityAbility/PreviewImages/Tovo/Dash/1".
    static engine::Sprite* LoadEntityAbilityPreviewImages(std::string_view entityId, std::string_view relativePath);

    // Takes a path below the icon directory and not an item id; info_texts::IconOf gets that path
    // from the item's info.
    static engine::Sprite* LoadItemIcon(std::string_view relativePath);
    static engine::Sprite* LoadItemSelectionBanner(std::string_view relativePath);
    static engine::Sprite* LoadItemProductBanner(std::string_view relativePath);
    static engine::Sprite* LoadCurrencyIcon(CurrencyType currencyType);

    static engine::Sprite* LoadMinimapImageSprite(std::string_view mapId);
    // Returns the loaded template itself. Nothing here makes a copy of it for the scene.
    static engine::Node* LoadGameModeHUDPrefab(std::string_view relativePath);
    static engine::Node* LoadGameMatchResultPanelPrefab(std::string_view relativePath);
    // Also null when the map of battle messages could not be loaded.
    static engine::Node* LoadBattleMessagePrefab(BattleMessageType messageType);
};

}  // namespace kestrelfall
