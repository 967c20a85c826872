/*
 * Moves between scenes, with or without a transition view, and remembers the names visited.
 * Without a view GoToScene loads at once; otherwise it shows the view, whose ready event starts
 * the load, and the event of the loaded scene closes the view again. The history is shared by all
 * managers and changes when a load is started, not when it completes, so the current name can be
 * that of a scene still loading.
 */
#include "framework/views/game_scene_manager.h"

#include "engine/core/clock.h"
#include "engine/scene/scenes.h"

namespace kestrelfall {
namespace {

/// The last one is the current scene.
engine::Global<std::vector<std::string>> sceneHistoryList;

}  // namespace

ENGINE_TYPE(SceneTransitionController, ViewController) {
    type.Field("loadingProgressEvent", &SceneTransitionController::loadingProgressEvent);
}

ENGINE_TYPE(GameSceneManager, engine::Component) {
    type.Field("sceneTransitionController", &GameSceneManager::sceneTransitionController);
    type.Field("loadLevelAsync", &GameSceneManager::loadLevelAsync);
    type.Field("clampAsncLoadingProgress", &GameSceneManager::clampAsncLoadingProgress);
    type.Field("asyncLoadingProgressStep", &GameSceneManager::asyncLoadingProgressStep);
}

void GameSceneManager::OnCreate() {
    if (!KeepUnlessDuplicate()) return;
    const std::string& scene = engine::scenes::activeName();
    if (sceneHistoryList->empty() || sceneHistoryList->back() != scene) sceneHistoryList->push_back(scene);
    engine::scenes::LoadedEvent().Add(this, &GameSceneManager::OnSceneLoaded);
}

SceneTransitionController* GameSceneManager::transitionView() {
    const GameSceneManager* manager = instance();
    return manager ? manager->sceneTransitionController.get() : nullptr;
}

std::string GameSceneManager::GetCurrentSceneName() {
    return sceneHistoryList->empty() ? engine::scenes::activeName() : sceneHistoryList->back();
}

std::string GameSceneManager::GetPreviousSceneName() {
    return sceneHistoryList->size() < 2 ? std::string() : sceneHistoryList->rbegin()[1];
}

bool GameSceneManager::IsTransitioning() {
    const GameSceneManager* manager = instance();
    if (!manager) return false;
    if (manager->sceneTransitionController) return manager->sceneTransitionController->viewState() != ViewState::Closed;
    return manager->_loadingOperation && !manager->_loadingOperation->isDone;
}

void GameSceneManager::GoToScene(std::string sceneName, bool ignoreIfSameScene) {
    if (ignoreIfSameScene && GetCurrentSceneName() == sceneName) return;
    SceneTransitionController* view = transitionView();
    if (!view) return ApplicationLoadLevel(std::move(sceneName));
    if (IsTransitioning()) return;
    instance()->_sceneToTransition = std::move(sceneName);
    // Subscribed before Show, so that a view which is ready at once is not missed.
    view->ViewReadyEvent.AddUnique(instance(), &GameSceneManager::OnTransitionReady);
    view->Show();
}

void GameSceneManager::GoToScene(int buildIndex, bool ignoreIfSameScene) {
    GoToScene(engine::scenes::NameAt(buildIndex), ignoreIfSameScene);
}

void GameSceneManager::GoToPreviousScene() {
    // Checked before the history is touched: GoToScene ignores requests during a transition, and
    // the popped entry would be lost for nothing. From A, B, C the pop leaves A, B, and loading B
    // adds no entry, since it is already the last.
    const bool wouldBeDropped = transitionView() && IsTransitioning();
    if (wouldBeDropped || GetPreviousSceneName().empty()) return;
    sceneHistoryList->pop_back();
    ReloadCurrentScene();
}

void GameSceneManager::OnTransitionReady() {
    // Otherwise the next showing of the view would load this scene again.
    sceneTransitionController->ViewReadyEvent.Remove(this, &GameSceneManager::OnTransitionReady);
    ApplicationLoadLevel(_sceneToTransition);
}

void GameSceneManager::ApplicationLoadLevel(std::string sceneName) {
    if (sceneName != GetCurrentSceneName()) sceneHistoryList->push_back(sceneName);
    if (GameSceneManager* manager = instance(); manager && manager->loadLevelAsync) {
        manager->Start(manager->LoadLevelAsync(std::move(sceneName)));
    } else {
        engine::scenes::Load(sceneName);
    }
}

engine::Routine GameSceneManager::LoadLevelAsync(std::string sceneName) {
    // The local copy lets this routine follow its own load even if a later one replaces the
    // member.
    const auto load = _loadingOperation = engine::scenes::LoadAsync(sceneName);
    for (float progress = 0.0f;; co_await engine::NextFrame()) {
        if (clampAsncLoadingProgress) {
            // Unscaled time keeps this moving at a time scale of 0, where the scene would
            // otherwise not activate. With a step of 0.5 the climb takes at least two seconds.
            // Below kHeldProgress it cannot pass the load's own progress; from there on it rises
            // freely to 1, which permits activation.
            progress += asyncLoadingProgressStep * engine::Clock::unscaledDeltaTime();
            if (load->progress < engine::SceneLoad::kHeldProgress) progress = std::min(progress, load->progress);
            load->allowActivation = progress >= 1.0f;
        } else {
            progress = load->progress;
        }
        if (sceneTransitionController) sceneTransitionController->UpdateLoadingProgress(progress);
        if (load->isDone) break;
    }
}

void GameSceneManager::OnSceneLoaded() {
    if (sceneTransitionController) sceneTransitionController->Close();
}

}  // namespace kestrelfall
