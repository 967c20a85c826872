/*
 * Swaps a renderer's shared materials for a chosen set and later puts the saved ones back, either
 * on one renderer or across an entity's whole model. The binder remembers the last request and its
 * index. Each time it is handed a model, it collects that model's renderers anew and replays the
 * request on them, so a request may come before the model does. The saved materials live in each
 * InvisibilityRenderer, not in the binder.
 */
#include "entities/presentation/invisibility_renderer.h"

#include "engine/graphics/renderer.h"
#include "engine/scene/node.h"
#include "entities/presentation/entity_model_binder.h"

namespace kestrelfall {

ENGINE_TYPE(InvisibilityRenderer::MaterialSet) {
    type.Field("materials", &InvisibilityRenderer::MaterialSet::materials);
}

ENGINE_TYPE(InvisibilityRenderer, engine::Component) {
    type.Field("targetRenderer", &InvisibilityRenderer::targetRenderer);
    type.Field("invisibleMaterialsSets", &InvisibilityRenderer::invisibleMaterialsSets);
    type.Method("SetInvisible", &InvisibilityRenderer::SetInvisible);
    type.Method("SetVisible", &InvisibilityRenderer::SetVisible);
}

void InvisibilityRenderer::SetInvisible(int materialsSetIndex) {
    // Set before the checks, so isInvisible() turns true even where no material changes, as with
    // index 2 when there are two sets.
    _isInvisible = true;
    if (!targetRenderer || materialsSetIndex < 0 || materialsSetIndex >= std::ssize(invisibleMaterialsSets)) return;
    // Saved on the first swap only. Going from set 0 straight to set 1 would otherwise store set 0
    // as the originals, and SetVisible would bring that back.
    if (!_originalMaterials) _originalMaterials = MaterialSet{targetRenderer->sharedMaterials()};
    targetRenderer->setSharedMaterials(invisibleMaterialsSets[materialsSetIndex].materials);
}

void InvisibilityRenderer::SetVisible() {
    _isInvisible = false;
    if (targetRenderer && _originalMaterials)
        targetRenderer->setSharedMaterials(std::move(_originalMaterials->materials));
    // Emptied so that the next SetInvisible saves the renderer's materials afresh, and a second
    // SetVisible in a row changes nothing.
    _originalMaterials.reset();
}

ENGINE_TYPE(EntityModelInvisibilityRendererBinder, engine::Component) {
    type.Field("entityModelBinder", &EntityModelInvisibilityRendererBinder::entityModelBinder);
    type.Method("SetInvisible", &EntityModelInvisibilityRendererBinder::SetInvisible);
    type.Method("SetVisible", &EntityModelInvisibilityRendererBinder::SetVisible);
}

void EntityModelInvisibilityRendererBinder::OnCreate() {
    // Without a binder the list of renderers stays empty, and requests are merely remembered.
    if (entityModelBinder) entityModelBinder->Follow(this, &EntityModelInvisibilityRendererBinder::OnEntityModelSet);
}

void EntityModelInvisibilityRendererBinder::OnEntityModelSet(EntityModel& model) {
    const auto renderers = model.node().GetAll<InvisibilityRenderer>();
    _invisibilityRenderers.assign(renderers.begin(), renderers.end());
    // An empty optional equals neither true nor false, so before the first request neither branch
    // runs. A negative remembered index is raised to 0 here.
    if (_isInvisible == true) SetInvisible(std::max(_selectedInvisibleMaterialsSetIndex, 0));
    if (_isInvisible == false) SetVisible();
}

void EntityModelInvisibilityRendererBinder::SetInvisible(int materialsSetIndex) {
    _selectedInvisibleMaterialsSetIndex = materialsSetIndex;
    _isInvisible = true;
    for (const auto& renderer : _invisibilityRenderers) {
        if (renderer) renderer->SetInvisible(materialsSetIndex);
    }
}

void EntityModelInvisibilityRendererBinder::SetVisible() {
    _isInvisible = false;
    for (const auto& renderer : _invisibilityRenderers) {
        if (renderer) renderer->SetVisible();
    }
}

}  // namespace kestrelfall
