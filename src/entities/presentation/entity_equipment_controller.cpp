/*
 * Creates an object for each piece of equipment, hangs it below the entity and takes it away
 * again. Each entry goes from id to definition to object, which is then listed, parented,
 * initialized and told that it is equipped. Other code can look up definitions through the listed
 * objects. Duplicates are not merged: equipping one id twice gives two objects, and unequipping by
 * that id removes both.
 */
#include "entities/presentation/entity_equipment_controller.h"

#include "content/resources/inventory_resources.h"
#include "engine/core/log.h"
#include "engine/core/registry.h"
#include "entities/core/game_entity.h"
#include "framework/helpers/transform_helper.h"

namespace kestrelfall {

ENGINE_TYPE(EntityEquipmentController, engine::Component) {
    type.Field("equipmentContainer", &EntityEquipmentController::equipmentContainer);
}

void EntityEquipmentController::Initialize(GameEntity& entity, const EquipmentList& equipments) {
    owner = entity;
    Equip(equipments);
}

void EntityEquipmentController::Equip(const EquipmentList& equipments) {
    for (const auto& entry : equipments) {
        if (entry) Equip(*entry);
    }
}

void EntityEquipmentController::Equip(const EquipmentEntry& entry) {
    auto* definition = InventoryResources::LoadItemDefinition<EquipmentDefinition>(entry.id);
    // An entry that cannot be resolved is logged and dropped, and the rest of the list is still
    // equipped.
    if (!definition) return engine::log::Warning("Failed to get equipment definition of {}", entry.id);
    EquipmentObject* object = CreateEquipmentObject(definition);
    if (!object) return engine::log::Warning("Failed to create equipment object of {}", entry.id);

    _equipmentObjects.emplace_back(object);
    object->node().SetParent(equipmentContainer ? equipmentContainer.get() : &node());
    TransformExtensions::Reset(object->node());
    // Must precede OnEquip, since an item may apply there what it selected from its level and
    // definition here.
    object->StartInitialize(entry.level, owner.get(), definition);
    object->OnEquip();
}

void EntityEquipmentController::Unequip(std::string_view equipmentId) {
    // Walks a copy, because the inner call erases from the member list and would invalidate the
    // iterators of this loop.
    for (const auto& object : std::vector(_equipmentObjects)) {
        if (object && object->baseDefinition && object->baseDefinition->id == equipmentId) Unequip(object.get());
    }
}

void EntityEquipmentController::Unequip(EquipmentObject* equipmentObject) {
    if (!equipmentObject) return;
    // The item undoes its effects first, while it is still listed and its node still exists.
    equipmentObject->OnUnequip();
    std::erase(_equipmentObjects, equipmentObject);
    equipmentObject->node().Destroy();
}

EquipmentObject* EntityEquipmentController::CreateEquipmentObject(const EquipmentDefinition* equipmentDefinition) {
    if (!equipmentDefinition) return nullptr;
    const engine::Node* prefab = InventoryResources::LoadItemPrefab(equipmentDefinition->id);
    // An item without a template still gets a plain object, so that it is listed and its
    // definition can be found.
    if (!prefab) return &engine::Node::Create(equipmentDefinition->id).Add<EquipmentObject>();
    const EquipmentObject* original = prefab->Get<EquipmentObject>();
    return original ? &engine::Instantiate(*original) : nullptr;
}

void EntityEquipmentController::DestroyEquipmentObject(EquipmentObject* equipmentObject) {
    if (equipmentObject) equipmentObject->DestroyComponent();
}

}  // namespace kestrelfall
