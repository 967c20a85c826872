/*
 * Turns human or bot input into world directions and feeds them to the movement and action
 * controllers as steps. In a frame, polling comes first, then the control step, and the late hook
 * drops force requests that have expired. Forces wait in pending properties until a movement step
 * takes them. Finishing the match or disabling the component clears input and requests alike.
 */
#include "entities/motion/player_controller.h"

#include "content/resources/entity_definition.h"
#include "controls/main_camera_controller.h"
#include "controls/match_context.h"
#include "controls/player_input_controller.h"
#include "entities/core/game_character.h"
#include "entities/motion/bot_input_source.h"
#include "entities/motion/entity_targeting_controller.h"
#include "entities/presentation/entity_animation_controller.h"

namespace kestrelfall {

using engine::Clock;
using engine::Vec3;

ENGINE_TYPE(PlayerController, engine::Component) {
    type.Field("character", &PlayerController::character);
    type.Field("movementController", &PlayerController::movementController);
    type.Field("actionController", &PlayerController::actionController);
    type.Field("animationController", &PlayerController::animationController);
    type.Field("canPollInput", &PlayerController::canPollInput);
    type.Field("canControl", &PlayerController::canControl);
    type.Field("aiControl", &PlayerController::aiControl);
    type.Method("AddInputForce", &PlayerController::AddInputForce);
    type.Method("TriggerCancelForce", &PlayerController::TriggerCancelForce);
    type.Method("ResetInput", &PlayerController::ResetInput);
    type.Method("ActivateAIController", &PlayerController::ActivateAIController);
    type.Method("DeactivateAIController", &PlayerController::DeactivateAIController);
}

void PlayerController::OnFirstFrame() {
    // An animation's forces go through the control step, so that online they travel in a command.
    if (animationController) {
        // The handlers are stored in the animation controller, so they hold a reference that is
        // tested on each call instead of a bare pointer to this component.
        const engine::Ref self(this);
        animationController->addForceHandler = [self](Vec3 force) {
            if (self) self->AddInputForce(force);
        };
        animationController->cancelForceHandler = [self] {
            if (self) self->TriggerCancelForce();
        };
    }
    match_context::GameStateChangedEvent().Add(this, [this](GameState state) {
        // The control step does not depend on the match state, so input left from the last poll
        // would keep driving the character once polling stops.
        if (state == GameState::Finished) ResetInput();
    });
}

void PlayerController::OnFrame() {
    // Polling goes first so that the step uses this frame's input. While polling is off, the last
    // input stays in force until it is replaced or reset.
    if (canPollInput && match_context::IsGameInProgress()) PollInput();
    if (canControl) ProcessControl();
}

void PlayerController::OnLateFrame() {
    // A force requested in frame 10 after that frame's step survives this hook and can be taken in
    // frame 11. If no step takes it, it is dropped at the end of frame 11.
    if (!_inputForce.isValid()) _inputForce.value = {};
    if (!_triggerCancelForce.isValid()) _triggerCancelForce.value = false;
}

void PlayerController::PollInput() {
    _playerInput = aiControl ? GenerateAIInput() : PlayerInputController::PollInput();

    const MainCameraController* rig = MainCameraController::instance();
    const auto toWorld = [rig](engine::Vec2 axis) {
        // Without a camera there is no view to convert from, so both directions become zero.
        return rig ? GameInputUtility::ConvertInputDirectionToWorldDirectionInView(rig->node(), axis) : Vec3();
    };
    const engine::Vec2 aim = _playerInput.aimingAxis;
    // Each axis is tested alone: (0.3, 0.3) is no aim although its length is about 0.42, while
    // (0.4, 0) is. Past the dead zone the axis is used as it is, without rescaling.
    const bool isDeflected = std::abs(aim.x) > MinAimingAxisRange || std::abs(aim.y) > MinAimingAxisRange;
    _movementDirection = toWorld(_playerInput.movementAxis);
    setAimingDirection(isDeflected ? toWorld(aim) : Vec3());
}

void PlayerController::setAimingDirection(Vec3 direction) {
    // An unchanged direction ends here, so targeting is switched only when the aim changes. Going
    // from zero to any other direction disables it, and returning to zero enables it again.
    if (std::exchange(_aimingDirection, direction) == direction) return;
    if (character && character->targetingController) character->targetingController->setEnabled(!isAiming());
}

void PlayerController::ResetInput() {
    _playerInput = {};
    _movementDirection = {};
    // Goes through the setter so that automatic targeting comes back on when a manual aim is
    // cleared.
    setAimingDirection({});
    _inputForce.value = {};
    _triggerCancelForce.value = false;
}

// Requests add up until a step takes them: (1, 0, 0) and then (0, 0, 2) give (1, 0, 2). Each one
// also renews the frame stamp of the whole sum.
void PlayerController::AddInputForce(Vec3 force) { _inputForce = {_inputForce.value + force, Clock::frame()}; }
void PlayerController::TriggerCancelForce() { _triggerCancelForce = {true, Clock::frame()}; }

void PlayerController::ProcessControl() {
    // The action step is built only after movement has run, so it reads the character's state as
    // movement left it.
    UpdateMovement(TakeMovementStep(GameTime::deltaTime()));
    UpdateAction(MakeActionStep());
}

MovementStep PlayerController::TakeMovementStep(float deltaTime) {
    // The exchanges empty the pending requests while copying them, so a second step taken before a
    // new request carries no force and no cancel.
    MovementStep step{.movementDirection = _movementDirection,
                      .lookDirection = _aimingDirection,
                      .inputForce = std::exchange(_inputForce.value, Vec3()),
                      .triggerCancelForce = std::exchange(_triggerCancelForce.value, false),
                      .deltaTime = deltaTime};
    // The flags are copied into the step, so it keeps the values of this moment even if it is
    // applied later. Without a movement controller the step's defaults stand.
    if (const CharacterMovementController* movement = movementController.get()) {
        step.lockedLookDirection = movement->lockedLookDirection();
        step.canControl = movement->canControl;
        step.canRotate = movement->canRotate;
        step.isInAttackState = movement->isInAttackState;
    }
    return step;
}

ActionStep PlayerController::MakeActionStep() const {
    // Mana and charge are captured now, as are the execution frame and time, whereas the two
    // getters are function pointers that read the clock whenever they are called. A missing
    // character gives 0 mana and no charge, and a missing action controller means no control.
    return {.aimingDirection = _aimingDirection,
            .buttonState_Action1 = _playerInput.buttonState_Action1,
            .buttonState_Action2 = _playerInput.buttonState_Action2,
            .buttonState_Action3 = _playerInput.buttonState_Action3,
            .buttonState_Action4 = _playerInput.buttonState_Action4,
            .buttonState_DebugAction1 = _playerInput.buttonState_DebugAction1,
            .canControl = actionController && actionController->canControl,
            .execution = {.executionMp = character ? character->mp() : 0.0f,
                          .isUltimateChargeCompletedOnExecution = character && character->isUltimateChargeCompleted(),
                          .executionFrame = Clock::frame(),
                          .executionTime = Clock::time(),
                          .currentFrameGetter = &Clock::frame,
                          .currentTimeGetter = &Clock::time}};
}

void PlayerController::UpdateMovement(const MovementStep& step) {
    if (movementController) movementController->UpdateController(step);
}

void PlayerController::UpdateAction(const ActionStep& step) {
    if (actionController) actionController->UpdateController(step);
}

BotInputSource* PlayerController::aiController() const { return _aiController.get(); }

PlayerInput PlayerController::GenerateAIInput() {
    BotInputSource* bot = aiController();
    // Without a bot the input is default-constructed, which replaces whatever was polled before.
    return bot ? bot->GenerateInput() : PlayerInput();
}

void PlayerController::ActivateAIController() {
    // The bot's node is created only while none is held; later activations wake the same one. Bot
    // control is switched on even if none could be made, and polling then yields default input.
    if (!_aiNode) CreateAIController();
    if (_aiNode) _aiNode->SetActive(true);
    aiControl = true;
}

void PlayerController::CreateAIController() {
    const EntityDefinition* definition = character ? character->definition.get() : nullptr;
    const BotData* data = definition ? definition->aiCharacterData.As<BotData>() : nullptr;
    // Any gap in the chain from character to definition, bot data and prefab ends here, before
    // anything is instantiated.
    if (!data || !data->aiControllerPrefab) return;
    engine::Node& bot = engine::Instantiate(*data->aiControllerPrefab, &node());
    _aiNode = bot;
    _aiController = bot.Get<BotInputSource>();
}

void PlayerController::DeactivateAIController() {
    // The node is only put to sleep, so the next activation can reuse it.
    if (_aiNode) _aiNode->SetActive(false);
    aiControl = false;
}

}  // namespace kestrelfall
