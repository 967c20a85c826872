/*
 * Switches between views in three ways: by a history of screens, by an index into a list, and
 * forwards through a sequence. All of them use TrySwitch to move on, and record the new position
 * only if it succeeds. The history is a stack with the current view on top; going back closes that
 * view, pops it and shows the one below. Screens can be named, in which case they are looked up in
 * the container and made from a template on first use.
 */
#include "framework/views/view_navigation.h"

#include "engine/core/data_error.h"
#include "engine/core/log.h"
#include "engine/widgets/button.h"
#include "framework/helpers/math_helper.h"

namespace kestrelfall {
namespace {

// Gives null outside the list, which TrySwitch refuses as a target. With three views, a step on
// from index 2 asks for 3 and changes nothing.
ViewController* ViewAt(const std::vector<engine::Ref<ViewController>>& views, int index) {
    return index >= 0 && index < std::ssize(views) ? views[index].get() : nullptr;
}

// Both views are asked before either is touched, so a refusal leaves the old one open. Close only
// starts the closing, so the two transitions may overlap. A view that is already open cannot be
// switched to, as its CanShowView is false.
bool TrySwitch(ViewController* from, ViewController* to) {
    if (!to || !to->CanShowView()) return false;
    if (from && from->viewState() != ViewState::Closed) {
        if (!from->CanCloseView()) return false;
        from->Close();
    }
    to->Show();
    return true;
}

}  // namespace

ENGINE_TYPE(UIViewManager, engine::Component) {
    ENGINE_FIELDS(startupViewController, startupViewName, screens, screenContainer);
    type.Method("SwitchView", static_cast<void (UIViewManager::*)(UIViewController*)>(&UIViewManager::SwitchView));
    type.Method("SwitchToPreviousView", &UIViewManager::SwitchToPreviousView);
    type.Method("SwitchToStartupView", &UIViewManager::SwitchToStartupView);
}

ENGINE_TYPE(SwitchViewOnClick, engine::Component) { ENGINE_FIELDS(viewName); }

ENGINE_TYPE(ViewNavigator, engine::Component) {
    type.Field("views", &ViewNavigator::views);
    type.Field("initialiViewIndex", &ViewNavigator::initialiViewIndex);
    type.Field("canWrapAround", &ViewNavigator::canWrapAround);
    type.Method("SwitchView", &ViewNavigator::SwitchView);
    type.Method("SwitchNextView", &ViewNavigator::SwitchNextView);
    type.Method("SwitchPreviousView", &ViewNavigator::SwitchPreviousView);
}

ENGINE_TYPE(UISequentialViewsController, UIViewController) {
    type.Field("viewControllers", &UISequentialViewsController::viewControllers);
    type.Method("SwitchNextView", &UISequentialViewsController::SwitchNextView);
}

void UIViewManager::OnFirstFrame() {
    // The view that is found is kept, since SwitchToStartupView needs it later.
    if (!startupViewController && !startupViewName.empty()) startupViewController = FindView(startupViewName);
    if (startupViewController && startupViewController->viewState() == ViewState::Ready) {
        // A view that is already ready would refuse to show, and the history would lack its first
        // entry, so it is only recorded.
        _viewControllerStacks.push_back(startupViewController);
    } else {
        SwitchView(startupViewController.get());
    }
}

// Counts down from the last entry: with menu, shop and options pushed in that order, 0 gives
// options, 1 gives shop and 3 gives null.
UIViewController* UIViewManager::FromTop(std::size_t depth) const {
    return depth < _viewControllerStacks.size() ? _viewControllerStacks.rbegin()[depth].get() : nullptr;
}

void UIViewManager::SwitchView(UIViewController* viewController) {
    if (!TrySwitch(GetCurrentView(), viewController)) return;
    _viewControllerStacks.emplace_back(viewController);
    // A view may enter the history several times, but one request to go back must pop only one
    // entry.
    viewController->RequestNavigateBackEvent.AddUnique(this, &UIViewManager::SwitchToPreviousView);
}

UIViewController* UIViewManager::FindView(std::string_view viewName) {
    engine::Node& container = screenContainer ? *screenContainer : node();
    for (engine::Node& child : container.children()) {
        if (child.name == viewName) return child.Get<UIViewController>();
    }
    const engine::Ref<engine::Node> made = screens.ValueOr(viewName);
    if (!made) return nullptr;
    engine::Node& screen = engine::Instantiate(*made, &container);
    // The copy takes the requested name so that the next search among the children finds it
    // instead of making another.
    screen.name = viewName;
    return screen.Get<UIViewController>();
}

void UIViewManager::SwitchView(std::string_view viewName) {
    UIViewController* screen = FindView(viewName);
    if (!screen) return engine::log::Warning("There is no screen \"{}\" in this menu.", viewName);
    SwitchView(screen);
}

void UIViewManager::SwitchToPreviousView() {
    // The first entry has nothing below it and stays.
    if (_viewControllerStacks.size() < 2) return;
    UIViewController* previous = GetPreviousView();
    UIViewController* current = GetCurrentView();
    // Both are asked before anything changes, so that a refusal keeps the screen and the history
    // in step. An entry whose view is gone counts as willing.
    if ((previous && !previous->CanShowView()) || (current && !current->CanCloseView())) return;
    if (current) current->Close();
    _viewControllerStacks.pop_back();
    if (previous) previous->Show();
}

void UIViewManager::SwitchToStartupView(bool shouldResetNavigationHistory) {
    if (!startupViewController) return;
    SwitchView(startupViewController.get());
    // Without the reset the startup view is pushed like any other: home, shop becomes home, shop,
    // home, and going back leads to the shop.
    if (shouldResetNavigationHistory) _viewControllerStacks = {startupViewController};
}

void SwitchViewOnClick::OnCreate() {
    auto* button = node().Get<engine::Button>();
    if (!button) throw engine::DataError(node().path() + " needs a Button to switch the view");
    button->onClick.Add(this, &SwitchViewOnClick::OnButtonClick);
}

void SwitchViewOnClick::OnButtonClick() {
    // The manager is looked up at each click, so it need not exist when the button is created.
    if (UIViewManager* manager = UIViewManager::instance()) return manager->SwitchView(viewName);
    engine::log::Warning("There is no view manager to show \"{}\".", viewName);
}

void ViewNavigator::OnFirstFrame() {
    // Only records which view counts as current; nothing is shown here. An index outside the list
    // is ignored.
    if (initialiViewIndex >= 0 && initialiViewIndex < std::ssize(views)) _currentViewIndex = initialiViewIndex;
}

ViewController* ViewNavigator::GetView(int index) const { return ViewAt(views, index); }

void ViewNavigator::SwitchView(int targetViewIndex) {
    if (canWrapAround && !views.empty()) {
        // Wrapping comes first, so that the index compared and stored below is the wrapped one.
        targetViewIndex = MathHelper::Wrap(targetViewIndex, 0, static_cast<int>(views.size()));
    }
    if (targetViewIndex != _currentViewIndex && TrySwitch(GetCurrentView(), GetView(targetViewIndex))) {
        _currentViewIndex = targetViewIndex;
    }
}

ViewController* UISequentialViewsController::currentViewController() const {
    return ViewAt(viewControllers, _currentViewIndex);
}

void UISequentialViewsController::Show() {
    // A refused call must not set the index back to 0 and open the first view while a later one is
    // showing.
    if (!CanShowView()) return;
    UIViewController::Show();
    _currentViewIndex = 0;
    if (ViewController* first = currentViewController()) first->Show();
}

void UISequentialViewsController::SwitchNextView() {
    ViewController* current = currentViewController();
    // TrySwitch accepts a closed view as the one to leave, so the extra check keeps the sequence
    // from moving on unless its current view can close.
    if (current && current->CanCloseView() && TrySwitch(current, ViewAt(viewControllers, _currentViewIndex + 1))) {
        ++_currentViewIndex;
    }
}

// Runs once the closing is over, so the children stay visible during the transition. They must end
// up closed, or the next Show could not open the first one.
void UISequentialViewsController::DeactivateView() {
    UIViewController::DeactivateView();
    for (const auto& child : viewControllers) {
        if (child) child->CloseImmediately();
    }
}

}  // namespace kestrelfall
