#pragma once

#include "engine/core/bound_event.h"
#include "engine/core/maths.h"
#include "engine/scene/component.h"

namespace engine {
class Image;
class Sprite;
class Text;
class Toggle;
}  // namespace engine

namespace kestrelfall {

/// The base of what shows a toggle's state. Bind the toggle's change to `OnToggleValueChanged`.
class ToggleChange : public engine::Component {
public:
    engine::Ref<engine::Toggle> toggle;  ///< Without it, the one on this node.

    void OnToggleValueChanged();

    void OnFirstFrame() override { OnToggleValueChanged(); }

private:
    virtual void Show(bool isOn) = 0;
};

class ToggleChangeColor : public ToggleChange {
public:
    engine::Ref<engine::Image> targetGraphic;
    engine::Color colorOn;
    engine::Color colorOff;

private:
    void Show(bool isOn) override;
};

class ToggleChangeSprite : public ToggleChange {
public:
    engine::Ref<engine::Image> targetGraphic;
    engine::Ref<engine::Sprite> spriteOn;
    engine::Ref<engine::Sprite> spriteOff;

private:
    void Show(bool isOn) override;
};

class ToggleChangeText : public ToggleChange {
public:
    engine::Ref<engine::Text> targetText;
    std::string textOn;
    std::string textOff;

private:
    void Show(bool isOn) override;
};

/// Splits a toggle's change into one event for on and one for off.
class ToggleEventExtension : public engine::Component {
public:
    engine::BoundEvent<> valueOnEvent;
    engine::BoundEvent<> valueOffEvent;

    void OnToggleValueChanged(bool isOn) { (isOn ? valueOnEvent : valueOffEvent).Raise(); }
};

}  // namespace kestrelfall
