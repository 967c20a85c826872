#include "ui/menus/kit/ui_list_item_transition.h"

#include "engine/animation/tween_animation.h"
#include "engine/scene/node.h"
#include "ui/menus/kit/ui_list_view.h"

namespace kestrelfall {

ENGINE_TYPE(UIListItemTransition, engine::Component) {
    type.Field("listItem", &UIListItemTransition::listItem);
    type.Field("delay", &UIListItemTransition::delay);
    type.Field("interval", &UIListItemTransition::interval);
}

ENGINE_TYPE(UIListItemTransition_TweenAnimation, UIListItemTransition) {
    type.Field("tweenAnimation", &UIListItemTransition_TweenAnimation::tweenAnimation);
}

void UIListItemTransition::OnCreate() {
    if (!listItem) listItem = node().Get<UIListItem>();
}

float UIListItemTransition::CalculateTransitionDelay() const {
    const UIListView* list = listItem->listView();
    return list ? delay + interval * static_cast<float>(list->IndexOf(listItem.get())) : delay;
}

void UIListItemTransition_TweenAnimation::OnFirstFrame() {
    const UIListView* list = listItem->listView();
    if (!list || !list->enableListItemTransition) return;
    tweenAnimation->delay = CalculateTransitionDelay();
    tweenAnimation->node().SetActive(true);
    if (!tweenAnimation->isPlaying()) tweenAnimation->Play();
}

}  // namespace kestrelfall
