/*
 * Sets the frame rate, shows the frame time and burns processor time on purpose. The display owns
 * its overlay: it is built on enable, its label is rewritten every frame, and it is destroyed on
 * disable, so OnFrame needs OnEnable to have run.
 */
#include "framework/helpers/diagnostics.h"

#include "engine/core/clock.h"
#include "engine/core/registry.h"
#include "engine/core/text.h"
#include "engine/graphics/screen.h"
#include "engine/scene/node.h"
#include "engine/widgets/canvas.h"
#include "engine/widgets/text.h"

namespace kestrelfall {

ENGINE_TYPE(FrameRateSetter, engine::Component) { type.Field("frameRate", &FrameRateSetter::frameRate); }

// Read once on creation, so a later change of the field alone has no effect.
void FrameRateSetter::OnCreate() { engine::screen::setTargetFrameRate(frameRate); }

ENGINE_TYPE(FPSDisplay, engine::Component) {}

void FPSDisplay::OnEnable() {
    constexpr float kScreenHeight = 500.0f;  // In the overlay's units, whatever the screen's shape.
    _overlay = engine::Node::Create("FPSDisplay");
    _overlay->KeepAcrossScenes();  // It goes when this component does, and not before.
    _overlay->Add<engine::Canvas>([](engine::Canvas& canvas) {
        canvas.sortOrder = std::numeric_limits<int>::max();
        canvas.referenceSize = {1.0f, kScreenHeight};
    });
    _label = engine::Node::Create("Label", _overlay.get()).Add<engine::Text>([](engine::Text& label) {
        // Comes to 20 units, or 1/25 of the overlay's height.
        label.size = 2.0f * kScreenHeight / 50.0f;
        label.align = engine::Alignment::TopLeft;
    });
}

void FPSDisplay::OnFrame() {
    // Moves a tenth of the way to the newest frame time. From 0, steady frames of 16 ms show 1.6
    // ms, then 3.04, so the display needs some frames to settle.
    _deltaTime += (engine::Clock::unscaledDeltaTime() - _deltaTime) * 0.1f;
    _label->setText(engine::text::Format("{0:0.0} ms ({1:0.} fps)", _deltaTime * 1000.0f, 1.0f / _deltaTime));
}

void FPSDisplay::OnDisable() {
    if (_overlay) _overlay->Destroy();
}

ENGINE_TYPE(LagSimulator, engine::Component) { type.Field("t", &LagSimulator::t); }

void LagSimulator::OnFrame() {
    for (int number = 0; number < t; ++number) {
        // Writing to a volatile keeps the compiler from dropping a loop whose results nobody
        // reads.
        [[maybe_unused]] const volatile float root = std::sqrt(static_cast<float>(number));
    }
}

}  // namespace kestrelfall
