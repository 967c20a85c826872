/*
 * Changes material properties over a list of renderers: one component pulses a colour's alpha with
 * tweens, the other writes 0 or 1 to named float properties. Both inherit the list from
 * RendererSelection and walk it through ForEachMaterial at the time of the call, so a renderer
 * added later is untouched until the next call. Materials that lack the property keep their
 * values.
 */
#include "entities/presentation/material_effects.h"

#include "engine/core/registry.h"
#include "engine/graphics/renderer.h"
#include "engine/scene/node.h"

namespace kestrelfall {

using engine::Color;
using engine::Material;

namespace {

// RendererSelection is a plain base and not a component, so each component that inherits from it
// registers the selection's members through this.
template <class T>
void DescribeSelection(engine::TypeBuilder<T>& type) {
    type.Field("target", &T::target);
    type.Field("renderers", &T::renderers);
    type.Method("AssignRenderers", &T::AssignRenderers);
    type.Method("ClearRenderers", &T::ClearRenderers);
    type.Method("SetRenderer", &T::SetRenderer);
}

/// Each renderer's own materials, so that others that share their look stay as they are.
template <class Visit>
void ForEachMaterial(const RendererSelection& selection, Visit visit) {
    for (const auto& renderer : selection.renderers) {
        if (!renderer) continue;
        for (const auto& material : renderer->materials()) visit(*material);
    }
}

}  // namespace

void RendererSelection::AssignRenderers() {
    if (!target) return;
    const auto found = target->GetAllInChildren<engine::Renderer>(engine::Search::IncludeInactive);
    // Replaces the old list, also with an empty one when nothing is found.
    renderers.assign(found.begin(), found.end());
}

void RendererSelection::SetRenderer(engine::Renderer* renderer) {
    if (renderer) renderers = {renderer};
}

ENGINE_TYPE(ObjectFlasher, engine::Component) {
    type.Field("duration", &ObjectFlasher::duration);
    type.Field("loops", &ObjectFlasher::loops);
    // Flash is overloaded, so a plain member pointer would be ambiguous. The lambdas pick one
    // overload each and give them separate names.
    type.Method("Flash", [](ObjectFlasher& flasher) { flasher.Flash(); });
    type.Method("FlashFor", [](ObjectFlasher& flasher, float seconds) { flasher.Flash(seconds); });
    type.Method("CancelAndReset", &ObjectFlasher::CancelAndReset);
}

ENGINE_TYPE(RendererFlasher, ObjectFlasher) {
    DescribeSelection(type);
    type.Field("targetFlashColorAlpha", &RendererFlasher::targetFlashColorAlpha);
    type.Field("flashColorPropertyName", &RendererFlasher::flashColorPropertyName);
}

void RendererFlasher::Flash(float seconds) {
    // Leaves before the old sequence is touched, so with an emptied list a running flash plays on.
    if (renderers.empty()) return;
    _sequence.Rewind();  // Its materials may have been swapped out since, and must not come back half lit.
    _sequence.Kill();
    _sequence = engine::tweens::Sequence(*this);
    ForEachMaterial(*this, [&](Material& material) {
        // Comes before the property check, so tweens on a material without the flash colour end
        // too.
        engine::tweens::KillAll(material);
        if (!material.HasProperty(flashColorPropertyName)) return;
        // Keeps the material's red, green and blue but takes alpha as 0, whatever an interrupted
        // tween left there.
        const Color unlit = material.GetColor(flashColorPropertyName).WithAlpha(0.0f);
        // Holds `this` and the material by reference, so both must outlive the tween. The property
        // name is read at each step, not fixed when the flash starts.
        const auto set = [this, &material](Color color) { material.SetColor(flashColorPropertyName, color); };
        set(unlit);
        // The getter returns the fixed unlit colour instead of reading the material, so the start
        // does not depend on its current state.
        const engine::Tween flash = engine::tweens::To(
            material, [unlit] { return unlit; }, set, unlit.WithAlpha(targetFlashColorAlpha), seconds);
        // Everything is inserted at 0, so the materials flash together. With 0.12 seconds and two
        // loops the whole takes 0.24 seconds. A loop count below 1 is raised to 1.
        _sequence.Insert(0.0f, flash.SetEase(engine::Ease::Flash).SetLoops(std::max(loops, 1), engine::LoopType::Yoyo));
    });
}

ENGINE_TYPE(RendererMaterialPropertyToggle::MaterialPropertyInfo) {
    type.Field("propertyName", &RendererMaterialPropertyToggle::MaterialPropertyInfo::propertyName);
    type.Field("inverse", &RendererMaterialPropertyToggle::MaterialPropertyInfo::inverse);
}

ENGINE_TYPE(RendererMaterialPropertyToggle, engine::Component) {
    using Self = RendererMaterialPropertyToggle;
    DescribeSelection(type);
    type.Field("propertyInfoList", &Self::propertyInfoList);
    // Registered with its setter, so that a value written this way reaches the materials as well
    // as the flag.
    type.Field("_isOn", &Self::_isOn, &Self::setIsOn);
    type.Method("ToggleMaterialValue", &Self::ToggleMaterialValue);
}

void RendererMaterialPropertyToggle::ToggleMaterialValue(bool isOn) {
    ForEachMaterial(*this, [&](Material& material) {
        for (const auto& [propertyName, inverse] : propertyInfoList) {
            // The comparison flips the value for inverse entries: on gives 1 for a normal entry
            // and 0 for an inverse one, and off gives 0 and 1.
            if (material.HasProperty(propertyName)) material.SetFloat(propertyName, isOn != inverse ? 1.0f : 0.0f);
        }
    });
}

}  // namespace kestrelfall
