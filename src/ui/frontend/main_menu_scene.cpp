/*
 * Records the active scene's build index as the default start scene on the first frame, and turns
 * a press of Play into a view switch or a scene change. The choice is made afresh at each press,
 * from the view manager and the session ticket of that moment.
 */
#include "ui/frontend/main_menu_scene.h"

#include <algorithm>

#include "backend/sdk/vorq_manager.h"
#include "engine/core/registry.h"
#include "engine/scene/application.h"
#include "engine/scene/scenes.h"
#include "engine/widgets/button.h"
#include "framework/views/game_scene_manager.h"
#include "framework/views/view_navigation.h"
#include "match/core/game_scenes.h"

namespace kestrelfall {

ENGINE_TYPE(MainMenuSceneController, engine::Component) {}
ENGINE_TYPE(PlayButtonController, engine::Component) {
    ENGINE_FIELDS(onlineViewName, offlineSceneName);
    type.Method("Play", &PlayButtonController::Play);
}

void MainMenuSceneController::OnFirstFrame() {
    const std::vector<std::string>& scenes = engine::application::buildScenes();
    const auto active = std::ranges::find(scenes, engine::scenes::activeName());
    // The index is the position in the build list, so the third scene gives 2. A scene outside the
    // list leaves the default untouched.
    if (active != scenes.end()) GameScenes::OverwriteDefaultStartSceneIndex(static_cast<int>(active - scenes.begin()));
}

void PlayButtonController::OnCreate() {
    if (auto* button = node().Get<engine::Button>()) button->onClick.Add(this, &PlayButtonController::Play);
}

void PlayButtonController::Play() const {
    UIViewManager* manager = UIViewManager::instance();
    if (manager && !VorqManager::sessionTicket().empty()) return manager->SwitchView(onlineViewName);
    GameSceneManager::GoToScene(offlineSceneName);
}

}  // namespace kestrelfall
