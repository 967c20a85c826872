#pragma once

#include <array>

#include "controls/player_input.h"
#include "match/bots/ai_component.h"

namespace kestrelfall {

/// A bot's four buttons. It only taps: a button is down for one pass of the tree, and up for the next.
class AIActionController : public AIComponent {
public:
    using ButtonStates = std::array<GameInputButtonState, 4>;

    // Seconds between attacks, drawn anew each time.
    float normalAttackDelayMin = 0.0f;
    float normalAttackDelayMax = 0.0f;

    ButtonStates GetButtonStates() const { return _buttonStates; }
    bool IsUltimateReady() const;

    /// A pass of the tree presses its buttons between these two.
    void ActionInputInitialize() { _buttonStates = {}; }
    void ActionInputFinalize();

    // Each does nothing in the pass that releases its button.
    void SetNormalAttackInput();
    void SetUltimateInput() { TryPress(kUltimate); }
    void SetSkillInput() { TryPress(kSkill); }

    void OnFrame() override { _normalAttackCooldown.CountFrame(); }

private:
    enum Button { kAttack, kUltimate, kSkill };

    bool TryPress(Button button);
    void ReleaseActionButtons();
    void SetButtonsReleasePending();

    ButtonStates _buttonStates{};
    std::array<bool, 4> _isReleasePending{};
    Cooldown _normalAttackCooldown;
};

}  // namespace kestrelfall
