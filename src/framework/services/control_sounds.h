#pragma once

#include "engine/audio/audio_clip.h"
#include "engine/scene/component.h"

namespace kestrelfall {

/// Sounds the clicks of the button on its node.
class ButtonClickSound : public engine::Component {
public:
    engine::Ref<engine::AudioClip> clip;
    bool oneShot = true;  ///< Overlaps the interface sound in progress instead of cutting it.

    void OnCreate() override;

private:
    void OnClick();
};

/// Sounds the changes of the toggle on its node.
class ToggleValueChangedSound : public engine::Component {
public:
    engine::Ref<engine::AudioClip> clipOn;
    engine::Ref<engine::AudioClip> clipOff;

    void OnCreate() override;

private:
    void OnValueChanged(bool isOn);
};

}  // namespace kestrelfall
