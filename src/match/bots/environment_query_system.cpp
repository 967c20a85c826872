/*
 * Keeps the map's markers for bots and answers questions about them: team bases, zone priorities
 * and passages too narrow for a given agent. Each narrow-path trigger reports characters as they
 * enter, leave or die, and the query system records one current path per character. A lookup then
 * compares that path's radius with the asking agent's, so its answer depends on what the triggers
 * have reported.
 */
#include "match/bots/environment_query_system.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/navigation/navigation.h"
#include "engine/physics/collider.h"
#include "entities/core/game_character.h"
#include "match/maps/capture_zone.h"

namespace kestrelfall {
namespace {

template <class Marker>
void Collect(std::vector<engine::Ref<Marker>>& markers) {
    const std::vector<Marker*> found = engine::FindAllInScenes<Marker>();
    markers.assign(found.begin(), found.end());
}

}  // namespace

ENGINE_TYPE(SafePoint, engine::Component) {}

ENGINE_TYPE(TeamBasePoint, engine::Component) { type.Field("teamId", &TeamBasePoint::teamId); }

ENGINE_TYPE(TeamPriority) {
    type.Field("teamId", &TeamPriority::teamId);
    type.Field("priority", &TeamPriority::priority);
    // Clamps on load, so an authored 0 becomes 1 and a 15 becomes 10.
    type.AfterRead([](TeamPriority& entry) {
        entry.priority = engine::Clamp(entry.priority, TeamPriority::MinPriority, TeamPriority::MaxPriority);
    });
}

ENGINE_TYPE(CapturePoint, engine::Component) {
    type.Field("captureZone", &CapturePoint::captureZone);
    type.Field("priorityOnTeams", &CapturePoint::priorityOnTeams);
}

int CapturePoint::GetPriority(int teamId) const {
    const auto entry = std::ranges::find(priorityOnTeams, teamId, &TeamPriority::teamId);
    if (entry != priorityOnTeams.end()) return entry->priority;
    engine::log::Warning("{} not assigned priority for team {}", node().name, teamId);
    return TeamPriority::MinPriority;
}

ENGINE_TYPE(NarrowPath, engine::Component) {
    type.Field("largestPassableAgentTypeID", &NarrowPath::largestPassableAgentTypeID);
}

// Until this has run the radius is 0, which makes the path too narrow for any agent of positive
// radius.
void NarrowPath::OnFirstFrame() {
    _maxPassableRadius = engine::navigation::GetAgentType(largestPassableAgentTypeID).radius;
}

void NarrowPath::OnTriggerEnter(engine::Collider& other) {
    GameEntity* character = other.node().Get<GameCharacter>();
    if (!character) return;
    _charactersInside.emplace_back(character);
    // A death inside must release the character too, or it would stay recorded as being in the
    // passage until a trigger exit came.
    character->DeathEvent.AddUnique(this, &NarrowPath::OnCharacterDeath);
    if (auto* system = EnvironmentQuerySystem::instance()) system->SetCharacterInNarrowPath(*character, this);
}

void NarrowPath::OnTriggerExit(engine::Collider& other) {
    if (auto* character = other.node().Get<GameCharacter>()) Release(*character);
}

void NarrowPath::Release(GameEntity& character) {
    // Erases every matching entry, so a character that was added twice by repeated enters is gone
    // after one release.
    std::erase(_charactersInside, &character);
    character.DeathEvent.Remove(this, &NarrowPath::OnCharacterDeath);
    if (auto* system = EnvironmentQuerySystem::instance()) system->SetCharacterInNarrowPath(character, nullptr);
}

ENGINE_TYPE(EnvironmentQuerySystem, engine::Component) {
    type.Field("safePoints", &EnvironmentQuerySystem::safePoints);
    type.Field("capturePoints", &EnvironmentQuerySystem::capturePoints);
    type.Field("teamBasePoints", &EnvironmentQuerySystem::teamBasePoints);
    type.Method("Debug_SetSafePoints", &EnvironmentQuerySystem::Debug_SetSafePoints);
    type.Method("Debug_SetCapturePoints", &EnvironmentQuerySystem::Debug_SetCapturePoints);
    type.Method("Debug_SetTeamBasePoints", &EnvironmentQuerySystem::Debug_SetTeamBasePoints);
}

TeamBasePoint* EnvironmentQuerySystem::GetTeamBase(int teamId) const {
    for (const auto& point : teamBasePoints) {
        // Empty references are skipped, and the first base of the team wins.
        if (point && point->teamId == teamId) return point.get();
    }
    engine::log::Warning("Team base not found. Team Id: {}", teamId);
    return nullptr;
}

void EnvironmentQuerySystem::SetCharacterInNarrowPath(GameEntity& character, NarrowPath* path) {
    // Keeps one path per character: a new path replaces the previous one, and null marks the
    // character as outside.
    _characterInNarrowPathStatus[character] = path;
}

bool EnvironmentQuerySystem::IsCharacterInUnpassableNarrowPath(const GameEntity& character,
                                                               float navMeshAgentRadius) const {
    const engine::Ref<NarrowPath> path = _characterInNarrowPathStatus.ValueOr(&character);
    // Strictly smaller: with a passable radius of 0.5, an agent of 0.5 may follow and one of 0.8
    // may not. A character with no path gives false.
    return path && path->maxPassableRadius() < navMeshAgentRadius;
}

void EnvironmentQuerySystem::Debug_SetSafePoints() { Collect(safePoints); }
void EnvironmentQuerySystem::Debug_SetCapturePoints() { Collect(capturePoints); }
void EnvironmentQuerySystem::Debug_SetTeamBasePoints() { Collect(teamBasePoints); }

}  // namespace kestrelfall
