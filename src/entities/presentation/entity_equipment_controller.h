#pragma once

#include <string_view>
#include <vector>

#include "content/playerdata/item_entry.h"
#include "entities/presentation/equipment_object.h"

namespace kestrelfall {

/// Turns the gear, skin and pose that an entity brings into a match into objects below it.
class EntityEquipmentController : public engine::Component {
public:
    engine::Ref<engine::Node> equipmentContainer;  ///< Its own node by default.
    engine::Ref<GameEntity> owner;

    /// In the order in which they were equipped.
    const std::vector<engine::Ref<EquipmentObject>>& equipmentObjects() const { return _equipmentObjects; }

    /// What was equipped before stays.
    void Initialize(GameEntity& entity, const EquipmentList& equipments);
    void Equip(const EquipmentList& equipments);
    void Equip(const EquipmentEntry& entry);
    /// Every copy of that item.
    void Unequip(std::string_view equipmentId);
    void Unequip(EquipmentObject* equipmentObject);

    /// Of the first equipped item of that kind, or null.
    template <class T>
    T* GetEquipmentDefinition() const {
        for (const auto& object : _equipmentObjects) {
            if (T* definition = object ? object->baseDefinition.template As<T>() : nullptr) return definition;
        }
        return nullptr;
    }

    /// A copy of the item's template, or a plain object if it has none. Null for a template that is no equipment.
    static EquipmentObject* CreateEquipmentObject(const EquipmentDefinition* equipmentDefinition);
    /// Only the component; its node stays.
    static void DestroyEquipmentObject(EquipmentObject* equipmentObject);

private:
    std::vector<engine::Ref<EquipmentObject>> _equipmentObjects;
};

}  // namespace kestrelfall
