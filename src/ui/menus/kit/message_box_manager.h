#pragma once

#include <string>

#include "framework/views/singleton.h"
#include "framework/views/ui_view_controller.h"

namespace engine {
class Button;
class Text;
}  // namespace engine

namespace kestrelfall {

/// The view of `MessageBoxManager`: a text, and a button that closes it.
class MessageBoxTransationController : public UIViewController {
public:
    engine::Ref<engine::Text> message;
    engine::Ref<engine::Button> button;

    virtual void UpdateMessageBox(const std::string& text, bool buttonEnable);
};

/// Shows a message that has to survive a scene change, such as why a match ended. The end of the next scene
/// transition closes it.
class MessageBoxManager : public Singleton<MessageBoxManager> {
public:
    engine::Ref<MessageBoxTransationController> messageBoxTransationController;

    /// With `onSceneLoaded` it waits for the next scene; only the last message is kept.
    void ShowMessageBox(std::string message, bool buttonEnable, bool onSceneLoaded);
    void Close() { messageBoxTransationController->Close(); }

    void OnCreate() override;

private:
    void OnSceneLoaded();

    std::string _message;
    bool _buttonEnable = false;
};

}  // namespace kestrelfall
