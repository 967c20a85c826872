/*
 * Turns the name of a character, entity, item, map or currency into a path below a fixed directory
 * and loads the art or template there. Most sprites go through one helper, which pairs the
 * directory with a named cache of the scene. Minimaps, panels and view styles go straight to
 * GameResources::Load instead. The map of battle messages is kept apart in an engine global, and
 * its prefabs are found by message type and not by path.
 */
#include "content/resources/game_ui_resources.h"

#include <fmt/core.h>

#include "content/resources/game_resources_cache_manager.h"
#include "engine/core/global.h"
#include "engine/graphics/sprite.h"

namespace kestrelfall {

namespace {

// The member initializer does the loading, so it runs when the global's value is constructed.
// Nothing here assigns the pointer again, so a null stays null.
struct BattleMessages {
    BattleMessageResourcesMap* map =
        GameResources::Load<BattleMessageResourcesMap>(GameUIResources::BattleMessageResourcesMapPathInResources);
};

engine::Global<BattleMessages> battleMessages;

// Adds the one slash between the parts and checks neither of them, so directories are written
// without a slash at the end.
std::string Join(std::string_view directory, std::string_view name) { return fmt::format("{}/{}", directory, name); }

// The key serves twice: joined to the directory it is the path, and alone it is the cache key. Two
// directories must therefore not share a cache name, or a banner could be answered with the cut-in
// of the same character.
engine::Sprite* LoadCachedSprite(std::string_view cacheName, std::string_view directory, std::string_view key) {
    // Asked for on each call and not kept in a static, since the cache belongs to a component that
    // goes with the scene and a kept pointer would outlive it.
    auto* cache = GameResourcesCacheManager::LoadCache<std::string, engine::Sprite>(cacheName);
    return GameResources::TryLoadFromCache(Join(directory, key), key, cache);
}

}  // namespace

ENGINE_TYPE(BattleMessageResourcesMap, engine::Asset) {
    type.Field("battleMessagePrefabLookup", &BattleMessageResourcesMap::battleMessagePrefabLookup);
}

ENGINE_TYPE(CharacterUnlockViewStyle, engine::Asset) {
    type.Field("characterBackdropSprite", &CharacterUnlockViewStyle::characterBackdropSprite);
    type.Field("characterPotraitSprite", &CharacterUnlockViewStyle::characterPotraitSprite);
    type.Field("characterGlowSprite", &CharacterUnlockViewStyle::characterGlowSprite);
    type.Field("characterNameSprite", &CharacterUnlockViewStyle::characterNameSprite);
    type.Field("characterBackdropOffset", &CharacterUnlockViewStyle::characterBackdropOffset);
    type.Field("characterBackdropScale", &CharacterUnlockViewStyle::characterBackdropScale);
    type.Field("characterPotraitOffset", &CharacterUnlockViewStyle::characterPotraitOffset);
    type.Field("characterPotraitScale", &CharacterUnlockViewStyle::characterPotraitScale);
}

engine::Sprite* GameUIResources::LoadCharacterCutInSprite(std::string_view characterId) {
    return LoadCachedSprite(KeyCharacterCutInImagesCache, CharacterCutInImagesDirectoryInResources, characterId);
}

engine::Sprite* GameUIResources::LoadCharacterBannerSprite(std::string_view characterId) {
    return LoadCachedSprite(KeyCharacterBannerImagesCache, CharacterBannerImagesDirectoryInResources, characterId);
}

engine::Sprite* GameUIResources::LoadCharacterSelectionIcon(std::string_view characterId) {
    return LoadCachedSprite(KeyCharacterSelectionIconsCache, CharacterSelectionIconsDirectoryInResources, characterId);
}

engine::Sprite* GameUIResources::LoadCharacterUnlockProductBannerSprite(std::string_view characterId) {
    return LoadCachedSprite(KeyCharacterUnlockProductBannersCache, CharacterUnlockProductBannersDirectoryInResources,
                            characterId);
}

engine::Sprite* GameUIResources::LoadEntityInGameProfileImage(std::string_view entityId) {
    return LoadCachedSprite(KeyEntityInGameProfileImagesCache, EntityInGameProfileImagesDirectoryInResources, entityId);
}

engine::Sprite* GameUIResources::LoadEntityGridViewProfileImage(std::string_view entityId) {
    return LoadCachedSprite(KeyEntityGridViewProfileImagesCache, EntityGridViewProfileImagesDirectoryInResources,
                            entityId);
}

engine::Sprite* GameUIResources::LoadEntityMatchmakingProfileImage(std::string_view entityId) {
    return LoadCachedSprite(KeyEntityMatchmakingProfileImagesCache, EntityMatchmakingProfileImagesDirectoryInResources,
                            entityId);
}

// The entity is part of the cache key, so abilities of the same name on two entities stay apart.
// Entity "A" with ability "B" has the key "A/B" and the path
// "GameUI/EntityAbility/Icons/InGame/A/B".
engine::Sprite* GameUIResources::LoadEntityAbilityInGameIcon(std::string_view entityId, std::string_view abilityId) {
    return LoadCachedSprite(KeyEntityAbilityInGameIconsCache, EntityAbilityInGameIconsDirectoryInResources,
                            Join(entityId, abilityId));
}

engine::Sprite* GameUIResources::LoadEntityAbilityPreviewImages(std::string_view entityId,
                                                                std::string_view relativePath) {
    return LoadCachedSprite(KeyEntityAbilityPreviewImagesCache, EntityAbilityPreviewImagesDirectoryInResources,
                            Join(entityId, relativePath));
}

engine::Sprite* GameUIResources::LoadItemIcon(std::string_view relativePath) {
    return LoadCachedSprite(KeyItemIconsCache, ItemIconsDirectoryInResources, relativePath);
}

engine::Sprite* GameUIResources::LoadItemSelectionBanner(std::string_view relativePath) {
    return LoadCachedSprite(KeyItemSelectionBannersCache, ItemSelectionBannersDirectoryInResources, relativePath);
}

engine::Sprite* GameUIResources::LoadItemProductBanner(std::string_view relativePath) {
    return LoadCachedSprite(KeyItemProductBannersCache, ItemProductBannersDirectoryInResources, relativePath);
}

// The member's name is the file name, so renaming a CurrencyType member also changes the path that
// is looked for.
engine::Sprite* GameUIResources::LoadCurrencyIcon(CurrencyType currencyType) {
    return LoadCachedSprite(KeyCurrencyIconsCache, CurrencyIconsDirectoryInResources, engine::EnumName(currencyType));
}

// No scene cache is involved here; each call goes to GameResources::Load.
engine::Sprite* GameUIResources::LoadMinimapImageSprite(std::string_view mapId) {
    return GameResources::Load<engine::Sprite>(Join(MinimapImagesDirectoryInResources, mapId));
}

engine::Node* GameUIResources::LoadGameModeHUDPrefab(std::string_view relativePath) {
    return GameResources::Load<engine::Node>(Join(GameModeHUDDirectoryInResources, relativePath));
}

engine::Node* GameUIResources::LoadGameMatchResultPanelPrefab(std::string_view relativePath) {
    return GameResources::Load<engine::Node>(Join(GameMatchResultPanelDirectoryInResources, relativePath));
}

// The file name carries a prefix, unlike the sprites: "Tovo" leads to
// "GameUI/CharacterUnlockView/Data/CharacterUnlockViewStyle_Tovo".
CharacterUnlockViewStyle* GameUIResources::LoadCharacterUnlockViewStyle(std::string_view characterId) {
    return GameResources::Load<CharacterUnlockViewStyle>(fmt::format(
        "{}/{}{}", CharacterUnlockViewStyleDirectoryInResources, CharacterUnlockViewStylePrefix, characterId));
}

BattleMessageResourcesMap* GameUIResources::battleMessageResourcesMap() { return battleMessages->map; }

engine::Node* GameUIResources::LoadBattleMessagePrefab(BattleMessageType messageType) {
    const auto* map = battleMessageResourcesMap();
    // The map is tested first because its load may have failed, and the lookup is a member of it.
    return map ? map->battleMessagePrefabLookup.ValueOr(messageType).get() : nullptr;
}

}  // namespace kestrelfall
