/*
 * Switches a view between the contents of its states and, for a state that is set to do so, closes
 * it after a delay. `Show(State)` and `ChangeState` both go through `setState`, which also cancels
 * a close that is still pending. Only `ChangeState` starts such a close, and it does so after
 * `setState`, which would otherwise stop it again.
 */
#include "framework/views/loading_view_controller.h"

#include "engine/core/registry.h"
#include "engine/scene/node.h"
#include "engine/widgets/text.h"

namespace kestrelfall {

ENGINE_TYPE(LoadingViewController, UIViewController) {
    type.Field("autoCloseForSucceededState", &LoadingViewController::autoCloseForSucceededState);
    type.Field("autoCloseForFailedState", &LoadingViewController::autoCloseForFailedState);
    type.Field("stateContents", &LoadingViewController::stateContents);
    type.Method("ChangeState", &LoadingViewController::ChangeState);
}

ENGINE_TYPE(LoadingViewStateContent, engine::Component) {
    type.Field("state", &LoadingViewStateContent::state);
    type.Field("textMessage", &LoadingViewStateContent::textMessage);
    type.Field("_message", &LoadingViewStateContent::_message, &LoadingViewStateContent::setMessage);
}

void LoadingViewController::setState(State state) {
    _state = state;
    // A close that was started for an earlier state must not hit this one. Setting the same state
    // again cancels it too, so a repeated `ChangeState` starts the delay afresh.
    _closingSoon.Stop();
    for (const auto& content : stateContents) {
        if (content) content->ToggleContent(content->state == state);
    }
}

void LoadingViewController::Show(State state) {
    setState(state);
    Show();
}

void LoadingViewController::ChangeState(State state) {
    setState(state);
    if ((state == State::Failed && autoCloseForFailedState) ||
        (state == State::Succeeded && autoCloseForSucceededState)) {
        _closingSoon = Start(AutoClose(autoCloseDelay, false));
    }
}

// The message is kept even when there is no text to show it in, so `message()` still returns it.
void LoadingViewStateContent::setMessage(const std::string& message) {
    _message = message;
    if (textMessage) textMessage->setText(message);
}

void LoadingViewStateContent::ToggleContent(bool isActive) { node().SetActive(isActive); }

}  // namespace kestrelfall
