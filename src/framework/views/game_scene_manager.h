#pragma once

#include <memory>
#include <string>

#include "engine/core/bound_event.h"
#include "framework/views/singleton.h"
#include "framework/views/view_controller.h"

namespace engine {
struct SceneLoad;
}

namespace kestrelfall {

/// The view that covers a scene change.
class SceneTransitionController : public ViewController {
public:
    engine::BoundEvent<float> loadingProgressEvent;

    /// In each frame of an asynchronous load; the last value may be a little above 1.
    virtual void UpdateLoadingProgress(float progress) { loadingProgressEvent.Raise(progress); }
};

/// Changes scenes behind a transition view, and remembers the way back. The operations work without an instance too:
/// the scene then changes at the end of the frame.
class GameSceneManager : public Singleton<GameSceneManager> {
public:
    engine::Ref<SceneTransitionController> sceneTransitionController;
    bool loadLevelAsync = false;
    bool clampAsncLoadingProgress = false;  ///< Lets the progress grow evenly, and holds the scene until it is full.
    float asyncLoadingProgressStep = 0.3f;  ///< Per unscaled second.

    /// Dropped while the transition view is busy with another change.
    static void GoToScene(std::string sceneName, bool ignoreIfSameScene = false);
    static void GoToScene(int buildIndex, bool ignoreIfSameScene = false);
    static void ReloadCurrentScene() { GoToScene(GetCurrentSceneName()); }
    static void GoToPreviousScene();
    /// The load itself, without the transition view.
    static void ApplicationLoadLevel(std::string sceneName);

    static std::string GetCurrentSceneName();
    /// Empty if there is none.
    static std::string GetPreviousSceneName();
    static bool IsTransitioning();

    void OnCreate() override;

private:
    static SceneTransitionController* transitionView();

    void OnSceneLoaded();
    void OnTransitionReady();
    engine::Routine LoadLevelAsync(std::string sceneName);

    std::string _sceneToTransition;
    std::shared_ptr<engine::SceneLoad> _loadingOperation;
};

}  // namespace kestrelfall
