#pragma once

#include <deque>
#include <memory>
#include <optional>

#include "content/resources/game_ui_resources.h"
#include "controls/match_context.h"
#include "engine/scene/component.h"
#include "ui/hud/entity_profile_panel.h"

// The kill feed: listeners turn what happens into messages, and a manager shows these one after another.

namespace kestrelfall {

class ViewController;

struct BattleMessage {
    BattleMessageType messageType = BattleMessageType::Undefined;  ///< Chooses the template.

    virtual ~BattleMessage() = default;
};

struct BattleMessage_EntityDestroyed : BattleMessage {
    std::optional<EntityProfileData> targetInfo;
    std::optional<EntityProfileData> attackerInfo;
};

/// One message on the screen. It closes itself.
class BattleMessageObject : public engine::Component {
public:
    engine::Ref<ViewController> viewController;
    float displayDuration = 3.0f;  ///< Scaled seconds, from when it has come in fully.

    virtual void Initialize(std::shared_ptr<const BattleMessage> message);
    const BattleMessage* message() const { return _message.get(); }
    void Show();
    bool IsCompleted() const;

    void OnFrame() override;

private:
    void OnViewReady();

    std::shared_ptr<const BattleMessage> _message;
    float _displayStartTime = 0.0f;
};

class BattleMessageObject_EntityDestroyed : public BattleMessageObject {
public:
    engine::Ref<EntityProfilePanelInitializer> profilePanel_Target;
    engine::Ref<EntityProfilePanelInitializer> profilePanel_Attacker;

    void Initialize(std::shared_ptr<const BattleMessage> message) override;
};

/// The queue. What is still in it when the game finishes is never shown.
class BattleMessageUIManager : public engine::Component {
public:
    engine::Ref<engine::Node> messageObjectContainer;

    /// Ignored unless the game is in progress, and for a message that is waiting already.
    void AddMessage(std::shared_ptr<const BattleMessage> message);

    void StartProcessMessages();
    void StopProcessMessages() { _processing.Stop(); }
    bool isProcessingMessages() const { return _processing.isRunning(); }
    BattleMessageObject* currentMessageObject() const { return _currentMessageObject.get(); }

    /// Null when the message's type has no template.
    BattleMessageObject* CreateMessageObject(std::shared_ptr<const BattleMessage> message) const;
    static void DisposeMessageObject(BattleMessageObject& messageObject);

    void OnFirstFrame() override;

private:
    void OnGameStateChanged(GameState state);
    engine::Routine ProcessMessages();

    std::deque<std::shared_ptr<const BattleMessage>> _messages;
    engine::Ref<BattleMessageObject> _currentMessageObject;
    engine::RoutineHandle _processing;
};

class BattleMessageListener : public engine::Component {
public:
    engine::Ref<BattleMessageUIManager> messageUIManager;
    BattleMessageType messageType = BattleMessageType::Undefined;  ///< Stamped on its messages.
};

/// Reports each character that a character kills.
class BattleMessageListener_CharacterDestroyed : public BattleMessageListener {
public:
    void OnFirstFrame() override;

private:
    void OnEntityDeath(GameEntity& target, GameEntity* attacker);
};

}  // namespace kestrelfall
