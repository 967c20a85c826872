#pragma once

#include <string>
#include <vector>

#include "engine/animation/tween.h"
#include "engine/scene/component.h"

namespace engine {
class Renderer;
}

namespace kestrelfall {

/// The renderers whose materials an effect changes.
class RendererSelection {
public:
    engine::Ref<engine::Node> target;
    std::vector<engine::Ref<engine::Renderer>> renderers;

    /// All at and below `target`, inactive ones too. Does nothing without a target.
    void AssignRenderers();
    void ClearRenderers() { renderers.clear(); }
    /// That one alone. Ignores null.
    void SetRenderer(engine::Renderer* renderer);
};

class ObjectFlasher : public engine::Component {
public:
    float duration = 0.12f;  ///< Seconds for one way.
    int loops = 2;           ///< Ways, there and back in turn.

    void Flash() { Flash(duration); }
    virtual void Flash(float seconds) = 0;
    virtual void CancelAndReset() = 0;
};

/// Flashes a colour of its renderers' materials, to show a hit. A new flash replaces the one that is running.
class RendererFlasher : public ObjectFlasher, public RendererSelection {
public:
    float targetFlashColorAlpha = 1.0f;
    std::string flashColorPropertyName = "_FlashColor";

    using ObjectFlasher::Flash;
    void Flash(float seconds) override;
    void CancelAndReset() override { _sequence.Complete(); }

private:
    engine::Tween _sequence;
};

/// Switches numbers of its renderers' materials between 0 and 1.
class RendererMaterialPropertyToggle : public engine::Component, public RendererSelection {
public:
    struct MaterialPropertyInfo {
        std::string propertyName;
        bool inverse = false;  ///< 1 while off.
    };

    std::vector<MaterialPropertyInfo> propertyInfoList;

    bool isOn() const { return _isOn; }
    void setIsOn(bool isOn) { ToggleMaterialValue(_isOn = isOn); }
    /// Only the materials; `isOn` stays.
    void ToggleMaterialValue(bool isOn);

private:
    ENGINE_FRIEND(RendererMaterialPropertyToggle);
    bool _isOn = false;
};

}  // namespace kestrelfall
