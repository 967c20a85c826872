/*
 * Collects the position, colour, range and intensity of the chosen lights every frame and
 * publishes them as global shader values. The four lists are members that are cleared and
 * refilled, which lets them reuse their memory from frame to frame. An empty selection sends
 * nothing, so what was published before stays until Reset sets the count to 0.
 */
#include "entities/presentation/custom_character_shader_lighting_controller.h"

#include "engine/core/registry.h"
#include "engine/graphics/lighting.h"
#include "engine/graphics/material.h"
#include "engine/scene/node.h"

namespace kestrelfall {

namespace globals = engine::shader_globals;

ENGINE_TYPE(CustomCharacterShaderLightingController, engine::Component) {
    type.Field("lights", &CustomCharacterShaderLightingController::lights);
    type.Method("Reset", &CustomCharacterShaderLightingController::Reset);
}

void CustomCharacterShaderLightingController::OnFrame() {
    if (lights.empty()) return;
    ClearLists();
    for (const auto& light : lights) {
        // Unset lights are skipped in all four lists together, so one index means the same light
        // in each. Three entries with one unset give a count of 2.
        if (!light) continue;
        _lightPosList.emplace_back(light->node().position(), 0.0f);
        _lightColorList.emplace_back(light->color.r, light->color.g, light->color.b, light->color.a);
        _lightRangeList.push_back(light->range);
        _lightIntensityList.push_back(light->intensity);
    }
    // Despite its name, this value carries the number of lights and not an array.
    globals::SetFloat(Field_CustomPointLitArray, static_cast<float>(_lightPosList.size()));
    globals::SetVectors(Field_CustomPointLitPosList, _lightPosList);
    globals::SetVectors(Field_CustomPointLitColorList, _lightColorList);
    globals::SetFloats(Field_CustomPointLitRangeList, _lightRangeList);
    globals::SetFloats(Field_CustomPointLitIntensityList, _lightIntensityList);
}

void CustomCharacterShaderLightingController::Reset() {
    ClearLists();
    // Only the count is sent; the published arrays keep their old contents.
    globals::SetFloat(Field_CustomPointLitArray, 0.0f);
}

void CustomCharacterShaderLightingController::ClearLists() {
    _lightPosList.clear();
    _lightColorList.clear();
    _lightRangeList.clear();
    _lightIntensityList.clear();
}

}  // namespace kestrelfall
