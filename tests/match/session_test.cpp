/*
 * Takes a match session through its life: requests and refusals, the start, seats kept for absent
 * players, the end, and the tokens that carry its data to clients. Joining has two steps, a
 * request that may be refused and a connection that takes the seat, and several tests check what
 * happens when the two disagree. The current session is static state of the session manager, so it
 * has to be opened, or created by a spawned simulation scene, before session() is used. The
 * simulation tests go further and look at the characters and spawn points that result.
 */
#include "content/resources/equipment_definition.h"
#include "engine/net/connection.h"
#include "engine/net/packet.h"
#include "entities/motion/player_controller.h"
#include "match/core/game_core.h"
#include "match/core/game_manager.h"
#include "match/maps/game_map_manager.h"
#include "match/maps/game_map_object.h"
#include "match/modes/game_mode_controller.h"
#include "match/roster/game_players_manager.h"
#include "match/session/game_session_manager.h"
#include "match/session/session_tokens.h"
#include "support/test_world.h"

namespace kestrelfall {
namespace {

using Reason = ConnectionRefusedReason;
using testing::ElementsAre;

// The secret is derived from the id, so two tickets for one id match and the second can reclaim
// the first one's seat. Without a team the custom flag is off and the team is -1; passing -1 turns
// the flag on with the same number, and the first test expects that to count as no wish. Team 0 is
// used for watchers.
NetworkPlayerConnectionToken Ticket(const std::string& id, std::optional<int> team = std::nullopt) {
    NetworkPlayerConnectionToken token;
    token.playerId = id;
    token.characterDefinitionId = "Kovi";
    token.token = "secret of " + id;
    token.useCustomTeamId = team.has_value();
    token.customTeamId = team.value_or(-1);
    return token;
}

class SessionTest : public support::WorldTest {
protected:
    // The new session becomes the current one, so a second call in the same test makes session()
    // and Teams() look at the later session.
    GameSession& Open(std::string_view mode, bool startsWhenReady = true) {
        return GameSessionManager::CreateGameSession(mode, "room", "", startsWhenReady, false);
    }
    // Dereferences without a check, so a test that expects the session to be gone must compare
    // currentSession() itself.
    static GameSession& session() { return *GameSessionManager::currentSession(); }

    /// As the server does it: asks, and then connects.
    Refusal Join(const NetworkPlayerConnectionToken& token) {
        // An empty result only means that the request passed. ProcessConnection can still close
        // the connection, as it does for the seventh player of the debug session.
        const Refusal refusal = session().ProcessConnectRequest(&token);
        // Assigning {} resets the entry in place, so a returning player gets a fresh connection at
        // the same address as before.
        if (!refusal) session().ProcessConnection(connections[token.playerId] = {}, &token);
        return refusal;
    }
    // The id must have joined before: operator[] would otherwise create a new connection that the
    // session has never seen.
    void Drop(const std::string& id) { session().ProcessDisconnection(connections[id]); }

    static std::vector<int> Teams() {
        std::vector<int> teams;
        for (const GameSessionPlayer& player : session().players()) teams.push_back(player.teamId);
        return teams;
    }

    // Keyed by player id. The session holds pointers to these values, and a std::map keeps their
    // addresses when more ids are added.
    std::map<std::string, engine::NetworkConnection> connections;
};

// Players without a wish fill team 1 before team 2. The session starts with the fourth of four
// seats, after all four were announced and it was reported ready.
TEST_F(SessionTest, TeamsFillInOrderAndTheLastSeatStartsIt) {
    Open("TeamDeathmatch_2v2");
    std::string heard;
    GameSessionManager::SessionPlayerAddedEvent->Add([&] { heard += "+"; });
    GameSessionManager::SessionReadyToStartEvent->Add([&] { heard += " ready"; });
    GameSessionManager::SessionStartedEvent->Add([&] { heard += " started"; });

    for (const auto& token : {Ticket("a"), Ticket("b", -1), Ticket("c"), Ticket("d")})
        EXPECT_EQ(Join(token), std::nullopt);
    EXPECT_THAT(Teams(), ElementsAre(1, 1, 2, 2));
    EXPECT_EQ(heard, "++++ ready started");
    // The session is now both full and started, and the start is the reason that must be given.
    EXPECT_EQ(Join(Ticket("e")), Reason::GameStarted);
}

// The session is told not to start when ready, so that GameStarted can't hide the other reasons.
// Three players take all of team 2 and four take team 0, while team 1 stays open until the end.
TEST_F(SessionTest, NewcomersAreRefusedForTheRightReason) {
    Open("TeamCaptureZone_3v3_Esport", false);
    for (const char* id : {"a", "b", "c"}) Join(Ticket(id, 2));
    for (const char* id : {"w", "x", "y", "z"}) Join(Ticket(id, 0));
    // The id is unused and team 1 has room, so the character is what gets this ticket refused.
    NetworkPlayerConnectionToken impostor = Ticket("d");
    impostor.characterDefinitionId = "TeamBase";

    EXPECT_EQ(session().ProcessConnectRequest(nullptr), Reason::Unknown);
    EXPECT_EQ(Join(Ticket("a")), Reason::DuplicateEntity);
    // Team 2 has its three players, so a fourth is told that the team is wrong. A fifth on team 0
    // is told that the session is full instead.
    EXPECT_EQ(Join(Ticket("d", 2)), Reason::InvalidTeam);
    EXPECT_EQ(Join(Ticket("v", 0)), Reason::SessionFull);
    EXPECT_EQ(Join(impostor), Reason::AuthenticationFailure);
    // These name no team and take the three seats left in team 1, so the next newcomer finds no
    // seat at all.
    for (const char* id : {"d", "e", "f"}) Join(Ticket(id));
    EXPECT_EQ(Join(Ticket("g")), Reason::SessionFull);
    // The session is still full, so this also shows that the error takes precedence.
    session().SetError();
    EXPECT_EQ(Join(Ticket("g")), Reason::SessionError);
}

// Before the start, leaving frees the seat and the count falls to 0. After it, the count stays at
// 2 and the seat waits for the ticket that took it.
TEST_F(SessionTest, ASeatIsKeptAfterTheStartForItsOwnerAlone) {
    Open("TeamDeathmatch_1v1");
    Join(Ticket("early"));
    Drop("early");
    EXPECT_EQ(session().playerCount(), 0);

    Join(Ticket("a"));
    // One seat of the 1v1 is free, so a single bot gets in although 5 is passed. That fills the
    // session and starts it.
    GameSessionManager::AddBotPlayertoCurrentSession(5);
    Drop("a");
    ASSERT_EQ(session().playerCount(), 2);

    // Both know a seated id but carry another token than the one the seat was taken with. An id
    // alone must claim neither a player's seat nor a bot's.
    NetworkPlayerConnectionToken thief = Ticket("a"), botThief = Ticket("Bot_0");
    thief.token = botThief.token = "";
    EXPECT_EQ(Join(thief), Reason::AuthenticationFailure);
    EXPECT_EQ(Join(botThief), Reason::AuthenticationFailure);
    EXPECT_EQ(Join(Ticket("a")), std::nullopt);
    // Looks the player up by connection, which proves that the kept seat now points to the new
    // one.
    EXPECT_EQ(session().GetPlayer(&connections["a"])->playerId, "a");
}

// Both slow requests pass while seats are free, but passing reserves nothing. By the time they
// connect, "a" and "b" hold both seats, so each is closed with a reason.
TEST_F(SessionTest, AConnectionWhoseSeatWentMeanwhileIsSentAway) {
    Open("TeamDeathmatch_1v1");
    for (const auto& slow : {Ticket("a"), Ticket("slow")})
        ASSERT_EQ(session().ProcessConnectRequest(&slow), std::nullopt);
    Join(Ticket("a"));
    Join(Ticket("b"));
    for (const auto& slow : {Ticket("a"), Ticket("slow")}) {
        engine::NetworkConnection connection;
        session().ProcessConnection(connection, &slow);
        ASSERT_TRUE(connection.isClosing());
        EXPECT_EQ(engine::TokenAs<NetworkPlayerDisconnectToken>(connection.disconnectToken)->ToString(),
                  "SessionFull ");
    }
    // The late connection carried the right id and token for "a", yet it must not push out the
    // connection that already sits there.
    EXPECT_EQ(session().GetPlayer("a")->connection, &connections["a"]);
}

// The end needs both a finished game and no fighter left. The watcher on team 0 is still connected
// at the end, so it neither fills one of the two seats nor keeps the session alive.
TEST_F(SessionTest, ItEndsWhenTheGameHasFinishedAndTheLastPlayerLeaves) {
    Open("TeamDeathmatch_1v1");
    for (const auto& token : {Ticket("watcher", 0), Ticket("a"), Ticket("b")}) Join(token);
    auto& manager = world.Add<GameManager>();
    manager.StartGameMode("TeamDeathmatch_1v1", true);
    session().NotifyGameSceneLoaded();
    // Disposes of the session as soon as it ends, so session() can't be used after the last Drop.
    GameSessionManager::SessionEndedEvent->Add(GameSessionManager::DisposeGameSession);

    Drop("a");
    manager.gameModeController()->FinishGame();
    // "a" has the right ticket for a seat taken before the start, but a finished game lets nobody
    // back in.
    EXPECT_EQ(Join(Ticket("a")), Reason::GameFinished);
    EXPECT_EQ(session().state(), GameSessionState::Started);
    Drop("b");
    EXPECT_EQ(GameSessionManager::currentSession(), nullptr);
}

// The reverse order of the test before: everyone leaves first, and finishing the game is what ends
// the session. It also shows that with startsWhenReady off the session reports ready and then
// waits for StartSession.
TEST_F(SessionTest, WhenEveryoneHasLeftItEndsWithTheGame) {
    Open("TeamDeathmatch_1v1", false);
    std::string heard;
    session().SessionReadyToStartEvent.Add([&] { heard += "ready "; });
    session().SessionStartedEvent.Add([&] { heard += "started "; });
    session().SessionEndedEvent.Add([&] { heard += "ended"; });
    for (const auto& token : {Ticket("a"), Ticket("b")}) Join(token);
    EXPECT_EQ(heard, "ready ");
    session().StartSession();
    auto& manager = world.Add<GameManager>();
    manager.StartGameMode("TeamDeathmatch_1v1", true);
    session().NotifyGameSceneLoaded();

    Drop("a");
    Drop("b");
    EXPECT_EQ(session().state(), GameSessionState::Started);
    EXPECT_EQ(session().playerCount(), 2) << "seats are kept after the start";
    manager.gameModeController()->FinishGame();
    EXPECT_EQ(heard, "ready started ended");
}

TEST_F(SessionTest, BackfillSkipsFullTeamsAndADebugSessionHoldsSix) {
    Open("TeamDeathmatch_2v2");
    Join(Ticket("a"));
    // "a" already sits in team 1, so the first 1 fits and the second is skipped. Two of the three
    // 2s fit, which gives 1, 1, 2, 2.
    GameSessionManager::AddBotPlayertoCurrentSession(std::array{1, 1, 2, 2, 2});
    EXPECT_THAT(Teams(), ElementsAre(1, 1, 2, 2));

    Open("Debug");
    for (const char* id : {"1", "2", "3", "4", "5", "6", "7"}) Join(Ticket(id));
    // Here the teams alternate instead of filling in turn. The seventh player passes the request
    // and is closed on connecting.
    EXPECT_THAT(Teams(), ElementsAre(1, 2, 1, 2, 1, 2));
    EXPECT_TRUE(connections["7"].isClosing());
}

TEST_F(SessionTest, TeamsAreNumberedFromTheLocalPlayers) {
    const struct {
        // The local player's team becomes 1 and the others follow in a circle: seen by team 3 of
        // 3, team 1 becomes 2 and team 2 becomes 3. Numbers stay as they are for team 0, for a
        // viewer on team 0 and when there is only one team.
        int team, own, count, expected;
    } cases[] = {{2, 2, 2, 1}, {1, 2, 2, 2}, {0, 2, 2, 0}, {1, 3, 3, 2}, {2, 3, 3, 3}, {2, 0, 2, 2}, {2, 2, 1, 2}};
    for (const auto& [team, own, count, expected] : cases) {
        EXPECT_EQ(GameSessionManager::GetRelativeEntityTeam(team, own, count), expected) << team << " seen by " << own;
    }
}

// Bots are numbered by seat and not by how many there are, so the first bot, in seat 2, is "Bot
// 2". The player's name is empty, which leaves nothing between "=" and "@".
TEST_F(SessionTest, TheSimulationSeatsThePlayerFirstAndNumbersItsBotsBySeat) {
    world.Spawn(R"({"SimulationGameSceneController": {"gameModeId": "TeamDeathmatch_2v2", "characterId": "Gorm"}})");
    EXPECT_EQ(session().players()[0].characterId, "Gorm");
    std::string roster;
    for (const auto& player : session().players())
        roster += fmt::format("{}={}@{} ", player.playerId, player.playerName, player.teamId);
    EXPECT_EQ(roster, "Player=@1 Bot 2=Bot 2@1 Bot 3=Bot 3@2 Bot 4=Bot 4@2 ");
    EXPECT_EQ(session().state(), GameSessionState::Started);
}

TEST_F(SessionTest, TheSimulationPutsEachTeamOnItsSpawnPointsInSeatOrderOnceTheMapIsThere) {
    for (const bool shouldLoadMap : {true, false}) {
        SCOPED_TRACE(shouldLoadMap);
        world.Restart();
        // Doubled braces are literal braces to fmt. The single pair takes the flag, printed as
        // true or false, which is valid JSON.
        world.Spawn(fmt::format(R"({{"template": "Match/Match", "SimulationGameSceneController": {{
            "gameModeId": "TeamDeathmatch_3v3", "mapId": "PrototypeMap_Debug", "shouldLoadMap": {}}}}})",
                                shouldLoadMap));
        const GamePlayersManager& roster = *GameCore::PlayersManager();
        // Without a map the condition never holds, so this pass runs the whole wait and then
        // checks that no character was placed and the mode is still pending.
        const bool isLoaded = world.RunUntil([] { return GameCore::MapManager()->isMapLoaded(); }, 3.0f);
        EXPECT_EQ(isLoaded, shouldLoadMap);
        if (!shouldLoadMap) {
            EXPECT_TRUE(roster.GetCharactersOfTeam(1).empty());
            EXPECT_EQ(GameCore::GameManager()->gameModeController()->gameState(), GameState::Pending);
            continue;
        }
        const auto& map = *GameMapManager::CurrentMap<GameMapObject_Team>();
        for (int team = 1; team <= 2; ++team) {
            const auto characters = roster.GetCharactersOfTeam(team);
            ASSERT_EQ(characters.size(), 3u);
            for (int seat = 0; seat < 3; ++seat) {
                SCOPED_TRACE(characters[seat]->id());
                const bool isPlayer = team == 1 && seat == 0;
                // Bot numbers run on through both teams: seat 1 of team 1 gives 3 - 2 + 1 = 2, and
                // seat 0 of team 2 gives 6 - 2 + 0 = 4.
                EXPECT_EQ(characters[seat]->id(), isPlayer ? "Player" : fmt::format("Bot {}", 3 * team - 2 + seat));
                EXPECT_THAT(
                    characters[seat]->node().position(),
                    support::IsNear(map.GetSpawnPointInfoGroup(team)->spawnPointInfoList[seat].spawnPoint->position(),
                                    0.05f));
                EXPECT_EQ(characters[seat]->node().Get<PlayerController>()->aiControl, !isPlayer);
            }
        }
        EXPECT_EQ(roster.playerControlledCharacter()->id(), "Player");
    }
}

// The expected bytes are written by hand, so Read and Write are each held to the format. A mere
// round trip would also pass if both changed their order together.
TEST_F(SessionTest, ARequestToJoinTravelsInItsFixedOrder) {
    engine::PacketWriter expected, written;
    for (const char* text : {"id", "name", "Gorm", "password", "token"}) expected.WriteString(text);
    expected.WriteBool(true);
    expected.WriteInt(2);
    expected.WriteCount(2);
    for (const auto& [id, level] : {std::pair{"Gear_SunDial", 3}, {"Skin_Gorm_Magma", 1}}) {
        expected.WriteString(id);
        expected.WriteInt(level);
    }

    NetworkPlayerConnectionToken token;
    engine::PacketReader reader(expected.bytes());
    token.Read(reader);
    EXPECT_THAT(
        (std::array{token.playerId, token.playerName, token.characterDefinitionId, token.roomPassword, token.token}),
        ElementsAre("id", "name", "Gorm", "password", "token"));
    EXPECT_EQ(token.requestedTeam(), 2);
    // The skin is the second entry, so returning the first piece of equipment would fail here.
    EXPECT_EQ(token.GetEquipmentOfType(EquipmentType::Skin), token.equipments.at(1).get());
    token.Write(written);
    EXPECT_TRUE(std::ranges::equal(written.bytes(), expected.bytes()));
}

TEST_F(SessionTest, AClientsCopyComesFromTheTokenWithoutAnySecret) {
    Open("TeamDeathmatch_1v1");
    Join(Ticket("a"));
    Join(Ticket("b"));
    NetworkGameSessionInfoToken sent, received;
    sent.gameModeId = "TeamDeathmatch_1v1";
    sent.mapId = "Map_Forest_CaptureZone_1";
    sent.roomPassword = "secret";
    engine::PacketWriter writer;
    sent.Write(writer);
    // Each ticket's token also contains "secret", so this covers the players' tokens as well as
    // the room password.
    EXPECT_THAT(std::string(writer.bytes().begin(), writer.bytes().end()), testing::Not(testing::HasSubstr("secret")));

    engine::PacketReader reader(writer.bytes());
    received.Read(reader);
    // The local player has to be "b" for the last two checks: "b" sits in team 2, which makes team
    // 1 the enemy.
    PlayerSessionManager::CreatePlayerSession("b");
    const GameSession& copy = GameSessionManager::CreateGameSession(received, false);
    EXPECT_EQ(copy.state(), GameSessionState::Started);
    EXPECT_EQ(copy.roomName, "Map_Forest_CaptureZone_1");
    EXPECT_EQ(GameSessionManager::GetCurrentSessionPlayerInfo()->characterId, "Kovi");
    EXPECT_EQ(GameSessionManager::GetAllianceTypeRelativeToCurrentSessionPlayer(1), EntityAllianceType::Enemy);
}

}  // namespace
}  // namespace kestrelfall
