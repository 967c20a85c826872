/*
 * Fills a reward track each time its view starts showing. A coroutine empties the item container,
 * spawns 15 items, widens the content to fit them and scales the progress bar to fixed point
 * values, with a wait for the end of the frame before and after spawning.
 */
#include "ui/menus/older_reward_panels.h"

#include <string>

#include "engine/core/registry.h"
#include "engine/scene/node.h"
#include "engine/widgets/text.h"
#include "engine/widgets/widget.h"

namespace kestrelfall {

ENGINE_TYPE(RewardItemController, engine::Component) {}
ENGINE_TYPE(MainPanelController_Reward, engine::Component) {
    ENGINE_FIELDS(viewController, rewardItemPrefab, rewardContentContainer, rewardItemContainer, progressBar, indicator,
                  indicatorPointer, indicatorPointText);
}

void MainPanelController_Reward::OnCreate() {
    if (viewController) viewController->ViewStartShowingEvent.Add(this, [this] { Start(Build()); });
}

engine::Routine MainPanelController_Reward::Build() {
    // The panel may be destroyed during a wait, so this Ref is tested after each one before any
    // member is used.
    const engine::Ref<MainPanelController_Reward> self(*this);
    constexpr int maximumPoints = 100000;
    constexpr int currentPoints = 70000;
    if (indicatorPointText) indicatorPointText->setText(std::to_string(currentPoints));
    if (rewardItemContainer) {
        while (!rewardItemContainer->node().children().empty()) rewardItemContainer->node().children()[0].DestroyNow();
    }
    co_await engine::EndOfFrame();
    if (!self) co_return;
    for (int index = 0; index < 15 && rewardItemPrefab && rewardItemContainer; ++index) {
        engine::Instantiate(*rewardItemPrefab).SetParent(&rewardItemContainer->node(), engine::Keep::LocalPose);
    }
    // The container's width is read only after this wait, which gives the layout time to take in
    // the new items.
    co_await engine::EndOfFrame();
    if (!self) co_return;
    if (rewardContentContainer && rewardItemContainer) {
        rewardContentContainer->setSize({rewardItemContainer->rect().width + 60.0f, rewardContentContainer->size().y});
    }
    // 70000 / 100000 gives 0.7; without the cast, integer division would give 0.
    const float progress = static_cast<float>(currentPoints) / maximumPoints;
    if (progressBar) {
        engine::Node& bar = progressBar->node();
        bar.setLocalScale({progress, bar.localScale().y, bar.localScale().z});
        if (indicator) indicator->node().setLocalScale({progress, bar.localScale().y, bar.localScale().z});
    }
    if (indicator && indicatorPointer) {
        // Undoes the indicator's horizontal scale for a pointer placed under it: at 0.7 the
        // pointer gets about 1.43, and the two multiply to 1.
        indicatorPointer->node().setLocalScale({1.0f / indicator->node().localScale().x, 1.0f, 1.0f});
    }
}

}  // namespace kestrelfall
