#pragma once

#include "engine/scene/component.h"

namespace kestrelfall {

class EntityStatsModificationController;
struct EntityStatsModificationInfo;
class EquipmentDefinition;
class GameEntity;

/// One equipped item in a match. This base only records it.
class EquipmentObject : public engine::Component {
public:
    int level = 0;
    engine::Ref<GameEntity> entity;  ///< The wearer.
    engine::Ref<EquipmentDefinition> baseDefinition;

    /// `Initialize`, then `OnInitialized`.
    void StartInitialize(int itemLevel, GameEntity* wearer, EquipmentDefinition* definition);

    virtual void Initialize(int itemLevel, GameEntity* wearer, EquipmentDefinition* definition);
    virtual void OnInitialized() {}
    virtual void OnEquip() {}
    virtual void OnUnequip() {}
};

/// Applies the stat modifiers of its item's level while it is equipped.
class EquipmentObject_StatsModification : public EquipmentObject {
public:
    engine::Ref<EntityStatsModificationController> statsModificationController;
    /// The bundle of its level, from the item's cached definition; null for an item without a table.
    const EntityStatsModificationInfo* selectedStatsModificationInfo = nullptr;

    /// An item without a table of modifiers selects none.
    void Initialize(int itemLevel, GameEntity* wearer, EquipmentDefinition* definition) override;
    void OnEquip() override;
    void OnUnequip() override;
};

}  // namespace kestrelfall
