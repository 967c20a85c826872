/*
 * Creates an indicator from a prefab on the first frame, as a child of this node, and ties it to
 * one ability. The binder's own anchor and offset replace those of the prefab, and the circle and
 * line kinds then replace its size through OnIndicatorInitialized.
 */
#include "ui/hud/aiming/aiming_indicator_binder.h"

#include "engine/scene/node.h"
#include "entities/abilities/ability_action.h"

namespace kestrelfall {

ENGINE_TYPE(AimingIndicatorBinder, engine::Component) {
    type.Field("indicatorPrefab", &AimingIndicatorBinder::indicatorPrefab);
    type.Field("abilityAction", &AimingIndicatorBinder::abilityAction);
    type.Field("positionAnchor", &AimingIndicatorBinder::positionAnchor);
    type.Field("relativePositionOffset", &AimingIndicatorBinder::relativePositionOffset);
}

void AimingIndicatorBinder::OnFirstFrame() {
    if (!indicatorPrefab || !abilityAction) return;
    AimingIndicator& indicator = engine::Instantiate(*indicatorPrefab, &node());
    _aimingIndicator = indicator;
    // Initialize sizes a circle or line with the prefab's values, so the hook has to come after it
    // for the binder's size to last. The hook also reads _aimingIndicator, which must be set by
    // then.
    indicator.Initialize(*abilityAction);
    indicator.positionAnchor = positionAnchor;
    indicator.relativePositionOffset = relativePositionOffset;
    OnIndicatorInitialized();
}

ENGINE_TYPE(AimingIndicatorBinder_Circle, AimingIndicatorBinder) {
    type.Field("radius", &AimingIndicatorBinder_Circle::radius);
}

// An indicator of another kind fails the cast and keeps its own size.
void AimingIndicatorBinder_Circle::OnIndicatorInitialized() {
    if (auto* circle = _aimingIndicator.As<AimingIndicator_Circle>()) circle->UpdateCircleTransform(radius);
}

ENGINE_TYPE(AimingIndicatorBinder_Line, AimingIndicatorBinder) {
    type.Field("width", &AimingIndicatorBinder_Line::width);
    type.Field("length", &AimingIndicatorBinder_Line::length);
}

void AimingIndicatorBinder_Line::OnIndicatorInitialized() {
    if (auto* line = _aimingIndicator.As<AimingIndicator_Line>()) line->UpdateLineTransform(width, length);
}

}  // namespace kestrelfall
