#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "content/resources/entity_model_definition.h"
#include "engine/core/ordered_map.h"

namespace kestrelfall {

using TextMap = engine::OrderedMap<std::string, std::string>;

/// The player's free-form data on the backend, always sent whole. The client keeps its loadout in "Public" under
/// composite keys such as "CharacterGearEquipment_Tovo_2"; character ids must therefore hold no "_".
struct PlayerAccountData {
    static constexpr std::string_view AvatarIdKey = "AvatarId";
    static constexpr std::string_view SelectedCharacterIdKey = "SelectedCharacterId";
    static constexpr std::string_view CharacterGearEquipmentKey = "CharacterGearEquipment";
    static constexpr std::string_view CharacterSkinEquipmentKey = "CharacterSkinEquipment";
    static constexpr std::string_view CharacterPoseEquipmentKey = "CharacterPoseEquipment";

    /// Character id to (slot index, or 0 for the skin, or pose type) to content id.
    template <class Slot>
    using Loadouts = engine::OrderedMap<std::string, engine::OrderedMap<Slot, std::string>>;

    TextMap Public;
    TextMap Private;

    std::optional<std::string> AvatarId() const { return Read(AvatarIdKey); }
    void SetAvatarId(std::string_view avatarId) { Public[std::string(AvatarIdKey)] = avatarId; }
    std::optional<std::string> SelectedCharacterId() const { return Read(SelectedCharacterIdKey); }
    void SetSelectedCharacterId(std::string_view id) { Public[std::string(SelectedCharacterIdKey)] = id; }

    void SetCharacterGear(std::string_view characterId, int slotIndex, std::string_view gearId);
    void RemoveCharacterGear(std::string_view characterId, int slotIndex);
    void SetCharacterSkin(std::string_view characterId, std::string_view skinId);
    void SetCharacterPose(std::string_view characterId, EntityPoseType poseType, std::string_view poseId);

    Loadouts<int> GetAllCharacterGearEquipments() const;
    Loadouts<int> GetAllCharacterSkinEquipments() const;
    Loadouts<EntityPoseType> GetAllCharacterPoseEquipments() const;

    void Clear() {
        Public.clear();
        Private.clear();
    }

private:
    std::optional<std::string> Read(std::string_view key) const;
};

/// A player's data in a party lobby.
struct PlayerData {
    TextMap Asset;
    TextMap Config;
};

}  // namespace kestrelfall
