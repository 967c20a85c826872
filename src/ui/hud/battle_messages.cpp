/*
 * Queues battle messages and shows them one at a time. A listener turns a death into a message and
 * gives it to the manager, whose routine creates an object from the template for the message's
 * type, shows it, waits until its view has closed, destroys it and takes the next. Each object
 * times its own closing, so the routine only watches for the end.
 */
#include "ui/hud/battle_messages.h"

#include <algorithm>

#include "engine/core/clock.h"
#include "engine/core/registry.h"
#include "entities/core/game_character.h"
#include "entities/core/game_entity_manager.h"
#include "framework/views/view_controller.h"
#include "ui/hud/hud_gates.h"

namespace kestrelfall {

// Messages on the screen

ENGINE_TYPE(BattleMessageObject, engine::Component) {
    type.Field("viewController", &BattleMessageObject::viewController);
    type.Field("displayDuration", &BattleMessageObject::displayDuration);
}

void BattleMessageObject::Initialize(std::shared_ptr<const BattleMessage> message) {
    _message = std::move(message);
    // Subscribed before Show, so that the ready event that starts the timing is heard. AddUnique
    // keeps a repeated Initialize from subscribing twice.
    viewController->ViewReadyEvent.AddUnique(this, &BattleMessageObject::OnViewReady);
}

void BattleMessageObject::Show() { viewController->Show(); }

bool BattleMessageObject::IsCompleted() const { return viewController->viewState() == ViewState::Closed; }

void BattleMessageObject::OnViewReady() { _displayStartTime = engine::Clock::time(); }

void BattleMessageObject::OnFrame() {
    // Before the view is ready the start time is still 0 and this may already be true, so the
    // state test below is what holds the closing back. A view ready at 12 s with a duration of 3
    // closes on the first frame after 15 s.
    const bool isOverdue = engine::Clock::time() > _displayStartTime + displayDuration;
    if (isOverdue && viewController->viewState() == ViewState::Ready) viewController->Close();
}

ENGINE_TYPE(BattleMessageObject_EntityDestroyed, BattleMessageObject) {
    type.Field("profilePanel_Target", &BattleMessageObject_EntityDestroyed::profilePanel_Target);
    type.Field("profilePanel_Attacker", &BattleMessageObject_EntityDestroyed::profilePanel_Attacker);
}

void BattleMessageObject_EntityDestroyed::Initialize(std::shared_ptr<const BattleMessage> message) {
    // The pointer is taken before the message is moved away, and stays valid because the base
    // class keeps the message.
    const auto* kill = dynamic_cast<const BattleMessage_EntityDestroyed*>(message.get());
    BattleMessageObject::Initialize(std::move(message));
    if (!kill) return;
    if (profilePanel_Target && kill->targetInfo) profilePanel_Target->Initialize(*kill->targetInfo);
    if (profilePanel_Attacker && kill->attackerInfo) profilePanel_Attacker->Initialize(*kill->attackerInfo);
}

// The queue

ENGINE_TYPE(BattleMessageUIManager, engine::Component) {
    type.Field("messageObjectContainer", &BattleMessageUIManager::messageObjectContainer);
}

void BattleMessageUIManager::OnFirstFrame() { hud::FollowGameState(this, &BattleMessageUIManager::OnGameStateChanged); }

void BattleMessageUIManager::OnGameStateChanged(GameState state) {
    // The message on the screen still closes through its own OnFrame.
    if (state == GameState::Finished) StopProcessMessages();
}

void BattleMessageUIManager::AddMessage(std::shared_ptr<const BattleMessage> message) {
    // Messages are compared by pointer, so two separate messages with the same content are both
    // queued. One already on the screen has left the queue and can be added again.
    if (!message || !GameCore::IsGameInProgress() || std::ranges::count(_messages, message) > 0) return;
    _messages.push_back(std::move(message));
    if (!isProcessingMessages()) StartProcessMessages();
}

void BattleMessageUIManager::StartProcessMessages() {
    // Two routines must not run at once, since both would work on the same queue and current
    // object.
    StopProcessMessages();
    _processing = Start(ProcessMessages());
}

// The wait comes first, so a restarted routine finishes with an object left from the run before.
// The queue is tested only after the current message is gone, so messages added meanwhile are
// shown by the same run; the routine ends when none is left, and AddMessage starts it again.
engine::Routine BattleMessageUIManager::ProcessMessages() {
    while (true) {
        while (_currentMessageObject && !_currentMessageObject->IsCompleted()) co_await engine::NextFrame();
        if (_currentMessageObject) DisposeMessageObject(*std::exchange(_currentMessageObject, nullptr));
        if (_messages.empty()) co_return;

        _currentMessageObject = CreateMessageObject(_messages.front());
        _messages.pop_front();
        // Without a template there is no object: the message is dropped and the loop goes straight
        // to the next.
        if (_currentMessageObject) _currentMessageObject->Show();
    }
}

BattleMessageObject* BattleMessageUIManager::CreateMessageObject(std::shared_ptr<const BattleMessage> message) const {
    const engine::Node* root = GameUIResources::LoadBattleMessagePrefab(message->messageType);
    const auto* prefab = root ? root->Get<BattleMessageObject>() : nullptr;
    // Covers both a type without a template and a template without a BattleMessageObject.
    if (!prefab) return nullptr;
    BattleMessageObject& created = engine::Instantiate(*prefab, messageObjectContainer.get());
    created.Initialize(std::move(message));
    return &created;
}

void BattleMessageUIManager::DisposeMessageObject(BattleMessageObject& messageObject) {
    messageObject.node().Destroy();
}

// Listeners

ENGINE_TYPE(BattleMessageListener, engine::Component) {
    type.Field("messageUIManager", &BattleMessageListener::messageUIManager);
    type.Field("messageType", &BattleMessageListener::messageType);
}

ENGINE_TYPE(BattleMessageListener_CharacterDestroyed, BattleMessageListener) {}

void BattleMessageListener_CharacterDestroyed::OnFirstFrame() {
    GameEntityManager* entities = GameCore::EntityManager();
    if (entities) entities->EntityDeathEvent.Add(this, &BattleMessageListener_CharacterDestroyed::OnEntityDeath);
}

void BattleMessageListener_CharacterDestroyed::OnEntityDeath(GameEntity& target, GameEntity* attacker) {
    // The cast of a null attacker is null too, so a death that nobody caused is not reported, and
    // the attacker can be dereferenced below.
    if (!messageUIManager || !dynamic_cast<GameCharacter*>(&target) || !dynamic_cast<GameCharacter*>(attacker)) return;
    auto kill = std::make_shared<BattleMessage_EntityDestroyed>();
    kill->messageType = messageType;
    kill->targetInfo = EntityProfileData::Of(target);
    kill->attackerInfo = EntityProfileData::Of(*attacker);
    messageUIManager->AddMessage(std::move(kill));
}

}  // namespace kestrelfall
