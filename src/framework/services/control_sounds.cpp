/*
 * Connects a control to its sound: when created, each component looks for a button or toggle on
 * its own node and subscribes a handler, which passes a clip to the audio manager. On a node
 * without that control nothing is subscribed, so the component stays silent.
 */
#include "framework/services/control_sounds.h"

#include "engine/widgets/button.h"
#include "engine/widgets/toggle.h"
#include "framework/services/audio_manager.h"

namespace kestrelfall {

ENGINE_TYPE(ButtonClickSound, engine::Component) {
    type.Field("clip", &ButtonClickSound::clip);
    type.Field("oneShot", &ButtonClickSound::oneShot);
}

void ButtonClickSound::OnCreate() {
    if (auto* button = node().Get<engine::Button>()) button->onClick.Add(this, &ButtonClickSound::OnClick);
}

void ButtonClickSound::OnClick() {
    oneShot ? AudioManager::PlaySoundOneShot(clip.get()) : AudioManager::PlaySound(clip.get());
}

ENGINE_TYPE(ToggleValueChangedSound, engine::Component) {
    type.Field("clipOn", &ToggleValueChangedSound::clipOn);
    type.Field("clipOff", &ToggleValueChangedSound::clipOff);
}

void ToggleValueChangedSound::OnCreate() {
    if (auto* toggle = node().Get<engine::Toggle>())
        toggle->onValueChanged.Add(this, &ToggleValueChangedSound::OnValueChanged);
}

// The new state picks the clip, which goes through PlaySound, the call that the button makes only
// with oneShot off.
void ToggleValueChangedSound::OnValueChanged(bool isOn) { AudioManager::PlaySound((isOn ? clipOn : clipOff).get()); }

}  // namespace kestrelfall
