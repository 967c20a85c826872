#pragma once

#include <vector>

#include "engine/core/ordered_map.h"
#include "engine/physics/contact_listener.h"
#include "framework/views/singleton.h"

namespace kestrelfall {

class CaptureZone;
class GameEntity;

/// A place that a fleeing bot may run to.
class SafePoint : public engine::Component {};

class TeamBasePoint : public engine::Component {
public:
    int teamId = 0;
};

struct TeamPriority {
    static constexpr int MinPriority = 1;
    static constexpr int MaxPriority = 10;

    int teamId = 0;
    int priority = MinPriority;
};

/// Says how much each team's bots want a zone.
class CapturePoint : public engine::Component {
public:
    engine::Ref<CaptureZone> captureZone;
    std::vector<TeamPriority> priorityOnTeams;

    /// The lowest, after a warning, for a team that is not listed.
    int GetPriority(int teamId) const;
};

/// A trigger over a passage that only small characters fit, so that larger bots know not to chase them into it.
class NarrowPath : public engine::Component, public engine::ContactListener {
public:
    int largestPassableAgentTypeID = 0;

    float maxPassableRadius() const { return _maxPassableRadius; }
    const std::vector<engine::Ref<GameEntity>>& charactersInside() const { return _charactersInside; }

    void OnFirstFrame() override;
    void OnTriggerEnter(engine::Collider& other) override;
    void OnTriggerExit(engine::Collider& other) override;

private:
    void Release(GameEntity& character);
    void OnCharacterDeath(GameEntity& character, GameEntity* /*attacker*/) { Release(character); }

    float _maxPassableRadius = 0.0f;
    std::vector<engine::Ref<GameEntity>> _charactersInside;
};

/// The map's directory of bot markers.
class EnvironmentQuerySystem : public Singleton<EnvironmentQuerySystem> {
public:
    std::vector<engine::Ref<SafePoint>> safePoints;
    std::vector<engine::Ref<CapturePoint>> capturePoints;
    std::vector<engine::Ref<TeamBasePoint>> teamBasePoints;

    /// Null, after a warning, when the team has none.
    TeamBasePoint* GetTeamBase(int teamId) const;

    void SetCharacterInNarrowPath(GameEntity& character, NarrowPath* path);
    bool IsCharacterInUnpassableNarrowPath(const GameEntity& character, float navMeshAgentRadius) const;

    /// Each replaces a list with all such markers in the loaded scenes.
    void Debug_SetSafePoints();
    void Debug_SetCapturePoints();
    void Debug_SetTeamBasePoints();

private:
    engine::OrderedMap<engine::Ref<GameEntity>, engine::Ref<NarrowPath>> _characterInNarrowPathStatus;
};

}  // namespace kestrelfall
