#include "ui/menus/kit/small_widgets.h"

#include "engine/core/registry.h"
#include "engine/scene/node.h"
#include "engine/widgets/button.h"
#include "engine/widgets/text.h"

namespace kestrelfall {

ENGINE_TYPE(ServerResultInvoker, engine::Component) {
    ENGINE_FIELDS(standbyObject, processingObject, successfulObject, failedObject, standbyOnEnable,
                  updateErrorMessageWhenFailed, StandbyEvent, ProcessingEvent, SuccessfulEvent, FailedEvent);
    type.Method("OnStandby", &ServerResultInvoker::OnStandby);
    type.Method("OnProcessing", &ServerResultInvoker::OnProcessing);
    type.Method("OnSuccessful", &ServerResultInvoker::OnSuccessful);
    type.Method("OnFailed", &ServerResultInvoker::OnFailed);
}

ENGINE_TYPE(ButtonHandler, engine::Component) {
    ENGINE_FIELDS(setActiveMethod, callListenerMethod);
    type.Method("TriggerButtonHandler", &ButtonHandler::TriggerButtonHandler);
}

ENGINE_TYPE(TabButton, engine::Component) {
    ENGINE_FIELDS(buttonImage, buttonText);
    type.Method("SetAlpha", &TabButton::SetAlpha);
}

engine::Node* ServerResultInvoker::currentDisplayObject() const { return _currentDisplayObject.get(); }

void ServerResultInvoker::OnEnable() {
    if (standbyOnEnable) OnStandby();
}

void ServerResultInvoker::Display(const engine::Ref<engine::Node>& object) {
    if (_currentDisplayObject) _currentDisplayObject->SetActive(false);
    _currentDisplayObject = object;
    if (_currentDisplayObject) _currentDisplayObject->SetActive(true);
}

void ServerResultInvoker::OnStandby() {
    Display(standbyObject);
    StandbyEvent.Raise();
}

void ServerResultInvoker::OnProcessing() {
    Display(processingObject);
    ProcessingEvent.Raise();
}

void ServerResultInvoker::OnSuccessful() {
    Display(successfulObject);
    SuccessfulEvent.Raise();
}

void ServerResultInvoker::OnFailed(const std::string& errorMessage) {
    if (updateErrorMessageWhenFailed && failedObject) {
        if (auto* text = failedObject->GetInChildren<engine::Text>(engine::Search::IncludeInactive))
            text->setText(errorMessage);
    }
    Display(failedObject);
    FailedEvent.Raise(errorMessage);
}

engine::Button* ButtonHandler::button() const { return node().Get<engine::Button>(); }

void ButtonHandler::OnFirstFrame() {
    if (engine::Button* target = setActiveMethod ? button() : nullptr) target->interactable = false;
}

void ButtonHandler::TriggerButtonHandler() {
    if (engine::Button* target = setActiveMethod ? button() : nullptr) target->interactable = true;
}

void TabButton::SetAlpha(float alpha) {
    for (engine::Graphic* graphic : {buttonImage.get(), buttonText.get()}) {
        if (graphic) graphic->color = graphic->color.WithAlpha(alpha);
    }
}

}  // namespace kestrelfall
