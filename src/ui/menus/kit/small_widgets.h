#pragma once

#include <string>

#include "engine/core/bound_event.h"
#include "engine/scene/component.h"

namespace engine {
class Button;
class Graphic;
}  // namespace engine

// Small components that menu screens place on their objects.
namespace kestrelfall {

/// Shows which step a form's request is in by keeping one of four objects active, and says so to the designer's
/// callbacks.
class ServerResultInvoker : public engine::Component {
public:
    engine::Ref<engine::Node> standbyObject;
    engine::Ref<engine::Node> processingObject;
    engine::Ref<engine::Node> successfulObject;
    engine::Ref<engine::Node> failedObject;
    bool standbyOnEnable = true;
    bool updateErrorMessageWhenFailed = false;  ///< Into the first text at or below `failedObject`.
    engine::BoundEvent<> StandbyEvent;
    engine::BoundEvent<> ProcessingEvent;
    engine::BoundEvent<> SuccessfulEvent;
    engine::BoundEvent<const std::string&> FailedEvent;

    /// Null while none is set for the step.
    engine::Node* currentDisplayObject() const;

    void OnStandby();
    void OnProcessing();
    void OnSuccessful();
    void OnFailed(const std::string& errorMessage);

    void OnEnable() override;

private:
    void Display(const engine::Ref<engine::Node>& object);

    engine::Ref<engine::Node> _currentDisplayObject;
};

/// Keeps the button on its node from being pressed until something triggers it.
class ButtonHandler : public engine::Component {
public:
    bool setActiveMethod = false;
    bool callListenerMethod = false;  ///< Kept for the data that sets it; nothing depends on it.

    void TriggerButtonHandler();

    void OnFirstFrame() override;

private:
    engine::Button* button() const;
};

/// Fades a tab's image and label together.
class TabButton : public engine::Component {
public:
    engine::Ref<engine::Graphic> buttonImage;
    engine::Ref<engine::Graphic> buttonText;

    void SetAlpha(float alpha);
};

}  // namespace kestrelfall
