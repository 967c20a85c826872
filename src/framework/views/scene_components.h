#pragma once

#include <string>

#include "engine/scene/component.h"

namespace engine {
class AudioClip;
}

namespace kestrelfall {

/// These two stand beside a button.
class GoToSceneOnClick : public engine::Component {
public:
    std::string sceneName;

    void OnButtonClick();
    void OnCreate() override;
};

class GoToPreviousSceneOnClick : public engine::Component {
public:
    void OnButtonClick();
    void OnCreate() override;
};

/// Plays a piece once, and then the scene's music loop, unless the scene is on its way out by then.
class BackgroundMusicTransitioner : public engine::Component {
public:
    engine::Ref<engine::AudioClip> transitionMusic;
    engine::Ref<engine::AudioClip> backgroundMusic;
    float crossFadeDuration = 0.5f;  ///< Seconds.

    void OnFirstFrame() override { Start(PlayBoth()); }

private:
    engine::Routine PlayBoth();
};

}  // namespace kestrelfall
