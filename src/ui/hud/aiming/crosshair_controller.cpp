/*
 * Keeps a mark on the target of the local player's character. The panel controller follows which
 * character the player controls and, each frame, hands that character's target to the crosshair
 * controller. The latter shows or hides the mark in its late frame and moves it along with the
 * target.
 */
#include "ui/hud/aiming/crosshair_controller.h"

#include "engine/core/registry.h"
#include "engine/scene/node.h"
#include "entities/core/game_character.h"
#include "entities/motion/entity_targeting_controller.h"
#include "ui/hud/hud_gates.h"

namespace kestrelfall {

ENGINE_TYPE(CrosshairController, engine::Component) {
    type.Field("crosshairTransform", &CrosshairController::crosshairTransform);
}

engine::Node* CrosshairController::currentTarget() const { return _currentTarget.get(); }

// A new target moves the mark at once. Null moves nothing; the next late frame hides the mark.
void CrosshairController::SetTarget(engine::Node* target) {
    if (target == currentTarget()) return;
    _currentTarget = target;
    MoveOntoTarget();
}

void CrosshairController::setIsVisible(bool isVisible) {
    _isVisible = isVisible;
    if (crosshairTransform) crosshairTransform->SetActive(isVisible);
}

// Visibility is derived from the target again here, so a value set from outside lasts only until
// the next late frame.
void CrosshairController::OnLateFrame() {
    setIsVisible(currentTarget() != nullptr);
    MoveOntoTarget();
}

void CrosshairController::MoveOntoTarget() {
    if (crosshairTransform && _currentTarget) crosshairTransform->setPosition(_currentTarget->position());
}

ENGINE_TYPE(PlayerTargetingPanelController, engine::Component) {
    type.Field("crosshairController", &PlayerTargetingPanelController::crosshairController);
    type.Field("playerCharacter", &PlayerTargetingPanelController::playerCharacter);
}

void PlayerTargetingPanelController::OnFirstFrame() {
    hud::FollowControlledCharacter(this, &PlayerTargetingPanelController::OnPlayerControlledCharacterChanged);
}

void PlayerTargetingPanelController::OnPlayerControlledCharacterChanged(GameEntity* entity) {
    // An entity that is not a GameCharacter gives null, which clears the target in OnFrame.
    playerCharacter = dynamic_cast<GameCharacter*>(entity);
}

void PlayerTargetingPanelController::OnFrame() {
    if (!crosshairController) return;
    const GameCharacter* player = playerCharacter.get();
    if (!GameCore::IsGameInProgress() || !player || player->isDestroyed() || !player->node().activeInHierarchy()) {
        crosshairController->SetTarget(nullptr);
    } else if (player->targetingController) {
        crosshairController->SetTarget(player->targetingController->currentTarget());
    }
}

}  // namespace kestrelfall
