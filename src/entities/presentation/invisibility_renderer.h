#pragma once

#include <optional>
#include <vector>

#include "engine/scene/component.h"

namespace engine {
class Material;
class Renderer;
}  // namespace engine

namespace kestrelfall {

class EntityModel;
class EntityModelBinder;

/// On a model's root: swaps a renderer's materials for one of several invisible looks, and back.
class InvisibilityRenderer : public engine::Component {
public:
    struct MaterialSet {
        std::vector<engine::Ref<engine::Material>> materials;
    };

    engine::Ref<engine::Renderer> targetRenderer;
    std::vector<MaterialSet> invisibleMaterialsSets;

    bool isInvisible() const { return _isInvisible; }
    /// An index that it has no set for leaves the materials alone.
    void SetInvisible(int materialsSetIndex);
    void SetVisible();

private:
    std::optional<MaterialSet> _originalMaterials;  ///< Only while an invisible set is on.
    bool _isInvisible = false;
};

/// Carries invisibility to the entity's model, and to any model that replaces it.
class EntityModelInvisibilityRendererBinder : public engine::Component {
public:
    engine::Ref<EntityModelBinder> entityModelBinder;

    void SetInvisible(int materialsSetIndex);
    void SetVisible();

    void OnCreate() override;

private:
    void OnEntityModelSet(EntityModel& model);

    std::vector<engine::Ref<InvisibilityRenderer>> _invisibilityRenderers;
    std::optional<bool> _isInvisible;  ///< Until it is first told, it leaves models as they come.
    int _selectedInvisibleMaterialsSetIndex = 0;
};

}  // namespace kestrelfall
