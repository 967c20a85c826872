#pragma once

#include "engine/scene/component.h"

namespace kestrelfall {

class ViewController;

/// Shows the controls while there is a character to steer, in a game in progress on a loaded map.
class InGameControlPanelManager : public engine::Component {
public:
    engine::Ref<ViewController> controlPanelController;

    void ToggleControlPanel();

    void OnFirstFrame() override;
};

}  // namespace kestrelfall
