#pragma once

#include <string>
#include <string_view>

#include "engine/core/ordered_map.h"
#include "framework/views/singleton.h"
#include "framework/views/ui_view_controller.h"

// Each of these switches views only if the one can close and the other can show; otherwise nothing happens.
namespace kestrelfall {

/// A scene's stack of screens. A screen that it has switched to can ask it to go back. Screens are reached by name, so
/// that none of them needs to know another: each is a template, copied under `screenContainer` when it is first asked
/// for.
class UIViewManager : public Singleton<UIViewManager> {
public:
    engine::Ref<UIViewController> startupViewController;
    std::string startupViewName;  ///< Used when there is no `startupViewController`.
    engine::OrderedMap<std::string, engine::Ref<engine::Node>> screens;  ///< Templates by screen name.
    engine::Ref<engine::Node> screenContainer;                           ///< Its own node without one.

    /// Null where the stack is too short.
    UIViewController* GetCurrentView() const { return FromTop(0); }
    UIViewController* GetPreviousView() const { return FromTop(1); }

    /// Pushes it, even if it is in the stack already.
    void SwitchView(UIViewController* viewController);
    /// To the screen of that name under the container, made from `screens` if there is none yet. A name that leads
    /// nowhere changes nothing and says so in the log.
    void SwitchView(std::string_view viewName);
    /// The screen of that name, made if need be; null if there is no such screen.
    UIViewController* FindView(std::string_view viewName);
    void SwitchToPreviousView();
    void SwitchToStartupView(bool shouldResetNavigationHistory);

    void OnFirstFrame() override;

private:
    UIViewController* FromTop(std::size_t depth) const;

    std::vector<engine::Ref<UIViewController>> _viewControllerStacks;
};

/// Switches the scene's view manager to a screen by its name when the button on its node is clicked.
class SwitchViewOnClick : public engine::Component {
public:
    std::string viewName;

    void OnButtonClick();
    void OnCreate() override;
};

/// Tabs or pages, switched by index.
class ViewNavigator : public engine::Component {
public:
    std::vector<engine::Ref<ViewController>> views;
    int initialiViewIndex = 0;  ///< Taken as the current one, without being shown.
    bool canWrapAround = false;

    int currentViewIndex() const { return _currentViewIndex; }
    /// Null outside the list.
    ViewController* GetView(int index) const;
    ViewController* GetCurrentView() const { return GetView(_currentViewIndex); }

    void SwitchView(int targetViewIndex);
    void SwitchNextView() { SwitchView(_currentViewIndex + 1); }
    void SwitchPreviousView() { SwitchView(_currentViewIndex - 1); }

    void OnFirstFrame() override;

private:
    int _currentViewIndex = 0;
};

/// A view that shows its child views one after another, from the first.
class UISequentialViewsController : public UIViewController {
public:
    std::vector<engine::Ref<ViewController>> viewControllers;

    int currentViewIndex() const { return _currentViewIndex; }
    ViewController* currentViewController() const;

    void Show() override;
    void SwitchNextView();

protected:
    void DeactivateView() override;

private:
    int _currentViewIndex = 0;
};

}  // namespace kestrelfall
