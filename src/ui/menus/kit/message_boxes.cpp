#include "ui/menus/kit/message_boxes.h"

#include "engine/scene/application.h"
#include "engine/storage/device.h"

namespace kestrelfall {

ENGINE_TYPE(MessageBox_Standard, UIMessageBox) {}
ENGINE_TYPE(MessageBox_Notification, UIMessageBox) {}

ENGINE_TYPE(MessageBoxComponent, engine::Component) {
    type.Field("title", &MessageBoxComponent::title);
    type.Field("content", &MessageBoxComponent::content);
    type.Field("buttons", &MessageBoxComponent::buttons);
    type.Method("Show", [](MessageBoxComponent& message) { message.Show(); });
}

ENGINE_TYPE(QuitApplicationComponent, engine::Component) {
    type.Field("showPromptMessage", &QuitApplicationComponent::showPromptMessage);
    type.Field("messageTitle", &QuitApplicationComponent::messageTitle);
    type.Field("messageContent", &QuitApplicationComponent::messageContent);
    type.Method("QuitApplication", &QuitApplicationComponent::QuitApplication);
    type.Method("Quit", &QuitApplicationComponent::Quit);
}

void MessageBox_Notification::Show(std::string title, std::string message) {
    Show(std::move(title), std::move(message), MessageBoxButtons::None);
}

void MessageBoxComponent::Show(MessageBox::ResultHandler resultHandler) const {
    messageBox().Show(title, content, buttons, std::move(resultHandler));
}

void QuitApplicationComponent::QuitApplication() const {
    if (engine::device::platform() == engine::device::Platform::IPhone) return;  // Apps there do not quit themselves.
    if (!showPromptMessage) return Quit();
    const auto quitOnYes = [](MessageBoxResult result) {
        if (result == MessageBoxResult::Yes) engine::application::Quit();
    };
    MessageBoxComponent::messageBox().Show(messageTitle, messageContent, MessageBoxButtons::YesNo, quitOnYes);
}

void QuitApplicationComponent::Quit() const { engine::application::Quit(); }

}  // namespace kestrelfall
