#include "framework/views/view_navigation.h"

#include "framework/helpers/math_helper.h"

namespace kestrelfall {
namespace {

ViewController* ViewAt(const std::vector<engine::Ref<ViewController>>& views, int index) {
    return index >= 0 && index < std::ssize(views) ? views[index].get() : nullptr;
}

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
    type.Field("startupViewController", &UIViewManager::startupViewController);
    type.Method("SwitchView", &UIViewManager::SwitchView);
    type.Method("SwitchToPreviousView", &UIViewManager::SwitchToPreviousView);
    type.Method("SwitchToStartupView", &UIViewManager::SwitchToStartupView);
}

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
    if (startupViewController && startupViewController->viewState() == ViewState::Ready) {
        _viewControllerStacks.push_back(startupViewController);
    } else {
        SwitchView(startupViewController.get());
    }
}

UIViewController* UIViewManager::FromTop(std::size_t depth) const {
    return depth < _viewControllerStacks.size() ? _viewControllerStacks.rbegin()[depth].get() : nullptr;
}

void UIViewManager::SwitchView(UIViewController* viewController) {
    if (!TrySwitch(GetCurrentView(), viewController)) return;
    _viewControllerStacks.emplace_back(viewController);
    viewController->RequestNavigateBackEvent.AddUnique(this, &UIViewManager::SwitchToPreviousView);
}

void UIViewManager::SwitchToPreviousView() {
    if (_viewControllerStacks.size() < 2) return;
    UIViewController* previous = GetPreviousView();
    UIViewController* current = GetCurrentView();
    if ((previous && !previous->CanShowView()) || (current && !current->CanCloseView())) return;
    if (current) current->Close();
    _viewControllerStacks.pop_back();
    if (previous) previous->Show();
}

void UIViewManager::SwitchToStartupView(bool shouldResetNavigationHistory) {
    if (!startupViewController) return;
    SwitchView(startupViewController.get());
    if (shouldResetNavigationHistory) _viewControllerStacks = {startupViewController};
}

void ViewNavigator::OnFirstFrame() {
    if (initialiViewIndex >= 0 && initialiViewIndex < std::ssize(views)) _currentViewIndex = initialiViewIndex;
}

ViewController* ViewNavigator::GetView(int index) const { return ViewAt(views, index); }

void ViewNavigator::SwitchView(int targetViewIndex) {
    if (canWrapAround && !views.empty()) {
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
    if (!CanShowView()) return;
    UIViewController::Show();
    _currentViewIndex = 0;
    if (ViewController* first = currentViewController()) first->Show();
}

void UISequentialViewsController::SwitchNextView() {
    ViewController* current = currentViewController();
    if (current && current->CanCloseView() && TrySwitch(current, ViewAt(viewControllers, _currentViewIndex + 1))) {
        ++_currentViewIndex;
    }
}

void UISequentialViewsController::DeactivateView() {
    UIViewController::DeactivateView();
    for (const auto& child : viewControllers) {
        if (child) child->CloseImmediately();
    }
}

}  // namespace kestrelfall
