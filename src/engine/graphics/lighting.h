#pragma once

#include <span>
#include <vector>

#include "engine/core/maths.h"
#include "engine/scene/asset.h"
#include "engine/scene/component.h"

namespace engine {

/// The light of a time of day. The defaults are a bright morning.
class LightingPreset : public Asset {
public:
    Vec2 sunAngles{52.0f, 55.0f};             ///< Pitch and yaw of the way that the light travels.
    Color sunColor{0.46f, 0.38f, 0.20f};      ///< Added to the ambient light where the sun reaches.
    Color ambientColor{0.60f, 0.66f, 0.82f};  ///< From above: the colour of shadows.
    Color bounceColor{0.52f, 0.50f, 0.58f};   ///< From below.
    Color rimColor{0.30f, 0.28f, 0.22f};      ///< Added along the outlines of lit things.
    Color skyColor{0.56f, 0.78f, 0.90f};      ///< The background, and what the fog fades to.
    Vec2 fogRange{40.0f, 140.0f};             ///< The distances at which fog begins and is complete.
    float pointLightIntensity = 1.0f;         ///< Multiplies every `Light`; 0 puts the lamps out by day.

    Vec3 sunDirection() const { return FromEuler(sunAngles.x, sunAngles.y, 0.0f) * kForward; }
};

/// A scene's lighting scenarios, of which one is in force. Of several of these the one enabled last counts; without
/// any, the default preset does.
class SceneLighting : public Component {
public:
    static constexpr Vec2 kUsualShadowArea{76.0f, 56.0f};

    std::vector<Ref<LightingPreset>> scenarios;
    std::vector<Ref<Node>> scenarioNodes;  ///< By scenario: a branch that is active only then, such as fireflies.
    int currentScenario = 0;
    Vec2 shadowArea = kUsualShadowArea;  ///< The ground round the node on which shadows fall; smaller is sharper.
    /// Added to the fog range of whichever scenario is in force, for a view from farther off than the scenarios were
    /// made for. It belongs to the running scene and is never saved; the presets stay as they were loaded.
    Vec2 fogOffset;

    /// Does nothing for an index outside the list.
    void LoadScenario(int index);

    /// Null if none is enabled.
    static SceneLighting* active();
    static const LightingPreset& activePreset();
    /// The distances at which the fog begins and is complete, as drawn: the active preset's, and the offset.
    static Vec2 activeFogRange();

    void OnEnable() override;
    void OnDisable() override;
};

/// A point light without shadows. The few nearest to the middle of a picture light it.
class Light : public Component {
public:
    Color color;
    float range = 6.0f;
    float intensity = 1.0f;

    static std::span<Light* const> all();

    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace engine
