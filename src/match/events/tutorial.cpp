/*
 * Runs the beginner tutorial: sends a player into its scene unless that is already marked as done,
 * then leads them through pages and lessons. The pages, the opening and the ending are game events
 * whose Play routines are run from the GameEventManager's queue, and their bound events tell the
 * scene how far they have come. A page holds the player's input while its view is open. The
 * ability lesson stands outside the queue and watches the player's character frame by frame.
 */
#include "match/events/tutorial.h"

#include "controls/player_input_controller.h"
#include "engine/core/log.h"
#include "engine/graphics/sprite.h"
#include "engine/storage/settings.h"
#include "engine/widgets/image.h"
#include "engine/widgets/text.h"
#include "entities/abilities/ability_action.h"
#include "entities/core/game_character.h"
#include "entities/motion/character_action_controller.h"
#include "framework/views/game_scene_manager.h"
#include "match/core/game_core.h"
#include "match/core/game_manager.h"
#include "match/core/game_scenes.h"
#include "match/modes/game_mode_controller.h"
#include "match/roster/game_players_manager.h"

namespace kestrelfall {
namespace {

/// A page is destroyed only after the next has begun, and must not give back what that one has taken.
engine::Global<engine::Ref<TutorialEvent_TutorialView>> pageHoldingInput;

}  // namespace

// A stored number other than 1 counts as not loaded.
bool BeginnerTutorialSceneLoader::isTutorialLoaded() { return engine::settings::GetInt(Key_TutorialLoaded) == 1; }

void BeginnerTutorialSceneLoader::setIsTutorialLoaded(bool isLoaded) {
    engine::settings::SetInt(Key_TutorialLoaded, isLoaded);
}

bool BeginnerTutorialSceneLoader::TryLoad() {
    if (isTutorialLoaded()) return false;
    setIsTutorialLoaded(true);
    GameSceneManager::GoToScene(std::string(TutorialSceneName), false);
    return true;
}

ENGINE_TYPE(TutorialDefinition, engine::Asset) {
    type.Field("title", &TutorialDefinition::title);
    type.Field("message", &TutorialDefinition::message);
    type.Field("image", &TutorialDefinition::image);
}

ENGINE_TYPE(TutorialViewController, UIViewController) {
    type.Field("textTitle", &TutorialViewController::textTitle);
    type.Field("textMessage", &TutorialViewController::textMessage);
    type.Field("imageDisplay", &TutorialViewController::imageDisplay);
}

void TutorialViewController::Show(const TutorialDefinition& page) {
    if (textTitle) textTitle->setText(page.title);
    if (textMessage) textMessage->setText(page.message);
    // Set even when the page has no image, so that the last page's picture does not stay.
    if (imageDisplay) imageDisplay->sprite = page.image;
    Show();
}

ENGINE_TYPE(TutorialEvent_TutorialView, GameEventObject) {
    type.Field("tutorialDefinition", &TutorialEvent_TutorialView::tutorialDefinition);
    type.Field("completedEvent", &TutorialEvent_TutorialView::completedEvent);
}

engine::Routine TutorialEvent_TutorialView::Play() {
    const engine::Ref<TutorialViewController> view = TutorialViewController::instance();
    if (view && tutorialDefinition) {
        *pageHoldingInput = this;
        PlayerInputController::setDisableInput(true);
        view->Show(*tutorialDefinition);
        // A view that is destroyed also ends the wait, which could otherwise never finish.
        co_await engine::Until([view] { return !view || view->viewState() == ViewState::Closed; });
        ReleaseInput();
    } else {
        // The routine goes on to completedEvent even so, and whatever is bound to it still
        // follows.
        engine::log::Error("{} has no page, or the scene has no TutorialViewController to show it.", node().name);
    }
    completedEvent.Raise();
}

// Runs at the end of Play and again from OnDestroy. After a normal end the second call finds
// another page or none and does nothing; for a page stopped midway it is the one that gives the
// input back.
void TutorialEvent_TutorialView::ReleaseInput() {
    if (*pageHoldingInput != this) return;
    *pageHoldingInput = nullptr;
    PlayerInputController::setDisableInput(false);
}

ENGINE_TYPE(TutorialEvent_Initialization, TutorialEvent_TutorialView) {
    type.Field("initialTutorialDelay", &TutorialEvent_Initialization::initialTutorialDelay);
    type.Field("initializeEvent", &TutorialEvent_Initialization::initializeEvent);
    type.Method("TogglePlayerUltimateCharge", [](TutorialEvent_Initialization&, bool enable) {
        TutorialEvent_Initialization::TogglePlayerUltimateCharge(enable);
    });
}

engine::Routine TutorialEvent_Initialization::Play() {
    initializeEvent.Raise();
    co_await engine::Until(GameCore::IsGameInProgress);
    // Comes after the wait because it acts on the player's character, and does nothing without
    // one.
    TogglePlayerUltimateCharge(false);
    co_await engine::Seconds(initialTutorialDelay);
    co_await TutorialEvent_TutorialView::Play();
}

void TutorialEvent_Initialization::TogglePlayerUltimateCharge(bool enable) {
    const GamePlayersManager* players = GameCore::PlayersManager();
    GameEntity* character = players ? players->playerControlledCharacter() : nullptr;
    if (!character) return;
    for (const auto name :
         {EntityStatsName::UltimateChargeRate, EntityStatsName::DamageDealtToUltimateChargeMultiplier}) {
        EntityStatsEntry* stat = character->entityStats()[name];
        if (!stat) continue;
        if (enable) {
            // Each call with false adds one more modifier, so this one call has to clear them all.
            stat->ClearAllModifiers(true);
        } else {
            stat->AddModifier(-1.0f, EntityStatModifierType::PercentMultiply);
        }
    }
}

ENGINE_TYPE(TutorialEvent_Completion, GameEventObject) {
    type.Field("initializeEvent", &TutorialEvent_Completion::initializeEvent);
    type.Field("exitDelay", &TutorialEvent_Completion::exitDelay);
}

engine::Routine TutorialEvent_Completion::Play() {
    initializeEvent.Raise();
    const engine::Ref<GameManager> manager = GameCore::GameManager();
    // Without a loaded mode there is no state to switch, but the exit below still follows.
    if (manager && manager->isGameModeLoaded()) manager->gameModeController()->TrySwitchGameState(GameState::Finished);
    co_await engine::Seconds(exitDelay);
    // The manager may have gone during the delay.
    if (manager) manager->Exit(std::string(GameScenes::GameClient_MainMenu));
}

ENGINE_TYPE(TutorialAbilityLesson, engine::Component) {
    type.Field("actionIndex", &TutorialAbilityLesson::actionIndex);
    type.Field("usedEvent", &TutorialAbilityLesson::usedEvent);
}

void TutorialAbilityLesson::OnFrame() {
    const GamePlayersManager* players = GameCore::PlayersManager();
    auto* character = dynamic_cast<GameCharacter*>(players ? players->playerControlledCharacter() : nullptr);
    const auto* actions = character ? character->node().Get<CharacterActionController>() : nullptr;
    const AbilityAction* action = actions ? actions->GetEquippedAction(actionIndex) : nullptr;
    // _wasInUse keeps its value over frames without a character or an equipped action.
    if (!action) return;

    // Started on frames 1 to 3 and not on frame 4, the action raises usedEvent on frame 4.
    const bool wasInUse = std::exchange(_wasInUse, action->isStarted());
    if (_wasInUse) return;
    // Sets the charge itself, so it does not depend on the rates that TogglePlayerUltimateCharge
    // holds down. The charge is left alone while the action runs.
    if (actions->IsUltimateAbilityAction(*action)) character->setUltimateCharge(character->ultimateChargeMax());
    if (wasInUse) usedEvent.Raise();
}

}  // namespace kestrelfall
