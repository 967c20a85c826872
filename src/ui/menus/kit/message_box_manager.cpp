#include "ui/menus/kit/message_box_manager.h"

#include "engine/scene/scenes.h"
#include "engine/widgets/button.h"
#include "engine/widgets/text.h"
#include "framework/views/game_scene_manager.h"

namespace kestrelfall {

ENGINE_TYPE(MessageBoxTransationController, UIViewController) {
    type.Field("message", &MessageBoxTransationController::message);
    type.Field("button", &MessageBoxTransationController::button);
}

ENGINE_TYPE(MessageBoxManager, engine::Component) {
    type.Field("messageBoxTransationController", &MessageBoxManager::messageBoxTransationController);
    type.Method("Close", &MessageBoxManager::Close);
}

void MessageBoxTransationController::UpdateMessageBox(const std::string& text, bool buttonEnable) {
    Show();
    message->setText(text);
    button->node().SetActive(buttonEnable);
    button->onClick.AddUnique(this, &MessageBoxTransationController::Close);
}

void MessageBoxManager::OnCreate() {
    if (!KeepUnlessDuplicate()) return;
    if (const auto* scenes = GameSceneManager::instance(); scenes && scenes->sceneTransitionController) {
        scenes->sceneTransitionController->ViewStartClosingEvent.Add(this, &MessageBoxManager::Close);
    }
}

void MessageBoxManager::ShowMessageBox(std::string message, bool buttonEnable, bool onSceneLoaded) {
    _message = std::move(message);
    _buttonEnable = buttonEnable;
    if (onSceneLoaded) {
        engine::scenes::LoadedEvent().AddUnique(this, &MessageBoxManager::OnSceneLoaded);
    } else {
        messageBoxTransationController->UpdateMessageBox(_message, _buttonEnable);
    }
}

void MessageBoxManager::OnSceneLoaded() {
    engine::scenes::LoadedEvent().Remove(this, &MessageBoxManager::OnSceneLoaded);
    messageBoxTransationController->UpdateMessageBox(_message, _buttonEnable);
}

}  // namespace kestrelfall
