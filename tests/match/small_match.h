/*
 * Gives mode tests a small running match to derive from. The constructor registers the templates
 * and spawns the managers, one of the two map helpers lays out the field, and Play opens a
 * session, starts the mode and seats fighters until the mode is in progress. The managers and the
 * current session are reached through static accessors, so they must exist before the steps that
 * use them.
 */
#pragma once

#include "entities/core/game_entity.h"
#include "match/core/game_core.h"
#include "match/core/game_manager.h"
#include "match/maps/game_map_manager.h"
#include "match/modes/game_mode_controller.h"
#include "match/roster/game_players_manager.h"
#include "match/session/game_session_manager.h"
#include "support/test_world.h"

namespace kestrelfall {

/// The real managers and shipped modes, with a bare map and with fighters that only stand where they are put.
class SmallMatchTest : public support::WorldTest {
protected:
    // The templates must be registered before SpawnMap and Play, which spawn them by name.
    SmallMatchTest() {
        world.AddFile("resources/Fighter.json", R"({"layer": "Character", "CapsuleMover": {}, "GameEntity": {
            "destructionMethod": "Deactivate", "defaultHurtInvulnerableDuration": 0, "initializeOnStart": true,
            "definition": {"$type": "EntityDefinition", "baseStats": {"statsEntries": {"HpMax": 1000}}}}})");
        // The radius is 2 and the zones lie at x = 10 and x = -10, so fighters that Play puts at x
        // = 0 start outside both.
        world.AddFile("resources/Zone.json", R"({"layer": "Trigger", "SphereCollider": {"radius": 2, "isTrigger": true},
            "CollisionMessageRelay": {}, "CaptureZone": {"zoneTrigger": "."}})");
        world.Spawn(R"({"GameManager": {}, "GamePlayersManager": {}, "GameMapManager": {}, "GameEntityManager": {}})");
        PlayerSessionManager::CreatePlayerSession("p0");
    }

    /// The map's own fields are added to those of a map with two zones, two bases and a spawn point a team.
    void SpawnMap(std::string_view type, std::string_view fields) {
        // The first placeholder is the map component's type and the second its own fields. A comma
        // follows the fields in the text, so they must not be empty or end in a comma themselves.
        map = world.Spawn(
            fmt::format(R"({{"{}": {{{}, "spawnPointInfoGroups": [[[["Home"]]], [[["Away"]]]]}}, "children": {{
            "Home": {{"position": [0, 0, -20]}}, "Away": {{"position": [0, 0, 20]}},
            "East": {{"template": "Zone", "position": [10, 0, 0]}}, "West": {{"template": "Zone", "position": [-10, 0, 0]}},
            "Keep": {{"template": "Fighter", "position": [0, 0, -30]}}, "Tower": {{"template": "Fighter", "position": [0, 0, 30]}}
        }}}})",
                        type, fields));
    }
    void SpawnZoneMap() { SpawnMap("GameMapObject_TeamCaptureZone", R"("captureZones": ["East", "West"])"); }
    // Keep lies behind Home and Tower behind Away, so the bases are listed in the same order as
    // the spawn groups.
    void SpawnBaseMap() { SpawnMap("GameMapObject_TeamBaseDefense", R"("teamBaseList": ["Keep", "Tower"])"); }

    /// Players "p0", "p1"... fill team 1 and then team 2.
    void Play(std::string_view modeId) {
        GameSession& session = GameSessionManager::CreateGameSession(modeId, "", "", true, false);
        // The mode starts with nobody seated and has to stay pending until the last seat is
        // filled, which the loop checks before each fighter.
        GameCore::GameManager()->StartGameMode(modeId, true);
        world.Step();
        for (int seat = 0; seat < session.GetRequiredPlayerCount(); ++seat) {
            EXPECT_EQ(mode().gameState(), GameState::Pending);
            GameEntity& fighter = *fighters.emplace_back(world.Spawn("Fighter").Get<GameEntity>());
            fighter.SetEntityId(fmt::format("p{}", seat));
            // No argument is passed, so the team follows from who is already in the session. Each
            // fighter must therefore be added before the next one asks.
            fighter.teamId = GameSessionBotPlayerGenerator::GenerateBotPlayerTeamId();
            // Fighters stand one unit apart in a line: p0 at z = 5, p1 at z = 6 and so on.
            fighter.node().setPosition({0.0f, 0.0f, 5.0f + static_cast<float>(seat)});
            session.AddPlayer({.playerId = fighter.id(), .teamId = fighter.teamId});
            GameCore::PlayersManager()->RegisterPlayerCharacter(nullptr, fighter, fighter.id());
            world.Step();
        }
        // A failed ASSERT leaves only this function, and the calling test goes on.
        ASSERT_EQ(mode().gameState(), GameState::InProgress);
    }

    // Dereferences the current controller, so a mode must have been started first.
    static GameModeController& mode() { return *GameCore::GameManager()->gameModeController(); }

    engine::Ref<engine::Node> map;
    // In order of seat, so index 0 is "p0". A second Play would append to the list and break that
    // match.
    std::vector<engine::Ref<GameEntity>> fighters;
};

}  // namespace kestrelfall
