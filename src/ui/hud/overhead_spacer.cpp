#include "ui/hud/overhead_spacer.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "engine/core/clock.h"
#include "engine/core/global.h"
#include "engine/core/registry.h"
#include "engine/graphics/camera.h"
#include "engine/scene/node.h"
#include "ui/hud/billboard.h"

namespace kestrelfall {
namespace {

// Of the remaining way, each second: making room is urgent, and closing up is not.
constexpr float kRiseRate = 36.0f;
constexpr float kSinkRate = 12.0f;

struct Crowd {
    std::vector<OverheadSpacer*> spacers;  // From the bottom of the screen.
    int arrangedFrame = -1;
};

engine::Global<Crowd> crowd;

}  // namespace

ENGINE_TYPE(OverheadSpacer, engine::Component) {
    type.Field("group", &OverheadSpacer::group);
    type.Field("width", &OverheadSpacer::width);
    type.Field("bottom", &OverheadSpacer::bottom);
    type.Field("top", &OverheadSpacer::top);
    type.Field("label", &OverheadSpacer::label);
    type.Field("labelHeight", &OverheadSpacer::labelHeight);
}

void OverheadSpacer::OnEnable() {
    _lift = 0.0f;
    crowd->spacers.push_back(this);
}

void OverheadSpacer::OnDisable() {
    std::erase(crowd->spacers, this);
    SettleBack();
}

void OverheadSpacer::OnLateFrame() {
    const engine::Camera* camera = engine::Camera::main();
    if (!camera || std::exchange(crowd->arrangedFrame, engine::Clock::frame()) == engine::Clock::frame()) return;
    ArrangeAll(*camera);
}

void OverheadSpacer::ArrangeAll(const engine::Camera& camera) {
    auto& spacers = crowd->spacers;
    for (OverheadSpacer* spacer : spacers) {
        spacer->SettleBack();
        const engine::Node& node = spacer->node();
        const engine::Vec3 seen = camera.WorldToViewportPoint(node.position());
        spacer->_anchor = engine::Vec2(seen.x * camera.aspect(), seen.y) * node.Get<Billboard>()->unitsPerScreenHeight;
        spacer->_wantedLift = 0.0f;
        spacer->_isLabelCovered = false;
    }

    // Part of the lift counts, so that two who stand level do not keep changing places.
    const auto height = [](const OverheadSpacer* spacer) { return spacer->_anchor.y + 0.5f * spacer->_lift; };
    for (auto upper = spacers.begin(); upper != spacers.end(); ++upper) {
        std::rotate(std::ranges::upper_bound(spacers.begin(), upper, height(*upper), {}, height), upper, upper + 1);
    }

    for (auto upper = spacers.begin(); upper != spacers.end(); ++upper) {
        for (auto lower = spacers.begin(); lower != upper; ++lower) (*upper)->StackOn(**lower);
    }
    for (OverheadSpacer* spacer : spacers) spacer->Slide(camera);
}

void OverheadSpacer::SettleBack() { node().setLocalPosition(node().localPosition() - std::exchange(_shift, {})); }

void OverheadSpacer::StackOn(OverheadSpacer& lower) {
    if (group != lower.group || std::abs(_anchor.x - lower._anchor.x) >= 0.5f * (width + lower.width)) return;
    const float overlap = (lower._anchor.y + lower._wantedLift + lower.top) - (_anchor.y + bottom);
    _wantedLift = std::max(_wantedLift, overlap);
    lower._isLabelCovered |= _wantedLift - overlap < lower.labelHeight;
}

void OverheadSpacer::Slide(const engine::Camera& camera) {
    if (label) label->setEnabled(!_isLabelCovered);
    const float rate = _wantedLift > _lift ? kRiseRate : kSinkRate;
    _lift = engine::Lerp(_lift, _wantedLift, rate * engine::Clock::unscaledDeltaTime());
    const engine::Vec3 rest = node().localPosition();
    node().setPosition(node().position() + camera.node().up() * _lift * node().worldScale().y);
    _shift = node().localPosition() - rest;
}

}  // namespace kestrelfall
