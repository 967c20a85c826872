#include "content/resources/game_ui_resources.h"

#include "content/resources/game_resources_cache_manager.h"
#include "engine/graphics/sprite.h"

namespace kestrelfall {

namespace {

std::string Join(std::string_view directory, std::string_view name) { return fmt::format("{}/{}", directory, name); }

engine::Sprite* LoadCachedSprite(std::string_view cacheName, std::string_view directory, std::string_view key) {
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
    return LoadCachedSprite("CharacterCutInImages", "GameUI/CharacterCutIns", characterId);
}

engine::Sprite* GameUIResources::LoadCharacterBannerSprite(std::string_view characterId) {
    return LoadCachedSprite("CharacterBannerImages", "GameUI/CharacterBanners", characterId);
}

engine::Sprite* GameUIResources::LoadCharacterSelectionIcon(std::string_view characterId) {
    return LoadCachedSprite("CharacterSelectionIcons", "GameUI/CharacterSelectionIcons", characterId);
}

engine::Sprite* GameUIResources::LoadCharacterUnlockProductBannerSprite(std::string_view characterId) {
    return LoadCachedSprite("CharacterUnlockProductBanners", "GameUI/CharacterUnlockProductBanners", characterId);
}

engine::Sprite* GameUIResources::LoadEntityInGameProfileImage(std::string_view entityId) {
    return LoadCachedSprite("EntityInGameProfileImages", "GameUI/EntityProfile/InGame", entityId);
}

engine::Sprite* GameUIResources::LoadEntityGridViewProfileImage(std::string_view entityId) {
    return LoadCachedSprite("EntityGridViewProfileImages", "GameUI/EntityProfile/GridView", entityId);
}

engine::Sprite* GameUIResources::LoadEntityMatchmakingProfileImage(std::string_view entityId) {
    return LoadCachedSprite("EntityMatchmakingProfileImages", "GameUI/EntityProfile/Matchmaking", entityId);
}

engine::Sprite* GameUIResources::LoadEntityAbilityInGameIcon(std::string_view entityId, std::string_view abilityId) {
    return LoadCachedSprite("EntityAbilityInGameIcons", "GameUI/EntityAbility/Icons/InGame", Join(entityId, abilityId));
}

engine::Sprite* GameUIResources::LoadEntityAbilityPreviewImages(std::string_view entityId,
                                                                std::string_view relativePath) {
    return LoadCachedSprite("EntityAbilityPreviewImages", "GameUI/EntityAbility/PreviewImages",
                            Join(entityId, relativePath));
}

engine::Sprite* GameUIResources::LoadItemIcon(std::string_view relativePath) {
    return LoadCachedSprite("ItemIcons", "GameUI/Inventory/Icons", relativePath);
}

engine::Sprite* GameUIResources::LoadItemSelectionBanner(std::string_view relativePath) {
    return LoadCachedSprite("ItemSelectionBanners", "GameUI/Inventory/SelectionBanners", relativePath);
}

engine::Sprite* GameUIResources::LoadItemProductBanner(std::string_view relativePath) {
    return LoadCachedSprite("ItemProductBanners", "GameUI/Inventory/ProductBanners", relativePath);
}

engine::Sprite* GameUIResources::LoadCurrencyIcon(CurrencyType currencyType) {
    return LoadCachedSprite("CurrencyIcons", "GameUI/Currency/Icons", engine::EnumName(currencyType));
}

engine::Sprite* GameUIResources::LoadMinimapImageSprite(std::string_view mapId) {
    return GameResources::Load<engine::Sprite>(Join("GameUI/Minimaps", mapId));
}

engine::Node* GameUIResources::LoadGameModeHUDPrefab(std::string_view relativePath) {
    return GameResources::Load<engine::Node>(Join("GameUI/GameModeHUD", relativePath));
}

engine::Node* GameUIResources::LoadGameMatchResultPanelPrefab(std::string_view relativePath) {
    return GameResources::Load<engine::Node>(Join("GameUI/GameMatchResultPanels", relativePath));
}

CharacterUnlockViewStyle* GameUIResources::LoadCharacterUnlockViewStyle(std::string_view characterId) {
    return GameResources::Load<CharacterUnlockViewStyle>(
        fmt::format("GameUI/CharacterUnlockView/Data/CharacterUnlockViewStyle_{}", characterId));
}

engine::Node* GameUIResources::LoadBattleMessagePrefab(BattleMessageType messageType) {
    const auto* map = GameResources::Load<BattleMessageResourcesMap>("GameUI/BattleMessages/BattleMessageResourcesMap");
    return map ? map->battleMessagePrefabLookup.ValueOr(messageType).get() : nullptr;
}

}  // namespace kestrelfall
