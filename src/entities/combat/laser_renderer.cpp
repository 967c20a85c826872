/*
 * Lays the parts of a beam between two world points that the laser hands over after each cast. The
 * line and the glow share one conversion of those points, while the nodes are placed in world
 * space.
 */
#include "entities/combat/laser_renderer.h"

#include "engine/core/random.h"
#include "engine/core/registry.h"
#include "engine/graphics/line_renderer.h"
#include "engine/scene/node.h"

namespace kestrelfall {

using engine::Vec3;

ENGINE_TYPE(LaserRenderer, engine::Component) {
    type.Field("line", &LaserRenderer::line);
    type.Field("lineStart", &LaserRenderer::lineStart);
    type.Field("lineEnd", &LaserRenderer::lineEnd);
    type.Field("lineBody", &LaserRenderer::lineBody);
    type.Field("lineGlow", &LaserRenderer::lineGlow);
    type.Field("defaultGlowThickness", &LaserRenderer::defaultGlowThickness);
    type.Field("glowThicknessExpansionRange", &LaserRenderer::glowThicknessExpansionRange);
}

// Without a line this is false, so such a laser is cast in each frame only if it is set to always
// update.
bool LaserRenderer::isVisible() const { return line && line->isVisible(); }

void LaserRenderer::UpdateRenderer(Vec3 start, Vec3 end) {
    for (engine::LineRenderer* strip : {line.get(), lineGlow.get()}) {
        if (!strip) continue;
        strip->SetPosition(0, ToLineSpace(start));
        strip->SetPosition(1, ToLineSpace(end));
    }
    if (lineStart) lineStart->setPosition(start);
    if (lineEnd) lineEnd->setPosition(end);
    if (lineBody) {
        lineBody->SetPose(start, engine::LookRotation(end - start));
        // A beam of 12 units gives a Z scale of 12.
        lineBody->setLocalScale({1.0f, 1.0f, engine::Distance(start, end)});
    }
    if (lineGlow) {
        // With both fields at 0.5 the width falls between 0 and 1, drawn anew at each update.
        const float flicker =
            engine::Random::cosmetic().Range(-glowThicknessExpansionRange, glowThicknessExpansionRange);
        lineGlow->startWidth = lineGlow->endWidth = defaultGlowThickness + flicker;
    }
}

Vec3 LaserRenderer::ToLineSpace(Vec3 point) const {
    // A line in world space, or one without a parent, takes the points unchanged.
    const engine::Node* frame = line && !line->useWorldSpace ? line->node().parent() : nullptr;
    return frame ? frame->InverseTransformPoint(point) : point;
}

}  // namespace kestrelfall
