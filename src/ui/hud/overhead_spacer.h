#pragma once

#include "engine/core/maths.h"
#include "engine/scene/component.h"

namespace engine {
class Camera;
}

namespace kestrelfall {

/// Keeps the bars or numbers of a crowd readable: one that would cover a lower one slides up the screen, and a label
/// that it would still cover hides. It needs a `Billboard` beside it, and measures in that one's units.
class OverheadSpacer : public engine::Component {
public:
    int group = 0;  ///< Only those of one group make room for each other.
    float width = 96.0f;
    float bottom = 14.0f;
    float top = 33.0f;                     ///< Of what must always be seen.
    engine::Ref<engine::Component> label;  ///< Above `top`. It may be absent.
    float labelHeight = 20.0f;

    void OnEnable() override;
    void OnDisable() override;
    void OnLateFrame() override;

private:
    static void ArrangeAll(const engine::Camera& camera);
    void SettleBack();
    void StackOn(OverheadSpacer& lower);
    void Slide(const engine::Camera& camera);

    engine::Vec2 _anchor{};  ///< On the screen, without the lift.
    engine::Vec3 _shift{};   ///< What the lift has added to the local position.
    float _wantedLift = 0.0f;
    float _lift = 0.0f;
    bool _isLabelCovered = false;
};

}  // namespace kestrelfall
