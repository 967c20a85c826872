/*
 * Registers the fields of the item types under names with a leading underscore, which the C++
 * members lack. Name and member are tied together here, so renaming a member can leave the
 * registered name as it is.
 */
#include "content/resources/item_definition.h"

#include "engine/core/registry.h"

namespace kestrelfall {

ENGINE_TYPE(ItemDefinition, engine::Asset) {
    type.Field("_id", &ItemDefinition::id);
    type.Field("_itemType", &ItemDefinition::itemType);
    type.Field("_relativePrefabPath", &ItemDefinition::relativePrefabPath);
    type.Field("_canPurchaseMultiple", &ItemDefinition::canPurchaseMultiple);
    type.Field("_isDeletable", &ItemDefinition::isDeletable);
    type.Field("_isLockedInitially", &ItemDefinition::isLockedInitially);
    type.Field("_isObtainedInitially", &ItemDefinition::isObtainedInitially);
    type.Field("_isStackable", &ItemDefinition::isStackable);
    type.Field("_isUnique", &ItemDefinition::isUnique);
    type.Field("_sortOrder", &ItemDefinition::sortOrder);
}

// ItemDefinition is named as the base, so just the added field is listed.
ENGINE_TYPE(CharacterUnlockItemDefinition, ItemDefinition) {
    type.Field("_characterId", &CharacterUnlockItemDefinition::characterId);
}

}  // namespace kestrelfall
