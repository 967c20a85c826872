#pragma once

#include <optional>
#include <vector>

#include "engine/core/event.h"
#include "match/bots/ai_component.h"

namespace engine {
class NavMeshAgent;
}

namespace kestrelfall {

class CaptureZone;
class CharacterMotor;
class PrefabSpawner;

/// Plans a bot's paths, and follows them by holding the movement stick as a player would.
class AIMovementController : public AIComponent {
public:
    /// On the level.
    static constexpr float DistanceToProceedNextNavMeshCorner = 0.5f;
    /// Seconds without reaching a corner, after which the path is given up.
    static constexpr float GettingStuckDetectionTime = 4.0f;

    engine::Event<> ClearPathEvent;

    engine::Ref<engine::NavMeshAgent> navMeshAgent;
    bool spawnIndicators = false;  ///< Shows each corner of the path, for debugging.
    engine::Ref<PrefabSpawner> cornerIndicatorSpawner;

    void Initialize();

    /// A pass of the tree plans or clears its path between these two.
    void MovementInputInitialize();
    void MovementInputFinalize();
    /// Sets the stick whether the bot can move or not.
    void MoveAlongCalculatedPath();
    engine::Vec2 GetMovementInput() const { return _movementAxisInput; }
    /// False in the air.
    bool CanMove() const;

    /// For a target off the mesh, to the nearest point within 4 of it.
    void CalculatePath(engine::Vec3 target);
    void ClearCalculatedPath();
    bool IsCalculatedPathEmpty() const { return _movingPathCorners.empty(); }
    /// The next one first.
    const std::vector<engine::Vec3>& movingPathCorners() const { return _movingPathCorners; }

    /// The path is dropped whenever this has moved far enough.
    void SetMovingTarget(engine::Node* target);
    engine::Node* GetMovingTarget() const { return _movingTarget.get(); }
    bool HasMovingTarget() const { return static_cast<bool>(_movingTarget); }

    /// Pulls a destination outside the zone back into it, unless the bot needs room to keep from an enemy in there.
    engine::Vec3 GetOverridePositionInZone(engine::Vec3 position, const CaptureZone* zone) const;
    std::optional<engine::Vec3> TryGetNearestPointOnNavMesh(engine::Vec3 position) const;
    float GetNavMeshAgentRadius() const;

    void OnEnable() override;
    void OnFrame() override { _sidestep.CountFrame(); }

private:
    void CheckCorner();
    void CheckBlocked();
    void DropCorners(std::size_t count);
    engine::Vec2 AxisTowards(engine::Vec3 corner) const;
    void OnAIJumped();
    void OnAILanded();
    engine::Routine ResetAgent();

    engine::Ref<CharacterMotor> _motor;
    std::vector<engine::Vec3> _movingPathCorners;
    std::vector<engine::Ref<engine::Node>> _cornerIndicators;
    float _currentCornerProceedTime = 0.0f;
    engine::Ref<engine::Node> _movingTarget;
    engine::Vec3 _lastTargetPosition;
    engine::Vec2 _movementAxisInput;

    engine::Vec3 _lastPosition;  ///< At the start of the last pass.
    float _blockedTime = 0.0f;
    float _sidestepDegrees = 0.0f;
    Cooldown _sidestep;
};

}  // namespace kestrelfall
