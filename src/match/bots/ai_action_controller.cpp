/*
 * Turns the tree's wishes to attack into taps. A press sets a button Down, the end of that pass
 * marks it for release, and the end of the next one sets it Up, with new presses refused in
 * between.
 */
#include "match/bots/ai_action_controller.h"

#include "engine/core/random.h"
#include "engine/core/registry.h"
#include "entities/core/game_character.h"
#include "match/bots/ai_controller.h"
#include "match/bots/ai_skill_behaviour.h"

namespace kestrelfall {

ENGINE_TYPE(AIActionController, AIComponent) {
    type.Field("normalAttackDelayMin", &AIActionController::normalAttackDelayMin);
    type.Field("normalAttackDelayMax", &AIActionController::normalAttackDelayMax);
}

bool AIActionController::IsUltimateReady() const { return owner->gameChar().isUltimateChargeCompleted(); }

void AIActionController::SetNormalAttackInput() {
    // The cooldown starts only after a press that was accepted, so an attack refused during a
    // release can be tried again in the next pass.
    if (_normalAttackCooldown.isRunning() || !TryPress(kAttack)) return;
    _normalAttackCooldown = {engine::Random::game().Range(normalAttackDelayMin, normalAttackDelayMax)};
}

bool AIActionController::TryPress(Button button) {
    if (_isReleasePending[button]) return false;
    _buttonStates[button] = GameInputButtonState::Down;
    return true;
}

void AIActionController::ActionInputFinalize() {
    // Releasing comes before marking. The other way round, a button pressed in this pass would go
    // Up before the player controller could read it as Down.
    ReleaseActionButtons();
    owner->aiSkillBehaviour->CheckDeactivateSkill();
    SetButtonsReleasePending();
}

void AIActionController::ReleaseActionButtons() {
    for (std::size_t button = 0; button < _buttonStates.size(); ++button) {
        if (std::exchange(_isReleasePending[button], false)) _buttonStates[button] = GameInputButtonState::Up;
    }
}

void AIActionController::SetButtonsReleasePending() {
    for (std::size_t button = 0; button < _buttonStates.size(); ++button) {
        if (_buttonStates[button] == GameInputButtonState::Down) _isReleasePending[button] = true;
    }
}

}  // namespace kestrelfall
