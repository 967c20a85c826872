#pragma once

#include <string_view>
#include <vector>

#include "engine/core/bound_event.h"
#include "engine/core/maths.h"
#include "engine/scene/component.h"

namespace engine {
class Image;
class Sprite;
class Text;
}  // namespace engine

namespace kestrelfall {

class CaptureZone;
class EnergyMeterController;

/// A zone's badge, on the scoreboard and on the minimap: who holds it, and how far somebody has come in taking it.
class CaptureZoneIndicator : public engine::Component {
public:
    struct Style {
        engine::Ref<engine::Sprite> iconBaseSprite;
        engine::Color progressMeterColor;
        engine::Color progressGlowColor;
    };

    std::vector<Style> styles;  ///< Neutral, own team, opponent.
    // Each of these may be absent.
    engine::Ref<engine::Text> textLabel;
    engine::Ref<engine::Image> iconBase;
    engine::Ref<engine::Node> progressPanel;  ///< Active while a capture is under way.
    engine::Ref<EnergyMeterController> progressMeter;
    engine::Ref<engine::Image> imageProgressMeter;
    engine::Ref<engine::Image> imageProgressGlow;
    engine::BoundEvent<int> relativeControlTeamChangedEvent;

    /// It keeps the template's look until the zone next changes.
    void Initialize(CaptureZone& captureZone);
    CaptureZone* captureZone() const;

    void SetDisplayLabel(std::string_view label);
    /// An index without a style changes nothing.
    void ChangeBaseStyle(int styleIndex);
    void ChangeProgressPanelStyle(int styleIndex);
    void UpdateControlTeamStyle();
    void UpdateDominantTeamStyle();

private:
    const Style* StyleAt(int index) const;
    void ShowProgress();
    void HideProgress();

    engine::Ref<CaptureZone> _captureZone;
};

}  // namespace kestrelfall
