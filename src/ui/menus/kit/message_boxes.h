#pragma once

#include <string>

#include "framework/views/ui_singletons.h"

namespace kestrelfall {

/// The game's box for confirmations, warnings and errors.
class MessageBox_Standard : public UIMessageBoxSingleton<MessageBox_Standard> {
public:
    static constexpr SingletonPrefab kSingletonPrefab{"GameUI/MessageBoxes/MessageBox_Standard"};
};

/// A box that only informs.
class MessageBox_Notification : public UIMessageBoxSingleton<MessageBox_Notification> {
public:
    static constexpr SingletonPrefab kSingletonPrefab{"GameUI/MessageBoxes/MessageBox_Notification"};

    using MessageBox::Show;
    void Show(std::string title, std::string message);
};

/// A message that a designer has written, to show in the standard box.
class MessageBoxComponent : public engine::Component {
public:
    std::string title;
    std::string content;
    MessageBoxButtons buttons = MessageBoxButtons::None;

    static MessageBox_Standard& messageBox() { return *engine::Ref(MessageBox_Standard::instance()); }
    void Show(MessageBox::ResultHandler resultHandler = {}) const;
};

class QuitApplicationComponent : public engine::Component {
public:
    bool showPromptMessage = true;
    std::string messageTitle;
    std::string messageContent;

    /// What the quit button is bound to: it asks first, if it is set to. On an iPhone it does nothing.
    void QuitApplication() const;
    void Quit() const;
};

}  // namespace kestrelfall
