#pragma once

#include <string>

// What the texts of shop products and rewards have in common. A null item is one that the entry does not have.
namespace engine {
class Sprite;
}

namespace kestrelfall {

class CharacterUnlockItemDefinition;
struct EntityInfo;
struct ItemEntry;
struct ItemInfo;

namespace info_texts {

/// The pattern with the name as {0}; the bare name for an empty pattern.
std::string Named(const std::string& pattern, const std::string& name);

const ItemInfo* InfoOf(const ItemEntry* item);
engine::Sprite* IconOf(const ItemEntry* item);
/// Null unless the item unlocks a character.
const CharacterUnlockItemDefinition* AsUnlock(const ItemEntry* item);
const EntityInfo* CharacterOf(const CharacterUnlockItemDefinition& unlock);

}  // namespace info_texts
}  // namespace kestrelfall
