/*
 * Keeps lists of the enabled lightings and lights, and works out from them which preset and fog
 * range are in force. Components enter their list in `OnEnable` and leave it in `OnDisable`, so
 * the raw pointers there own nothing and depend on that pairing.
 */
#include "engine/graphics/lighting.h"

#include "engine/core/global.h"
#include "engine/core/registry.h"
#include "engine/scene/node.h"

namespace engine {
namespace {

// In the order of enabling. When the last one is disabled, the one enabled before it takes over
// again.
Global<std::vector<SceneLighting*>> lightings;
Global<std::vector<Light*>> lights;
Global<LightingPreset> defaultPreset;

}  // namespace

ENGINE_TYPE(LightingPreset, Asset) {
    type.Field("sunAngles", &LightingPreset::sunAngles);
    type.Field("sunColor", &LightingPreset::sunColor);
    type.Field("ambientColor", &LightingPreset::ambientColor);
    type.Field("bounceColor", &LightingPreset::bounceColor);
    type.Field("rimColor", &LightingPreset::rimColor);
    type.Field("skyColor", &LightingPreset::skyColor);
    type.Field("fogRange", &LightingPreset::fogRange);
    type.Field("pointLightIntensity", &LightingPreset::pointLightIntensity);
}

ENGINE_TYPE(SceneLighting, Component) {
    type.Field("scenarios", &SceneLighting::scenarios);
    type.Field("scenarioNodes", &SceneLighting::scenarioNodes);
    type.Field("currentScenario", &SceneLighting::currentScenario);
    type.Field("shadowArea", &SceneLighting::shadowArea);
    type.Method("LoadScenario", &SceneLighting::LoadScenario);
}

ENGINE_TYPE(Light, Component) {
    type.Field("color", &Light::color);
    type.Field("range", &Light::range);
    type.Field("intensity", &Light::intensity);
}

void SceneLighting::LoadScenario(int index) {
    if (index < 0 || index >= std::ssize(scenarios)) return;
    currentScenario = index;
    // The two lists may differ in length, and entries may be null. With index 1 and three nodes, 0
    // and 2 are switched off and 1 on.
    for (int scenario = 0; scenario < std::ssize(scenarioNodes); ++scenario) {
        if (scenarioNodes[scenario]) scenarioNodes[scenario]->SetActive(scenario == index);
    }
}

SceneLighting* SceneLighting::active() { return lightings->empty() ? nullptr : lightings->back(); }

const LightingPreset& SceneLighting::activePreset() {
    const SceneLighting* lighting = active();
    const int index = lighting ? lighting->currentScenario : -1;
    // `currentScenario` can also be set from data, past the check in `LoadScenario`, so the index
    // and the reference are checked again. Anything unusable falls back to the default preset.
    const bool isChosen = index >= 0 && index < std::ssize(lighting->scenarios) && lighting->scenarios[index];
    return isChosen ? *lighting->scenarios[index] : *defaultPreset;
}

Vec2 SceneLighting::activeFogRange() {
    const SceneLighting* lighting = active();
    // The offset of an enabled lighting counts even when the default preset stands in: (40, 140)
    // and (10, 20) give (50, 160).
    return activePreset().fogRange + (lighting ? lighting->fogOffset : Vec2());
}

void SceneLighting::OnEnable() { lightings->push_back(this); }
void SceneLighting::OnDisable() { std::erase(*lightings, this); }

// A view of the live list; enabling or disabling a light while walking through it can invalidate
// it.
std::span<Light* const> Light::all() { return *lights; }
void Light::OnEnable() { lights->push_back(this); }
void Light::OnDisable() { std::erase(*lights, this); }

}  // namespace engine
