#pragma once

#include "controls/player_input.h"
#include "engine/scene/component.h"
#include "entities/motion/character_action_controller.h"
#include "entities/motion/character_movement_controller.h"

namespace kestrelfall {

class BotInputSource;
class CharacterAnimationController;
class GameCharacter;

/// Makes a character playable: polls a human's or a bot's input, and runs the control step (movement, then actions).
/// Online the network view switches the own step off, and runs the same two halves once for each command.
class PlayerController : public engine::Component {
public:
    /// The dead zone of the aiming stick, on each axis.
    static constexpr float MinAimingAxisRange = 0.35f;

    engine::Ref<GameCharacter> character;
    engine::Ref<CharacterMovementController> movementController;
    engine::Ref<CharacterActionController> actionController;
    engine::Ref<CharacterAnimationController> animationController;
    bool canPollInput = true;  ///< Polls in its own frame hook.
    bool canControl = true;    ///< Runs the control step in its own frame hook.
    bool aiControl = false;

    const PlayerInput& playerInput() const { return _playerInput; }
    /// In world space.
    engine::Vec3 movementDirection() const { return _movementDirection; }
    engine::Vec3 aimingDirection() const { return _aimingDirection; }
    /// A manual aim switches automatic targeting off.
    void setAimingDirection(engine::Vec3 direction);
    bool isAiming() const { return engine::LengthSquared(_aimingDirection) > 0.0f; }

    void PollInput();
    void ResetInput();

    /// Requests for the next step. One that no step has taken by the end of the next frame expires.
    void AddInputForce(engine::Vec3 force);
    void TriggerCancelForce();

    /// The control step of the polled input.
    void ProcessControl();

    /// The two halves as the input and the character now stand, for a step or a command. The pending force requests
    /// move into the first, so that each is applied once. The second runs on the engine's clock.
    MovementStep TakeMovementStep(float deltaTime);
    ActionStep MakeActionStep() const;
    void UpdateMovement(const MovementStep& step);
    void UpdateAction(const ActionStep& step);

    /// The bot is made from the character's definition on first use, as a child of this node.
    void ActivateAIController();
    void DeactivateAIController();
    BotInputSource* aiController() const;
    PlayerInput GenerateAIInput();

    void OnFirstFrame() override;
    void OnFrame() override;
    void OnLateFrame() override;
    void OnDisable() override { ResetInput(); }

private:
    void CreateAIController();

    PlayerInput _playerInput;
    engine::Vec3 _movementDirection;
    engine::Vec3 _aimingDirection;
    PlayerInputProperty<engine::Vec3> _inputForce;
    PlayerInputProperty<bool> _triggerCancelForce;
    engine::Ref<engine::Node> _aiNode;
    engine::Ref<BotInputSource> _aiController;
};

}  // namespace kestrelfall
