#pragma once

#include <string>

#include "content/resources/character_id.h"
#include "engine/scene/asset.h"

namespace kestrelfall {

enum class ItemType { Consumable, Equipment, KeyItem, LootBox, Material };
ENGINE_ENUM(ItemType, Consumable, Equipment, KeyItem, LootBox, Material)

/// The rules of one thing that a player can own.
class ItemDefinition : public engine::Asset {
public:
    std::string id;
    ItemType itemType = ItemType::Consumable;
    std::string relativePrefabPath;   ///< Below "Inventory/Prefabs".
    bool canPurchaseMultiple = true;  ///< The shop offers it again to its owner.
    bool isDeletable = true;
    bool isLockedInitially = false;
    bool isObtainedInitially = false;  ///< Everybody owns it, without an inventory entry.
    bool isStackable = true;
    bool isUnique = false;  ///< Adding it again does nothing.
    int sortOrder = 0;      ///< In the shop's inventory panel.

    bool isEquipable() const { return itemType == ItemType::Equipment; }
    bool isSaleable() const { return isDeletable; }
    bool isPurchasable() const { return !isLocked(); }
    virtual bool isLocked() const { return isLockedInitially; }
};

/// Its id is "CharacterUnlockItem_" and the character's.
class CharacterUnlockItemDefinition : public ItemDefinition {
public:
    CharacterId characterId = CharacterId::Tovo;
};

}  // namespace kestrelfall
