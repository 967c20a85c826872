/*
 * Gathers what a text says about an item: its info, its icon, the character it unlocks and a name
 * set into a pattern. The item lookups start from the entry's id, and a null item comes back as
 * null.
 */
#include "content/resources/info_texts.h"

#include "content/resources/game_entity_resources.h"
#include "content/resources/game_ui_resources.h"
#include "content/resources/inventory_resources.h"
#include "engine/core/text.h"

namespace kestrelfall {

std::string info_texts::Named(const std::string& pattern, const std::string& name) {
    return pattern.empty() ? name : engine::text::Format(pattern, name);
}

const ItemInfo* info_texts::InfoOf(const ItemEntry* item) {
    return item ? InventoryResources::LoadItemInfo(item->id) : nullptr;
}

engine::Sprite* info_texts::IconOf(const ItemEntry* item) {
    const ItemInfo* info = InfoOf(item);
    return info ? GameUIResources::LoadItemIcon(info->GetIconPath(0)) : nullptr;
}

const CharacterUnlockItemDefinition* info_texts::AsUnlock(const ItemEntry* item) {
    return item ? InventoryResources::LoadItemDefinition<CharacterUnlockItemDefinition>(item->id) : nullptr;
}

const EntityInfo* info_texts::CharacterOf(const CharacterUnlockItemDefinition& unlock) {
    // Entity infos are asked for by the enum member's name, so CharacterId::Tovo is looked up as
    // "Tovo".
    return GameEntityResources::LoadEntityInfo(engine::EnumName(unlock.characterId));
}

}  // namespace kestrelfall
