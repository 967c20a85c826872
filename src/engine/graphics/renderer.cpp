/*
 * Keeps a renderer's material list and has the display draw the renderer while it is enabled.
 * Shared materials stay shared until `materials()` swaps in copies that `_instances` owns;
 * `MaterialAt` reads either kind.
 */
#include "engine/graphics/renderer.h"

#include <algorithm>

#include "engine/core/registry.h"
#include "engine/graphics/render_list.h"

namespace engine {

ENGINE_TYPE(Renderer, Component) {
    type.Field("material", &Renderer::_singleMaterial,
               [](Renderer& renderer, Ref<Material> material) { renderer.setSharedMaterials({material}); });
    type.Field("materials", &Renderer::_materials, &Renderer::setSharedMaterials);
    type.Field("sortOrder", &Renderer::sortOrder);
    type.AfterRead([](Renderer& renderer) {
        // A single material replaces the whole list. The exchange leaves the field null, so that a
        // later read cannot bring it back.
        if (renderer._singleMaterial) renderer._materials = {std::exchange(renderer._singleMaterial, nullptr)};
    });
}

void Renderer::setSharedMaterials(std::vector<Ref<Material>> materials) {
    _materials = std::move(materials);
    OnMaterialsChanged();
}

const std::vector<Ref<Material>>& Renderer::materials() {
    if (_materials.empty()) _materials.emplace_back();
    for (Ref<Material>& slot : _materials) {
        // A slot that already holds one of its own copies is kept, so repeated calls copy nothing
        // and changes last.
        if (std::ranges::find(_instances, slot.get(), &std::unique_ptr<Material>::get) != _instances.end()) continue;
        slot = *_instances.emplace_back(std::make_unique<Material>(slot ? *slot : Material::standard()));
        OnMaterialsChanged();
    }
    return _materials;
}

const Material& Renderer::MaterialAt(std::size_t slot) const {
    // With two materials, slot 5 takes index 1; an empty list or a null slot gives the standard
    // one.
    const Material* material = _materials.empty() ? nullptr : _materials[std::min(slot, _materials.size() - 1)].get();
    return material ? *material : Material::standard();
}

bool Renderer::isVisible() const { return isActiveAndEnabled() && _lastPicture == RenderList::Get().picture(); }

void Renderer::OnEnable() { RenderList::Get().Add(*this); }
void Renderer::OnDisable() { RenderList::Get().Remove(*this); }

}  // namespace engine
