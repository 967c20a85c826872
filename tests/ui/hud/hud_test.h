/*
 * Gives the HUD tests a running match without a real level. Play first calls Enter, which spawns
 * the match, seats the cast in a session and starts the mode, then LoadMap, which builds a floor
 * with the mode's two objectives, and last spawns one character per seat. The helpers below it
 * look up the mode, the characters and the HUD panels by name. A test may call Enter alone when it
 * needs no map or characters; LoadMap depends on the mode that Enter starts.
 */
#pragma once

#include <fmt/core.h>

#include "engine/widgets/text.h"
#include "entities/core/game_character.h"
#include "entities/core/game_entity_spawner.h"
#include "framework/views/view_controller.h"
#include "match/core/game_core.h"
#include "match/core/game_manager.h"
#include "match/maps/game_map_object.h"
#include "match/modes/team_modes.h"
#include "match/roster/game_players_manager.h"
#include "match/session/game_session_manager.h"
#include "support/test_world.h"

namespace kestrelfall {

/// The shipped match, HUD, zones, bases and characters on a bare floor. Nobody moves unless a test moves them.
class HudTest : public support::WorldTest {
protected:
    static constexpr std::string_view kZones = "TeamCaptureZone_2v2";
    static constexpr std::string_view kDeathmatch = "TeamDeathmatch_2v2";
    static constexpr std::string_view kBases = "TeamBaseDefense_2v2";

    /// The local player has the third seat, and so is in team 2: whatever forgets to go by sides shows.
    void Enter(std::string_view modeId, std::string_view localPlayerId = "Kovi") {
        // Seats fill in the order of the cast, two to a team: 1 + seat / 2 gives 1, 1, 2, 2. The
        // character is the id up to its first digit, so Kovi2 plays Kovi, and an id without digits
        // is used whole. A local player who is not in the cast gets a session but no seat.
        match = world.Spawn("Match/Match");
        PlayerSessionManager::CreatePlayerSession(localPlayerId);
        GameSession& session = GameSessionManager::CreateGameSession(modeId, "", "", true, false);
        for (int seat = 0; const std::string& id : cast) {
            const std::string characterId = id.substr(0, id.find_first_of("0123456789"));
            session.AddPlayer({.playerId = id, .characterId = characterId, .teamId = 1 + seat++ / 2});
        }
        GameCore::GameManager()->StartGameMode(modeId, true);
        world.Step();
    }

    void LoadMap() {
        const bool hasBases = mode().gameModeId() == kBases;
        // The first placeholder takes the end of the component's key together with the start of
        // its value, up to the list of objectives. The template closes that value, so both
        // alternatives must leave their brace open. Doubled braces come out as single ones.
        map = world.Spawn(fmt::format(
            R"({{"GameMapObject_Team{}, "spawnPointInfoGroups": [[[["Home"]]], [[["Away"]]]],
                "mapCameraSettingsList": [{{"cameraViewAngles": [50, 0, 0]}}, {{"cameraViewAngles": [50, 0, 0]}}]}},
            "children": {{
                "Floor": {{"layer": "Ground", "BoxCollider": {{"size": [400, 2, 400], "center": [0, -1, 0]}}}},
                "Home": {{"position": [0, 0, -9]}}, "Away": {{"position": [0, 0, 9]}},
                "East": {{"template": "GameMap/Prefabs/{part}", "position": [20, 0, 0]}},
                "West": {{"template": "GameMap/Prefabs/{part}", "position": [-20, 0, 0]}}}}}})",
            hasBases ? R"(BaseDefense": {"teamBaseList": ["East", "West"])"
                     : R"(CaptureZone": {"captureZones": ["East", "West"])",
            fmt::arg("part", hasBases ? "TeamBase" : "CaptureZone")));
        world.Step();
    }

    void Play(std::string_view modeId, std::string_view localPlayerId = "Kovi") {
        Enter(modeId, localPlayerId);
        LoadMap();
        // The step comes before its use, so the four characters stand at x = -3, 0, 3 and 6 in
        // seat order.
        for (float x = -6.0f; const GameSessionPlayer& player : GameSessionManager::currentSession()->players()) {
            engine::Node& place = engine::Node::Create("Spawner");
            place.setPosition({x += 3.0f, 0.0f, 0.0f});
            auto& spawner = place.Add<GameEntitySpawner>();
            // With the start-up spawn off, nothing is made until Initialize runs below, after the
            // team, ids and control have been set.
            spawner.initializeOnStart = spawner.isAIControl = false;
            spawner.isPlayerControllable = player.playerId == localPlayerId;
            spawner.shouldOverrideTeam = true;
            spawner.overriddenTeam = player.teamId;
            spawner.playerId = spawner.displayName = player.playerId;
            spawner.characterId = player.characterId;
            spawner.Initialize();
        }
        world.Step(4);
        ASSERT_TRUE(GameCore::IsGameInProgress());
    }

    static GameModeController& mode() { return *GameCore::GameManager()->gameModeController(); }
    static GameModeController_TeamMatch& scores() { return dynamic_cast<GameModeController_TeamMatch&>(mode()); }
    // The player must already have a character, since the pointer is followed unchecked; a
    // character of another type throws std::bad_cast.
    static GameCharacter& Character(std::string_view id) {
        return dynamic_cast<GameCharacter&>(*GameCore::PlayersManager()->GetPlayerCharacter(id));
    }

    // Throws with the path in the message when the node or its component is missing, so a mistyped
    // path names itself instead of ending in a null access.
    template <class T>
    static T& At(engine::Node& top, std::string_view path) {
        const engine::Node* node = top.Find(path);
        if (!node || !node->Get<T>()) throw std::out_of_range(std::string(path));
        return *node->Get<T>();
    }
    engine::Node& panels() { return *match->Find("Hud/Panels"); }
    std::string TextAt(std::string_view path) { return At<engine::Text>(panels(), path).text(); }
    bool IsShown(std::string_view panel) {
        return At<ViewController>(panels(), panel).viewState() != ViewState::Closed;
    }

    /// Player ids by seat: a character's name, with a number to tell two of a kind apart.
    std::array<std::string, 4> cast{"Tovo", "Kovi2", "Kovi", "Gorm"};
    engine::Ref<engine::Node> match;
    engine::Ref<engine::Node> map;
};

}  // namespace kestrelfall
