/*
 * Records which item an entity wears and, for items with stat modifiers, applies and removes them.
 * StartInitialize has to run before OnEquip, because it selects the modifiers that OnEquip
 * applies. OnUnequip is the counterpart that takes them off again.
 */
#include "entities/presentation/equipment_object.h"

#include "content/resources/equipment_definition.h"
#include "engine/core/registry.h"
#include "entities/core/entity_stats_modification_controller.h"
#include "entities/core/game_entity.h"

namespace kestrelfall {

ENGINE_TYPE(EquipmentObject, engine::Component) {}

void EquipmentObject::StartInitialize(int itemLevel, GameEntity* wearer, EquipmentDefinition* definition) {
    // Virtual, so the whole initialization of a derived item is done before OnInitialized runs.
    Initialize(itemLevel, wearer, definition);
    OnInitialized();
}

void EquipmentObject::Initialize(int itemLevel, GameEntity* wearer, EquipmentDefinition* definition) {
    level = itemLevel;
    entity = wearer;
    baseDefinition = definition;
}

ENGINE_TYPE(EquipmentObject_StatsModification, EquipmentObject) {
    type.Field("statsModificationController", &EquipmentObject_StatsModification::statsModificationController);
}

void EquipmentObject_StatsModification::Initialize(int itemLevel, GameEntity* wearer, EquipmentDefinition* definition) {
    EquipmentObject::Initialize(itemLevel, wearer, definition);
    // The table is an interface that a definition may or may not implement, hence the cast at run
    // time. A null definition also gives null here.
    const auto* table = dynamic_cast<const IEquipment_StatsModification*>(definition);
    selectedStatsModificationInfo = table ? table->GetStatsModificationInfo(itemLevel) : nullptr;
    if (!statsModificationController) return;

    // The controller needs its entity and its modifiers in place before OnEquip calls Apply. An
    // item that selected none gets an empty bundle, which replaces whatever the controller held.
    statsModificationController->entity = wearer;
    // A copy, because a modifier remembers who applied it, and others may wear the same item.
    statsModificationController->statsModificationInfo =
        selectedStatsModificationInfo ? selectedStatsModificationInfo->Clone() : EntityStatsModificationInfo{};
}

void EquipmentObject_StatsModification::OnEquip() {
    if (statsModificationController) statsModificationController->Apply();
}

void EquipmentObject_StatsModification::OnUnequip() {
    if (statsModificationController) statsModificationController->Remove();
}

}  // namespace kestrelfall
