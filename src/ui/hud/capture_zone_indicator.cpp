/*
 * Keeps a badge in step with one capture zone by listening to that zone's events. `Initialize`
 * stores the zone and subscribes; from then on a change of control swaps the base sprite, a change
 * of dominance recolours the meter and its glow, and the start and end of a capture switch the
 * progress panel on and off. The zone's relative team number is used directly as the index into
 * `styles`, so the order of that list matters.
 */
#include "ui/hud/capture_zone_indicator.h"

#include "engine/core/registry.h"
#include "engine/graphics/sprite.h"
#include "engine/scene/node.h"
#include "engine/widgets/image.h"
#include "engine/widgets/text.h"
#include "match/maps/capture_zone.h"
#include "ui/hud/meter_binding.h"

namespace kestrelfall {

ENGINE_TYPE(CaptureZoneIndicator::Style) {
    type.Field("iconBaseSprite", &CaptureZoneIndicator::Style::iconBaseSprite);
    type.Field("progressMeterColor", &CaptureZoneIndicator::Style::progressMeterColor);
    type.Field("progressGlowColor", &CaptureZoneIndicator::Style::progressGlowColor);
}

ENGINE_TYPE(CaptureZoneIndicator, engine::Component) {
    type.Field("styles", &CaptureZoneIndicator::styles);
    type.Field("textLabel", &CaptureZoneIndicator::textLabel);
    type.Field("iconBase", &CaptureZoneIndicator::iconBase);
    type.Field("progressPanel", &CaptureZoneIndicator::progressPanel);
    type.Field("progressMeter", &CaptureZoneIndicator::progressMeter);
    type.Field("imageProgressMeter", &CaptureZoneIndicator::imageProgressMeter);
    type.Field("imageProgressGlow", &CaptureZoneIndicator::imageProgressGlow);
    type.Field("relativeControlTeamChangedEvent", &CaptureZoneIndicator::relativeControlTeamChangedEvent);
}

void CaptureZoneIndicator::Initialize(CaptureZone& zone) {
    _captureZone = zone;
    zone.CaptureProgressStartedEvent.AddUnique(this, &CaptureZoneIndicator::ShowProgress);
    zone.CaptureProgressEndedEvent.AddUnique(this, &CaptureZoneIndicator::HideProgress);
    zone.ControlTeamChangedEvent.AddUnique(this, &CaptureZoneIndicator::UpdateControlTeamStyle);
    zone.DominantTeamChangedEvent.AddUnique(this, &CaptureZoneIndicator::UpdateDominantTeamStyle);
    // The maximum is a constant 1, so `captureProgress` counts as a fraction: 0.25 is a quarter of
    // the way.
    if (progressMeter) progressMeter->Initialize(MeterSource(zone, &CaptureZone::captureProgress), [] { return 1.0f; });
}

CaptureZone* CaptureZoneIndicator::captureZone() const { return _captureZone.get(); }

void CaptureZoneIndicator::SetDisplayLabel(std::string_view label) {
    if (textLabel) textLabel->setText(label);
}

// With three styles, 0 to 2 give a style, and -1 or 3 give null, on which the callers leave the
// look alone. The pointer leads into `styles` and holds only until that vector changes.
const CaptureZoneIndicator::Style* CaptureZoneIndicator::StyleAt(int index) const {
    return index >= 0 && index < std::ssize(styles) ? &styles[index] : nullptr;
}

void CaptureZoneIndicator::ChangeBaseStyle(int styleIndex) {
    const Style* style = StyleAt(styleIndex);
    if (style && iconBase) iconBase->sprite = style->iconBaseSprite;
}

void CaptureZoneIndicator::ChangeProgressPanelStyle(int styleIndex) {
    const Style* style = StyleAt(styleIndex);
    // The colours depend on the panel: without one, neither image is touched, even if both are
    // set.
    if (!style || !progressPanel) return;
    if (imageProgressMeter) imageProgressMeter->color = style->progressMeterColor;
    if (imageProgressGlow) imageProgressGlow->color = style->progressGlowColor;
}

// May be called before `Initialize`; without a zone it neither restyles nor raises the event.
void CaptureZoneIndicator::UpdateControlTeamStyle() {
    if (!_captureZone) return;
    const int team = _captureZone->GetRelativeControlTeam();
    ChangeBaseStyle(team);
    // Raised after the sprite has been swapped, and also when the team has no style or there is no
    // `iconBase`, so listeners hear of the change either way.
    relativeControlTeamChangedEvent.Raise(team);
}

void CaptureZoneIndicator::UpdateDominantTeamStyle() {
    if (_captureZone) ChangeProgressPanelStyle(_captureZone->GetRelativeDominantTeam());
}

void CaptureZoneIndicator::ShowProgress() {
    if (progressPanel) progressPanel->SetActive(true);
}

void CaptureZoneIndicator::HideProgress() {
    if (progressPanel) progressPanel->SetActive(false);
}

}  // namespace kestrelfall
