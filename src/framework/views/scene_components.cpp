/*
 * Connects buttons to scene changes, and plays a scene's opening piece before its looping music.
 * The two button components subscribe in `OnCreate` and hand each click to `GameSceneManager`. The
 * music runs as a routine that waits out the first piece and then decides whether to go on.
 */
#include "framework/views/scene_components.h"

#include "engine/audio/audio_clip.h"
#include "engine/core/data_error.h"
#include "engine/widgets/button.h"
#include "framework/services/audio_manager.h"
#include "framework/views/game_scene_manager.h"

namespace kestrelfall {
namespace {

engine::Button& ButtonBeside(const engine::Component& component) {
    // A component on a node without a button fails on creation, with the node's path in the
    // message, instead of staying silent on every click.
    auto* button = component.node().Get<engine::Button>();
    if (!button) throw engine::DataError(component.node().path() + " needs a Button to change the scene");
    return *button;
}

}  // namespace

ENGINE_TYPE(GoToSceneOnClick, engine::Component) { type.Field("sceneName", &GoToSceneOnClick::sceneName); }
ENGINE_TYPE(GoToPreviousSceneOnClick, engine::Component) {}

ENGINE_TYPE(BackgroundMusicTransitioner, engine::Component) {
    type.Field("transitionMusic", &BackgroundMusicTransitioner::transitionMusic);
    type.Field("backgroundMusic", &BackgroundMusicTransitioner::backgroundMusic);
    type.Field("crossFadeDuration", &BackgroundMusicTransitioner::crossFadeDuration);
}

void GoToSceneOnClick::OnCreate() { ButtonBeside(*this).onClick.Add(this, &GoToSceneOnClick::OnButtonClick); }
void GoToSceneOnClick::OnButtonClick() { GameSceneManager::GoToScene(sceneName); }

void GoToPreviousSceneOnClick::OnCreate() {
    ButtonBeside(*this).onClick.Add(this, &GoToPreviousSceneOnClick::OnButtonClick);
}
void GoToPreviousSceneOnClick::OnButtonClick() { GameSceneManager::GoToPreviousScene(); }

engine::Routine BackgroundMusicTransitioner::PlayBoth() {
    AudioManager::CrossFadeMusic(transitionMusic.get(), crossFadeDuration);
    AudioManager::ToggleMusicLoop(false);
    // Needs `transitionMusic` to be set. The wait starts together with the first fade and lasts
    // the whole clip: with a clip of 10 seconds and a fade of 0.5, the second fade starts at 10,
    // not at 9.5.
    co_await engine::RealSeconds(transitionMusic->length);
    // Leaves looping off and the scene's music unplayed, so that it does not start in the middle
    // of a scene change.
    if (GameSceneManager::IsTransitioning()) co_return;
    AudioManager::CrossFadeMusic(backgroundMusic.get(), crossFadeDuration);
    AudioManager::ToggleMusicLoop(true);
}

}  // namespace kestrelfall
