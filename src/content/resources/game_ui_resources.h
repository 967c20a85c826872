#pragma once

#include <string_view>

#include "content/playerdata/currency.h"
#include "engine/core/maths.h"
#include "engine/core/ordered_map.h"
#include "engine/scene/asset.h"

namespace engine {
class Node;
class Sprite;
}  // namespace engine

namespace kestrelfall {

enum class BattleMessageType { Undefined, CharacterDestroyed };
ENGINE_ENUM(BattleMessageType, Undefined, CharacterDestroyed)

class BattleMessageResourcesMap : public engine::Asset {
public:
    static constexpr std::string_view BattleMessagePrefabDirectoryInResources = "GameUI/BattleMessages";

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
    engine::Vec3 characterBackdropScale{1.0f};
    engine::Vec3 characterPotraitOffset;
    engine::Vec3 characterPotraitScale{1.0f};
};

/// The interface's art and templates by name, all below "GameUI". What is missing is null, without a message.
struct GameUIResources {
    static engine::Sprite* LoadCharacterCutInSprite(std::string_view characterId);
    static engine::Sprite* LoadCharacterBannerSprite(std::string_view characterId);
    static engine::Sprite* LoadCharacterSelectionIcon(std::string_view characterId);
    static engine::Sprite* LoadCharacterUnlockProductBannerSprite(std::string_view characterId);
    static CharacterUnlockViewStyle* LoadCharacterUnlockViewStyle(std::string_view characterId);

    static engine::Sprite* LoadEntityInGameProfileImage(std::string_view entityId);
    static engine::Sprite* LoadEntityGridViewProfileImage(std::string_view entityId);
    static engine::Sprite* LoadEntityMatchmakingProfileImage(std::string_view entityId);
    static engine::Sprite* LoadEntityAbilityInGameIcon(std::string_view entityId, std::string_view abilityId);
    static engine::Sprite* LoadEntityAbilityPreviewImages(std::string_view entityId, std::string_view relativePath);

    static engine::Sprite* LoadItemIcon(std::string_view relativePath);
    static engine::Sprite* LoadItemSelectionBanner(std::string_view relativePath);
    static engine::Sprite* LoadItemProductBanner(std::string_view relativePath);
    static engine::Sprite* LoadCurrencyIcon(CurrencyType currencyType);

    static engine::Sprite* LoadMinimapImageSprite(std::string_view mapId);
    static engine::Node* LoadGameModeHUDPrefab(std::string_view relativePath);
    static engine::Node* LoadGameMatchResultPanelPrefab(std::string_view relativePath);
    static engine::Node* LoadBattleMessagePrefab(BattleMessageType messageType);
};

}  // namespace kestrelfall
