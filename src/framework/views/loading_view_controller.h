#pragma once

#include <string>

#include "framework/views/ui_view_controller.h"

namespace engine {
class Text;
}

namespace kestrelfall {

class LoadingViewStateContent;

/// Shows how some work stands, with one content for each state.
class LoadingViewController : public UIViewController {
public:
    enum class State { Loading, Succeeded, Failed };
    ENGINE_NESTED_ENUM(State, Loading, Succeeded, Failed)

    bool autoCloseForSucceededState = false;
    bool autoCloseForFailedState = false;
    std::vector<engine::Ref<LoadingViewStateContent>> stateContents;

    State state() const { return _state; }
    void setState(State state);

    using UIViewController::Show;
    void Show(State state);
    /// Also closes the view after `autoCloseDelay`, if it is set to for that state and the state lasts that long.
    void ChangeState(State state);

private:
    State _state = State::Loading;
    engine::RoutineHandle _closingSoon;
};

class LoadingViewStateContent : public engine::Component {
public:
    LoadingViewController::State state = LoadingViewController::State::Loading;
    engine::Ref<engine::Text> textMessage;

    const std::string& message() const { return _message; }
    void setMessage(const std::string& message);
    void ToggleContent(bool isActive);

private:
    ENGINE_FRIEND(LoadingViewStateContent);

    std::string _message;
};

}  // namespace kestrelfall
