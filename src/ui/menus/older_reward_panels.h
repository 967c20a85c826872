#pragma once

#include "engine/core/routine.h"
#include "engine/scene/component.h"
#include "framework/views/view_controller.h"

namespace engine {
class Text;
class Widget;
}  // namespace engine

// The rewards panel that the rewards screen replaced: no flow opens it, and a scene may still place it.
namespace kestrelfall {

/// A placeholder item of the older rewards panel.
class RewardItemController : public engine::Component {};

/// The older rewards panel, with placeholder figures.
class MainPanelController_Reward : public engine::Component {
public:
    engine::Ref<ViewController> viewController;
    engine::Ref<engine::Node> rewardItemPrefab;
    engine::Ref<engine::Widget> rewardContentContainer;
    engine::Ref<engine::Widget> rewardItemContainer;
    engine::Ref<engine::Widget> progressBar;
    engine::Ref<engine::Widget> indicator;
    engine::Ref<engine::Widget> indicatorPointer;
    engine::Ref<engine::Text> indicatorPointText;

    void OnCreate() override;

private:
    engine::Routine Build();
};

}  // namespace kestrelfall
