/*
 * Ties a character to its networked entity: its resources, pose, toggle skills and place in the
 * roster. AttachPlayerCharacter packs the player's details into a token, and Initialize reads the
 * token back, subscribes according to role and binds the replicated values. The owner sends its
 * toggles as events with a slot index, and other peers act on their own copy of that action.
 * Toggles that were already on when a peer joined come from the token instead. Detached takes the
 * subscriptions off again.
 */
#include "netmatch/views/network_character_view.h"

#include "engine/core/registry.h"
#include "engine/graphics/renderer.h"
#include "engine/net/network.h"
#include "engine/scene/node.h"
#include "entities/abilities/ability_action_toggle_skill.h"
#include "entities/core/game_character.h"
#include "entities/motion/character_action_controller.h"
#include "entities/motion/entity_targeting_controller.h"
#include "match/core/game_core.h"
#include "match/roster/game_players_manager.h"
#include "match/session/game_session_manager.h"
#include "netmatch/tokens/entity_tokens.h"
#include "netmatch/views/network_entity_event_listener.h"

namespace kestrelfall {
namespace {

// Gives false for a null action, since a dynamic_cast of null is null, so an empty slot may be
// passed in.
bool IsToggle(const AbilityAction* action) { return dynamic_cast<const AbilityAction_ToggleSkill*>(action); }

}  // namespace

ENGINE_TYPE(NetworkCharacterView, NetworkEntityView) {
    type.Field("simulateTransform", &NetworkCharacterView::simulateTransform);
    type.Field("renderTransform", &NetworkCharacterView::renderTransform);
    type.Field("setCharacterModelAsRenderTransform", &NetworkCharacterView::setCharacterModelAsRenderTransform);
}

GameCharacter* NetworkCharacterView::gameCharacter() const { return gameEntity.As<GameCharacter>(); }

void NetworkCharacterView::AttachPlayerCharacter(const GameSessionPlayer& player) {
    if (!gameCharacter() || !entity()) return;
    const auto token = std::make_shared<NetworkPlayerCharacterSetupToken>(*gameCharacter(), player.characterId,
                                                                          player.playerId, player.playerName);
    // The token's constructor takes no equipment, so it is filled in before Attach gets the token.
    token->equipments = player.equipments;
    engine::network().Attach(entity()->node(), token);
}

void NetworkCharacterView::Initialize() {
    NetworkEntityView::Initialize();
    GameCharacter* character = gameCharacter();
    if (!character) return;

    if (isOwner() && character->actionController) {
        CharacterActionController& actions = *character->actionController;
        // One handler serves both events and tells them apart by isStarted().
        actions.ActionStartedEvent.AddUnique(this, &NetworkCharacterView::OnAbilityActionToggle_Local);
        actions.ActionEndedEvent.AddUnique(this, &NetworkCharacterView::OnAbilityActionToggle_Local);
    } else if (!isOwner() && networkEventListener) {
        networkEventListener->EntitySkillToggleEvent.AddUnique(this, &NetworkCharacterView::OnSkillToggle_Network);
    }
    if (INetworkCharacterState* replicated = characterState()) BindState(*character, *replicated);

    const auto* token = attachToken<NetworkPlayerCharacterSetupToken>();
    GamePlayersManager* players = GameCore::PlayersManager();
    // A character attached without a player token gets no roster entry.
    if (token && players) players->RegisterPlayerCharacter(entity(), *character, token->entityId);

    SyncAbilityActionExecutionState();
    // An owner without control keeps its target detector; only a peer that is neither owner nor
    // controller switches it off.
    if (!isOwner() && !hasControl() && character->targetingController) {
        character->targetingController->ToggleTargetDetector(false);
    }
}

void NetworkCharacterView::BindState(GameCharacter& character, INetworkCharacterState& replicated) {
    // Builds the setter for an incoming value. It holds a Ref and tests it on each call, so a
    // value that comes after the character has gone does nothing. Taking the member function as an
    // argument lets mp and ultimate charge share it.
    const auto applyWith = [target = engine::Ref(character)](void (GameCharacter::*forceSet)(float)) {
        return [target, forceSet](float value) {
            if (target) (*target.*forceSet)(value);
        };
    };
    Mirror(
        replicated.mp, character.MpChangedEvent, [&character] { return character.mp(); },
        applyWith(&GameCharacter::ForceSetMp));
    Mirror(
        replicated.ultimateCharge, character.UltimateChargeChangedEvent,
        [&character] { return character.ultimateCharge(); }, applyWith(&GameCharacter::ForceSetUltimateCharge));

    // The model's node has to be chosen before Bind, which gets renderTransform as it is at that
    // moment. Without a simulateTransform no pose is bound.
    if (setCharacterModelAsRenderTransform && character.mainRenderer) renderTransform = character.mainRenderer->node();
    if (simulateTransform) replicated.transform.Bind(*simulateTransform, renderTransform.get());
}

void NetworkCharacterView::InitializeProxyEntity() {
    const auto* token = attachToken<NetworkPlayerCharacterSetupToken>();
    if (token) gameEntity->SetDisplayName(token->displayName);
    NetworkEntityView::InitializeProxyEntity();

    // The session's own token carries no equipment, and the result scene wants the skins and poses.
    GameSession* session = GameSessionManager::currentSession();
    if (token && session) session->SetPlayerEquipments(token->entityId, token->equipments);
}

void NetworkCharacterView::Detached() {
    NetworkEntityView::Detached();
    // Handlers of both roles are removed without asking which role this peer had.
    if (networkEventListener) networkEventListener->EntitySkillToggleEvent.RemoveAll(this);
    GameCharacter* character = gameCharacter();
    if (!character) return;
    character->MpChangedEvent.RemoveAll(this);
    character->UltimateChargeChangedEvent.RemoveAll(this);
    if (CharacterActionController* actions = character->actionController.get()) {
        actions->ActionStartedEvent.RemoveAll(this);
        actions->ActionEndedEvent.RemoveAll(this);
    }
}

void NetworkCharacterView::OnEntityStatsChanged_Network(EntityStatsName statsName, float statsValue) {
    NetworkEntityView::OnEntityStatsChanged_Network(statsName, statsValue);
    GameCharacter* character = gameCharacter();
    const INetworkCharacterState* replicated = characterState();
    if (!character || !replicated) return;
    // The base handles the new maximum first, then the replicated value is set again. If the
    // maximum rises from 100 to 150 and a charge of 130 came ahead of it, this sets 130 once more
    // under the new maximum.
    if (statsName == EntityStatsName::UltimateChargeMax) character->ForceSetUltimateCharge(replicated->ultimateCharge);
    if (statsName == EntityStatsName::MpMax) character->ForceSetMp(replicated->mp);
}

// Toggle skills

AbilityAction* NetworkCharacterView::GetEquippedAction(int index) const {
    const GameCharacter* character = gameCharacter();
    return character && character->actionController ? character->actionController->GetEquippedAction(index) : nullptr;
}

void NetworkCharacterView::OnAbilityActionToggle_Local(AbilityAction& action) const {
    if (!IsToggle(&action)) return;
    // The slot index stands for the action in the event, so peers must hold the same actions in
    // the same slots.
    const int index = action.actionController->GetEquippedActionIndex(action);
    NetworkEntityEventHelper::SendEntitySkillToggleEvent(*entity(), index, action.isStarted());
}

void NetworkCharacterView::OnSkillToggle_Network(int abilityIndex, bool isOn) {
    AbilityAction* action = GetEquippedAction(abilityIndex);
    if (!action) return;
    // A controlling peer really runs or cancels the action; any other only raises its started or
    // ended event for whatever listens. Nothing is echoed back, since only an owner subscribes the
    // handler that sends.
    if (hasControl()) {
        isOn ? action->Execute() : action->Cancel();
    } else {
        isOn ? action->InvokeActionStartedEvent() : action->InvokeActionEndedEvent();
    }
}

void NetworkCharacterView::SyncAbilityActionExecutionState() {
    const auto* token = attachToken<NetworkPlayerCharacterSetupToken>();
    if (!token || isOwner()) return;
    for (int index = 0; index < std::ssize(token->abilityActionExecutionStates); ++index) {
        const bool isOn = token->abilityActionExecutionStates[index];
        // With true in slots 1 and 2, a toggle in the first and an ordinary skill in the second,
        // only slot 1 is switched on: a skill that merely happened to be running is not replayed.
        if (isOn && IsToggle(GetEquippedAction(index))) OnSkillToggle_Network(index, true);
    }
}

}  // namespace kestrelfall
