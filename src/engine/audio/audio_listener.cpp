/*
 * Keeps the enabled listeners in the order of their enabling, so that when the current one is
 * disabled, the one enabled before it takes over again.
 */
#include "engine/audio/audio_listener.h"

#include "engine/core/global.h"
#include "engine/core/registry.h"

namespace engine {
namespace {
Global<std::vector<AudioListener*>> enabledListeners;
}

ENGINE_TYPE(AudioListener, Component) {}

AudioListener* AudioListener::current() { return enabledListeners->empty() ? nullptr : enabledListeners->back(); }

void AudioListener::OnEnable() { enabledListeners->push_back(this); }

void AudioListener::OnDisable() { std::erase(*enabledListeners, this); }

}  // namespace engine
