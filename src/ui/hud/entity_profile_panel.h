#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "engine/scene/component.h"

namespace engine {
class Image;
class Text;
}  // namespace engine

namespace kestrelfall {

class AssetList;
class GameEntity;

/// Who an entity was at one moment; it outlives the entity.
struct EntityProfileData {
    std::string displayName;
    std::string definitionId;  ///< Names the portrait.
    int teamId = 0;

    /// None without a definition.
    static std::optional<EntityProfileData> Of(const GameEntity& entity);
};

/// A name and a portrait, either of which may be absent.
class EntityProfilePanel : public engine::Component {
public:
    engine::Ref<engine::Text> textEntityName;
    engine::Ref<engine::Image> imageEntityProfile;

    void Initialize(const EntityProfileData& profile) { Initialize(profile.displayName, profile.definitionId); }
    void Initialize(std::string_view entityName, std::string_view entityDefinitionId);
};

/// Holds a profile panel in the colours of the entity's side.
class EntityProfilePanelInitializer : public engine::Component {
public:
    engine::Ref<AssetList> profilePanelPrefabs;  ///< Neutral, own team, opponent.

    void Initialize(const EntityProfileData& profile);

private:
    engine::Ref<EntityProfilePanel> _profilePanel;
};

}  // namespace kestrelfall
