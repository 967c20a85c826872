#pragma once

#include "entities/abilities/ability_action.h"

namespace kestrelfall {

/// Jumps, in the air too. It never counts as started, so it needs mp but pays none.
class AbilityAction_Jump : public AbilityAction {
public:
    float jumpHeight = 10.0f;

    void Execute() override;
    void OnActionButtonDown() override;
    void OnActionButtonUp() override {}

protected:
    bool CheckIsExecuting() const override { return false; }
};

}  // namespace kestrelfall
