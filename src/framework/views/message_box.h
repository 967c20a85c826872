#pragma once

#include <any>
#include <functional>
#include <string>

#include "framework/views/ui_view_controller.h"

namespace engine {
class Text;
}

namespace kestrelfall {

enum class MessageBoxButtons { None, Ok, YesNo, Cancel };
ENGINE_ENUM(MessageBoxButtons, None, Ok, YesNo, Cancel)

enum class MessageBoxResult { None, Ok, Yes, No, Cancel };
ENGINE_ENUM(MessageBoxResult, None, Ok, Yes, No, Cancel)

/// A view with a title, a text, a set of buttons and one handler for the answer. Subclasses draw the texts.
class MessageBox : public UIViewController {
public:
    /// It stays until it is replaced, and may outlive whoever set it: capture a `Ref`.
    using ResultHandler = std::function<void(MessageBoxResult)>;

    engine::Ref<engine::Node> buttonOk;
    engine::Ref<engine::Node> buttonYes;
    engine::Ref<engine::Node> buttonNo;
    engine::Ref<engine::Node> buttonCancel;
    engine::Ref<engine::Node> buttonClose;  ///< Closes without an answer. Whether it is seen is up to the data.
    bool closeViewOnButtonSelected = true;
    std::any contentTag;  ///< For callers to recognise their own message by.

    const std::string& title() const { return _title; }
    const std::string& content() const { return _content; }
    MessageBoxButtons buttonsType() const { return _buttonsType; }
    /// What the player sees, which lags behind `content()` after a `Show` on an open box.
    virtual std::string GetContentDisplayText() const = 0;

    using UIViewController::Show;
    /// An open box is not redrawn, but its answer goes to the new handler.
    void Show(std::string title, std::string content, MessageBoxButtons buttonsType, ResultHandler resultHandler = {});
    void ChangeContentAndButtons(std::string content, MessageBoxButtons buttonsType, ResultHandler resultHandler = {});
    void ChangeTitle(std::string title);

    /// Reports the answer, and then closes. Ignored while the box is locked.
    virtual void OnButtonClick(engine::Node* sender);
    void RaiseMessageBoxButtonSelectedEvent(MessageBoxResult result);

    void OnEnable() override;
    void OnDisable() override;

protected:
    virtual void UpdateContentDisplay() = 0;
    virtual void UpdateTitleDisplay() = 0;
    /// For boxes whose buttons are not bound to `OnButtonClick` in their data.
    virtual void AttachButtonEventHandler(engine::Node& /*button*/) {}
    virtual void DetachButtonEventHandler(engine::Node& /*button*/) {}

    void ActivateView() override;
    void UpdateButtonDisplay();

private:
    MessageBoxResult ResultOf(const engine::Node* button) const;

    std::string _title;
    std::string _content;
    MessageBoxButtons _buttonsType = MessageBoxButtons::None;
    ResultHandler _resultHandler;
};

/// A message box on a canvas. Each of its buttons is bound to `OnButtonClick` with its own node.
class UIMessageBox : public MessageBox {
public:
    engine::Ref<engine::Text> textTitle;
    engine::Ref<engine::Text> textMessage;

    std::string GetContentDisplayText() const override;
    /// Also ignored during a scene change, and when the last press was on something else.
    void OnButtonClick(engine::Node* sender) override;

protected:
    void UpdateContentDisplay() override;
    void UpdateTitleDisplay() override;
};

}  // namespace kestrelfall
