#pragma once

#include <span>
#include <string>

#include "engine/core/maths.h"
#include "engine/scene/component.h"

namespace engine {
class Camera;
struct Rect;
class Text;
}  // namespace engine

namespace kestrelfall {

/// Keeps the bars or numbers of a crowd readable: one that would cover a lower one slides up the screen, and a label
/// that it would still cover gives way to a badge. None of them goes over a panel of the HUD that keeps them out, nor
/// over an edge of the screen while its anchor is on it: those that a panel or an edge pushes line up away from it.
/// Only one that stands in a corner, where no way out of a panel stays on the screen, may stay over it.
/// It needs a `Billboard` beside it, and measures in that one's units.
class OverheadSpacer : public engine::Component {
public:
    int group = 0;  ///< Only those of one group make room for each other.
    float width = 96.0f;
    /// Where set, the width is that of this text as it reads now: a number of three digits needs more room than one
    /// of two.
    engine::Ref<engine::Text> widthOf;
    float bottom = 14.0f;
    float top = 33.0f;                     ///< Of what must always be seen.
    engine::Ref<engine::Component> label;  ///< Above `top`. It may be absent.
    float labelHeight = 20.0f;
    /// Shown in place of the label while it is covered, beside what must be seen, and kept clear of panels and the
    /// others as that is. Without one, those above leave room for the label, so that each keeps its name.
    engine::Ref<engine::Node> badge;
    /// Those that would cover an older one of their group first spread out to the right, as the numbers of one target
    /// should, and only then rise.
    bool fansOut = false;
    /// From the anchor to the middle of what must be seen, where it stands aside from the body.
    engine::Vec2 offset{};

    void OnEnable() override;
    void OnDisable() override;
    void OnLateFrame() override;

private:
    static void ArrangeAll(const engine::Camera& camera);
    bool showsLabel() const;
    void TakeFanSlot();
    void MeasureParts();
    void StackOn(OverheadSpacer& lower);
    void KeepOff(const engine::Rect& panel, std::span<const engine::Rect> panels, const engine::Rect& screen);
    /// What must be seen, and the label, or else the badge where it would stand in for the label.
    engine::Rect boxOf(bool withLabel) const;
    engine::Rect boxOf(bool withLabel, engine::Vec2 shift) const;
    engine::Rect visibleBox() const;
    engine::Rect drawnBox() const;  ///< As it will be drawn this frame.
    void MakeWayPastOthers(std::span<const engine::Rect> panels, std::span<const engine::Rect> hud);
    void MakeWayAlong(engine::Vec2 along, bool mayYield);
    void SettleBack();
    void Ease();
    /// Takes its place at once where, on its way there, it would be drawn over a panel or one of those that have
    /// gone past one. True if it did.
    bool GoesPastPanels(std::span<const engine::Rect> panels, std::span<OverheadSpacer* const> gone);
    void StayAbove(const OverheadSpacer& lower);
    void Slide(const engine::Camera& camera);

    engine::Vec2 _anchor{};    ///< On the screen, without the shift.
    engine::Vec2 _badgeMin{};  ///< From the anchor, as the badge stands beside the rest.
    engine::Vec2 _badgeMax{};
    engine::Vec3 _moved{};  ///< What the shift has added to the local position.
    engine::Vec2 _wantedShift{};
    engine::Vec2 _shift{};
    float _lift = 0.0f;      ///< What the stack has raised it by, last time.
    engine::Vec2 _pushed{};  ///< How far the panels have pushed it this frame, until it has made way past the rest.
    int _fanSlot = -1;       ///< Kept for the spacer's life, once it has one.
    bool _isLabelCovered = false;
    bool _isStacked = false;    ///< Not pushed by a panel this frame.
    bool _isNew = false;        ///< Not yet arranged since it came out.
    std::string _measuredText;  ///< What `width` was last measured for.
};

/// Keeps overhead bars and numbers off its widget, a panel of the HUD, while it is active.
class OverheadKeepOut : public engine::Component {
public:
    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace kestrelfall
