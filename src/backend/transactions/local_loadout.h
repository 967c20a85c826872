#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "content/playerdata/item_entry.h"
#include "content/resources/entity_model_definition.h"

// The skin and pose edits that a server transaction makes once the backend agreed, and that its offline twin makes
// alone.
namespace kestrelfall::LocalLoadout {

/// Leaves exactly the new skin in the character's slot, and tells whoever shows the character.
void EquipSkin(std::string_view characterId, const std::string& equipmentId);
/// Replaces the pose of the same pose type only.
void EquipPose(std::string_view characterId, const std::string& equipmentId);
EntityPoseType PoseTypeOf(std::string_view equipmentId);

}  // namespace kestrelfall::LocalLoadout
