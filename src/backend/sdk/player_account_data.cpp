/*
 * Stores a character's loadout as flat text entries in the "Public" map and rebuilds it from them.
 * The setters join a constant, the character id and, for gear and poses, a slot or pose name into
 * one key. The readers scan the whole map through ForEachComposite, split the keys again and group
 * the values by character. Both sides share nothing but that key layout, so a change to one must
 * be matched in the other.
 */
#include "backend/sdk/player_account_data.h"

#include <fmt/core.h>

#include "engine/core/registry.h"
#include "engine/core/text.h"

namespace kestrelfall {

ENGINE_TYPE(PlayerAccountData) {
    type.Field("Public", &PlayerAccountData::Public);
    type.Field("Private", &PlayerAccountData::Private);
}

ENGINE_TYPE(PlayerData) {
    type.Field("Asset", &PlayerData::Asset);
    type.Field("Config", &PlayerData::Config);
}

namespace {

// Setting and removing gear both build their key here, so a removal hits exactly the entry that
// was set: "Tovo" and 2 give "CharacterGearEquipment_Tovo_2".
std::string GearKey(std::string_view characterId, int slotIndex) {
    return fmt::format("{}_{}_{}", PlayerAccountData::CharacterGearEquipmentKey, characterId, slotIndex);
}

/// The pieces of every "Public" key that holds `constant`, split at "_" with empty pieces dropped.
template <class Visit>
void ForEachComposite(const TextMap& entries, std::string_view constant, Visit visit) {
    for (const auto& [key, value] : entries) {
        if (key.find(constant) == std::string::npos) continue;
        std::vector<std::string_view> pieces = engine::text::Split(key, '_');
        // The visitors count pieces, so an empty one must not stand in for an id:
        // "CharacterGearEquipment__2" shrinks to two pieces and the gear reader passes over it.
        std::erase_if(pieces, [](std::string_view piece) { return piece.empty(); });
        visit(pieces, value);
    }
}

}  // namespace

// A missing key gives nullopt, while a key stored with an empty text gives an empty string.
std::optional<std::string> PlayerAccountData::Read(std::string_view key) const {
    const std::string* value = Public.Find(key);
    return value ? std::optional(*value) : std::nullopt;
}

void PlayerAccountData::SetCharacterGear(std::string_view characterId, int slotIndex, std::string_view gearId) {
    Public[GearKey(characterId, slotIndex)] = gearId;
}

void PlayerAccountData::RemoveCharacterGear(std::string_view characterId, int slotIndex) {
    Public.Remove(GearKey(characterId, slotIndex));
}

void PlayerAccountData::SetCharacterSkin(std::string_view characterId, std::string_view skinId) {
    Public[fmt::format("{}_{}", CharacterSkinEquipmentKey, characterId)] = skinId;
}

void PlayerAccountData::SetCharacterPose(std::string_view characterId, EntityPoseType poseType,
                                         std::string_view poseId) {
    Public[fmt::format("{}_{}_{}", CharacterPoseEquipmentKey, characterId, engine::EnumName(poseType))] = poseId;
}

PlayerAccountData::Loadouts<int> PlayerAccountData::GetAllCharacterGearEquipments() const {
    Loadouts<int> gears;
    ForEachComposite(Public, CharacterGearEquipmentKey, [&](const auto& pieces, const std::string& gearId) {
        // Constant, character id and slot make three pieces. An id that held "_" would make four,
        // and its gear would be left out.
        if (pieces.size() != 3) return;
        // The map entry for a character is created only once the slot has parsed, so a malformed
        // key adds no empty loadout. The pieces are views, hence the copy into a string for the
        // key.
        if (const auto slot = engine::text::ParseInt(pieces[2])) gears[std::string(pieces[1])][*slot] = gearId;
    });
    return gears;
}

PlayerAccountData::Loadouts<int> PlayerAccountData::GetAllCharacterSkinEquipments() const {
    Loadouts<int> skins;
    ForEachComposite(Public, CharacterSkinEquipmentKey, [&](const auto& pieces, const std::string& skinId) {
        // A skin has no slot, so its key has two pieces and its value goes under the fixed slot 0.
        if (pieces.size() == 2) skins[std::string(pieces[1])][0] = skinId;
    });
    return skins;
}

PlayerAccountData::Loadouts<EntityPoseType> PlayerAccountData::GetAllCharacterPoseEquipments() const {
    Loadouts<EntityPoseType> poses;
    ForEachComposite(Public, CharacterPoseEquipmentKey, [&](const auto& pieces, const std::string& poseId) {
        if (pieces.size() != 3) return;
        const auto poseType = engine::ParseEnum<EntityPoseType>(pieces[2]);
        // Names that parse to no pose type, or to Undefined, are dropped before the character gets
        // an entry.
        if (poseType && *poseType != EntityPoseType::Undefined) poses[std::string(pieces[1])][*poseType] = poseId;
    });
    return poses;
}

}  // namespace kestrelfall
