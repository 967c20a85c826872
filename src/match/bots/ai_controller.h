#pragma once

#include "engine/behaviour/behaviour_tree.h"
#include "entities/motion/bot_input_source.h"

namespace kestrelfall {

class AIActionController;
class AIBasicData;
class AICharacterData;
class AIEnemyObservation;
class AIMovementController;
class AISkillBehaviour;
class AITargetDetector;
class AITaskController;
class AITeam;
class GameCharacter;
class PlayerController;

/// The root of a bot, which lives as a child of its character. It names its parts' questions and operations for the
/// behaviour tree, and hands the player controller the stick and buttons that the tree's last pass left.
class AIController : public engine::Component, public BotInputSource, public engine::BehaviourAgent {
public:
    engine::Ref<AITaskController> aiTaskController;
    engine::Ref<AIMovementController> aiMovementController;
    engine::Ref<AIActionController> aiActionController;
    engine::Ref<AITargetDetector> aiTargetDetector;
    engine::Ref<AIEnemyObservation> aiEnemyObservation;
    engine::Ref<AISkillBehaviour> aiSkillBehaviour;
    engine::Ref<engine::BehaviourTreeOwner> behaviour;  ///< Disabled in the template, until the bot is ready.

    engine::Ref<AITeam> team;  ///< Set by the team.

    // From its first frame on.
    const AIBasicData& aiBasicData() const;
    const AICharacterData& aiCharacterData() const;
    PlayerController& playerController() const;
    GameCharacter& gameChar() const;

    /// Seconds between the starts of the last two passes.
    float behaviourTreeUpdateInterval() const { return _behaviourTreeUpdateInterval; }

    /// Bots give the players half a second's start. Once true, it stays so.
    bool CheckGameStarted();
    /// Seconds since the game started.
    static float ElapsedMatchTime();

    PlayerInput GenerateInput() override;
    engine::BehaviourLeaves MakeLeaves() override;

    void OnFirstFrame() override;
    void OnEnable() override;
    void OnFrame() override;

private:
    void OnStartBehaviourTree();

    engine::Ref<const AICharacterData> _aiCharacterData;
    engine::Ref<PlayerController> _playerController;
    engine::Ref<GameCharacter> _gameChar;
    float _behaviourTreeLastStartLoopTime = 0.0f;
    float _behaviourTreeUpdateInterval = 0.0f;
    bool _isGameStarted = false;
};

}  // namespace kestrelfall
