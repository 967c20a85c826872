/*
 * Keeps the title, text, button set and answer handler of a box, and draws them when the view is
 * activated. `Show` only stores the values and leaves the drawing to `ActivateView`, while the
 * `Change` methods draw at once. A click runs from `OnButtonClick` through `ResultOf` to the
 * stored handler, and then closes the box if it is set to. `UIMessageBox` puts the texts into
 * widgets and filters the clicks before it passes them on.
 */
#include "framework/views/message_box.h"

#include "engine/widgets/selectable.h"
#include "engine/widgets/text.h"
#include "framework/views/game_scene_manager.h"

namespace kestrelfall {
namespace {

// A box may do without some of the buttons; an unset one is skipped.
void ToggleButton(const engine::Ref<engine::Node>& button, bool isVisible) {
    if (button) button->SetActive(isVisible);
}

}  // namespace

ENGINE_TYPE(MessageBox, UIViewController) {
    type.Field("buttonOk", &MessageBox::buttonOk);
    type.Field("buttonYes", &MessageBox::buttonYes);
    type.Field("buttonNo", &MessageBox::buttonNo);
    type.Field("buttonCancel", &MessageBox::buttonCancel);
    type.Field("buttonClose", &MessageBox::buttonClose);
    type.Field("closeViewOnButtonSelected", &MessageBox::closeViewOnButtonSelected);
    type.Method("OnButtonClick", &MessageBox::OnButtonClick);
}

ENGINE_TYPE(UIMessageBox, MessageBox) {
    type.Field("textTitle", &UIMessageBox::textTitle);
    type.Field("textMessage", &UIMessageBox::textMessage);
}

void MessageBox::Show(std::string title, std::string content, MessageBoxButtons buttonsType,
                      ResultHandler resultHandler) {
    _title = std::move(title);
    _content = std::move(content);
    _buttonsType = buttonsType;
    _resultHandler = std::move(resultHandler);
    // The values are stored first because `ActivateView` draws from them.
    Show();
}

void MessageBox::ChangeContentAndButtons(std::string content, MessageBoxButtons buttonsType,
                                         ResultHandler resultHandler) {
    _content = std::move(content);
    _buttonsType = buttonsType;
    // Leaving out the handler clears the old one, so the next answer is reported to nobody.
    _resultHandler = std::move(resultHandler);
    UpdateContentDisplay();
    UpdateButtonDisplay();
}

void MessageBox::ChangeTitle(std::string title) {
    _title = std::move(title);
    UpdateTitleDisplay();
}

// The base call comes first because `UpdateButtonDisplay` does nothing while the view is inactive
// in the hierarchy.
void MessageBox::ActivateView() {
    UIViewController::ActivateView();
    UpdateTitleDisplay();
    UpdateContentDisplay();
    UpdateButtonDisplay();
}

// With `YesNo`, Yes and No are shown and the other two hidden; with `None`, all four are hidden.
// `buttonClose` is left as it is.
void MessageBox::UpdateButtonDisplay() {
    if (!view || !view->activeInHierarchy()) return;
    ToggleButton(buttonOk, _buttonsType == MessageBoxButtons::Ok);
    ToggleButton(buttonYes, _buttonsType == MessageBoxButtons::YesNo);
    ToggleButton(buttonNo, _buttonsType == MessageBoxButtons::YesNo);
    ToggleButton(buttonCancel, _buttonsType == MessageBoxButtons::Cancel);
}

MessageBoxResult MessageBox::ResultOf(const engine::Node* button) const {
    // Without this test a null sender would match the first unset button, and could pass for an
    // Ok.
    if (!button) return MessageBoxResult::None;
    if (buttonOk == button) return MessageBoxResult::Ok;
    if (buttonYes == button) return MessageBoxResult::Yes;
    if (buttonNo == button) return MessageBoxResult::No;
    return buttonCancel == button ? MessageBoxResult::Cancel : MessageBoxResult::None;
}

void MessageBox::OnButtonClick(engine::Node* sender) {
    if (isLocked()) return;
    // The handler is not called here. Any other sender that is not one of the four buttons is
    // still reported, as `None`.
    if (sender && buttonClose == sender) return Close();
    RaiseMessageBoxButtonSelectedEvent(ResultOf(sender));
    // Read after the handler has run, so the handler can still change it for this click. A handler
    // that puts a follow-up question in the same box needs it off, or the question closes at once.
    if (closeViewOnButtonSelected) Close();
}

void MessageBox::RaiseMessageBoxButtonSelectedEvent(MessageBoxResult result) {
    // A copy, because the handler may replace itself.
    if (const ResultHandler handler = _resultHandler) handler(result);
}

// `OnDisable` detaches from whatever the five fields hold by then, so a button that is replaced
// while the box is enabled would keep its handler.
void MessageBox::OnEnable() {
    for (const auto& button : {buttonOk, buttonYes, buttonNo, buttonCancel, buttonClose}) {
        if (button) AttachButtonEventHandler(*button);
    }
}

void MessageBox::OnDisable() {
    for (const auto& button : {buttonOk, buttonYes, buttonNo, buttonCancel, buttonClose}) {
        if (button) DetachButtonEventHandler(*button);
    }
}

std::string UIMessageBox::GetContentDisplayText() const { return textMessage ? textMessage->text() : ""; }

void UIMessageBox::UpdateContentDisplay() {
    if (textMessage) textMessage->setText(content());
}

void UIMessageBox::UpdateTitleDisplay() {
    if (textTitle) textTitle->setText(title());
}

void UIMessageBox::OnButtonClick(engine::Node* sender) {
    const engine::Selectable* selected = engine::Selectable::selected();
    // A null sender stops here as well, since it cannot be the node of the selected widget.
    if (GameSceneManager::IsTransitioning() || !selected || &selected->node() != sender) return;
    MessageBox::OnButtonClick(sender);
}

}  // namespace kestrelfall
