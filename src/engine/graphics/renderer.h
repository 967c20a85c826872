#pragma once

#include <memory>
#include <span>
#include <vector>

#include "engine/core/event.h"
#include "engine/graphics/geometry.h"
#include "engine/graphics/material.h"
#include "engine/scene/component.h"

namespace engine {

class DrawQueue;

/// A component that cameras draw while it is enabled.
class Renderer : public Component {
public:
    /// Raised after the first picture that shows it; never without a display.
    Event<> BecameVisibleEvent;

    int sortOrder = 0;  ///< Among blended things, higher draws later whatever the distance.

    /// The materials as they are, which other renderers may share. In data: "material", or "materials" for several.
    const std::vector<Ref<Material>>& sharedMaterials() const { return _materials; }
    void setSharedMaterials(std::vector<Ref<Material>> materials);

    /// Materials of its own to change, copied from the shared ones on first use; there is always at least one. They
    /// live as long as the renderer, so they can be put aside and set again.
    const std::vector<Ref<Material>>& materials();
    Material& material() { return *materials().front(); }

    /// Some camera's last picture showed it. Always false without a display.
    bool isVisible() const;

    /// In the world.
    virtual BoundingBox bounds() const = 0;
    virtual void Draw(DrawQueue& queue) const = 0;

    void OnEnable() override;
    void OnDisable() override;

protected:
    /// Slots past the end of the list use its last material.
    const Material& MaterialAt(std::size_t slot) const;
    virtual void OnMaterialsChanged() {}

private:
    ENGINE_FRIEND(Renderer);
    friend class MeshRenderer;
    friend class RenderList;

    std::vector<Ref<Material>> _materials;
    Ref<Material> _singleMaterial;  ///< Only while data is being read.
    std::vector<std::unique_ptr<Material>> _instances;
    int _listSlot = -1;
    int _lastPicture = -1;  ///< The last one that showed it.
};

}  // namespace engine
