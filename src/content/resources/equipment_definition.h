#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "content/playerdata/currency.h"
#include "content/playerdata/item_entry.h"
#include "content/resources/entity_model_definition.h"
#include "content/resources/item_definition.h"
#include "content/stats/entity_stat_modifier.h"

namespace kestrelfall {

enum class EquipmentType { Gear, Skin, Pose };
ENGINE_ENUM(EquipmentType, Gear, Skin, Pose)

/// Whether one character equips it, or the player.
enum class EquipmentTarget { Entity, Shared };
ENGINE_ENUM(EquipmentTarget, Entity, Shared)

/// A character has one gear slot of each.
enum class GearCategory { Square, Hexagon, Triangle, Circle };
ENGINE_ENUM(GearCategory, Square, Hexagon, Triangle, Circle)

/// The price of one level.
struct EquipmentUpgradeInfo {
    std::optional<CurrencyEntry> cost;  ///< None costs no currency.
    std::vector<ItemRequirementEntry> requiredItems;
};

class EquipmentDefinition : public ItemDefinition {
public:
    EquipmentType equipmentType = EquipmentType::Gear;
    EquipmentTarget equipmentTarget = EquipmentTarget::Entity;
    bool canEquipMultiple = false;
    bool hasLevel = true;
    std::vector<std::string> compatibleEntityIds;        ///< Empty for all.
    std::vector<EquipmentUpgradeInfo> upgradeInfoTable;  ///< The first step leads from level 1 to level 2.

    int maxLevel() const { return static_cast<int>(upgradeInfoTable.size()) + 1; }
    /// The step up from that level, or null.
    const EquipmentUpgradeInfo* GetUpgradeInfo(int level) const;
    void SetUpgradeInfoTable(std::vector<EquipmentUpgradeInfo> table) { upgradeInfoTable = std::move(table); }
    bool IsCompatibleWithEntity(std::string_view entityId) const;
    virtual bool IsEquippedByDefault() const { return false; }
};

/// Equipment that belongs to one character, and is locked as long as that is.
class CharacterEquipmentDefinition : public EquipmentDefinition {
public:
    std::string characterId;

    bool isLocked() const override;
};

class EquipmentDefinition_Skin : public CharacterEquipmentDefinition {
public:
    std::string relativeModelPrefabDirectory;  ///< Below "GameEntity/Models".
    engine::OrderedMap<EntityModelType, std::string> modelPrefabLookup;

    engine::Node* LoadModelPrefab(EntityModelType modelType) const;
    bool IsEquippedByDefault() const override;
};

class EquipmentDefinition_Pose : public CharacterEquipmentDefinition {
public:
    EntityPoseType poseType = EntityPoseType::Undefined;
    std::string animatorStateName;
    std::string relativeAnimationDataPath;  ///< Below "GameEntity/Models".

    EntityPoseAnimationData* LoadAnimationData() const;
    bool IsEquippedByDefault() const override;
};

class GearDefinition : public EquipmentDefinition {
public:
    GearCategory gearCategory = GearCategory::Square;
};

/// Equipment that changes its wearer's stats.
class IEquipment_StatsModification {
public:
    std::vector<EntityStatsModificationInfo> statsModificationInfoTable;  ///< One per level, from level 1.

    virtual ~IEquipment_StatsModification() = default;

    /// Of the nearest level that the table has; null when it is empty.
    const EntityStatsModificationInfo* GetStatsModificationInfo(int level) const;
};

class EquipmentDefinition_StatsModification : public EquipmentDefinition, public IEquipment_StatsModification {};

class GearDefinition_StatsModification : public GearDefinition, public IEquipment_StatsModification {};

}  // namespace kestrelfall
