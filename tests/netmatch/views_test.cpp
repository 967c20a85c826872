// What one peer can show by itself. Several at once are in tests/e2e/replication_test.cpp.

#include <map>
#include <tuple>

#include "engine/net/entity.h"
#include "engine/net/network.h"
#include "engine/scene/assets.h"
#include "entities/combat/projectile.h"
#include "entities/combat/projectile_weapon.h"
#include "entities/core/game_entity.h"
#include "entities/core/game_entity_factory.h"
#include "entities/motion/player_controller.h"
#include "framework/services/object_pool.h"
#include "framework/services/prefab_spawner.h"
#include "match/core/game_time_manager.h"
#include "match/core/online_link.h"
#include "match/roster/game_players_manager.h"
#include "match/session/game_session_manager.h"
#include "match/session/session_tokens.h"
#include "netmatch/scene_object.h"
#include "netmatch/views/network_game_mode_event_listener.h"
#include "netmatch/views/network_pool.h"
#include "netmatch/views/network_projectile_weapon_controller.h"
#include "netmatch/views/network_scene_entity.h"
#include "netschema/id_tables.h"
#include "support/test_network.h"

namespace kestrelfall {
namespace {

using engine::Node;
using engine::Vec3;
using support::IsNear;
using testing::ElementsAre;

using ViewTest = support::WorldTest;

TEST_F(ViewTest, EveryNetworkTemplateIsShippedUnderItsOwnName) {
    for (const auto& [name, id] : engine::kEnumMembers<NetworkPrefabIds>) {
        const engine::NetworkEntity* entity = engine::network().environment.findTemplate(std::string(name));
        ASSERT_TRUE(entity) << name;
        EXPECT_EQ(entity->prefab, name);
    }
}

TEST_F(ViewTest, EveryPlacedObjectOfAnOnlineMapCanBeFoundByItsKey) {
    for (const char* map : {"Map_Forest_CaptureZone_1", "PrototypeMap_Forest_1", "PrototypeMap_Debug"}) {
        world.LoadScene(map);
        const auto placeholders = engine::FindAllInScenes<NetworkSceneEntityPlaceholder>();
        EXPECT_GE(placeholders.size(), 2u) << map;
        for (const NetworkSceneEntityPlaceholder* placeholder : placeholders) {
            SceneObject& placed = *placeholder->sceneObject;
            EXPECT_EQ(SceneObjectManager::FindSceneObject(placed.key()), &placed.node()) << placed.node().path();
        }
    }
}

TEST_F(ViewTest, ASceneObjectsKeyIsItsGuidAndTheLaterOfTwoWins) {
    constexpr auto kPlaced = R"({"SceneObject": {"guidComponent": "."},
        "GuidComponent": {"serializedGuid": [0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 255]}})";
    const std::string key = "03020100-0504-0706-0809-0a0b0c0d0eff";
    Node& first = world.Spawn(kPlaced);
    Node& second = world.Spawn(kPlaced);
    EXPECT_EQ(SceneObjectManager::FindSceneObject(key), &second);
    EXPECT_THAT(world.log.TakeWarnings(), ElementsAre("Duplicate scene object key: " + key));
    first.DestroyNow();
    EXPECT_FALSE(SceneObjectManager::FindSceneObject(key));
}

TEST_F(ViewTest, AReadyReportCountsOnlyForItsSender) {
    engine::NetworkConnection ann, bob, eye, stranger;
    GameSession& session = GameSessionManager::CreateGameSession("TeamDeathmatch_3v3", "", "", false, false);
    session.AddPlayer({.playerId = "ann", .connection = ann});
    session.AddPlayer({.playerId = "bob", .connection = bob});
    session.AddObserver({.playerId = "eye", .connection = eye});
    std::vector<std::string> ready;
    NetworkNotices::Get().PlayerReadyToStartGameEvent.Add(&ann, [&](const std::string& id) { ready.push_back(id); });

    auto& listener = world.Add<NetworkGameModeEventListener>();
    for (const auto& [sender, id] : {std::pair{&ann, "bob"},
                                     {&ann, "eye"},
                                     {&eye, "ann"},
                                     {&stranger, "bob"},
                                     {&ann, "nobody"},
                                     {&ann, "ann"},
                                     {&eye, "eye"}}) {
        NetworkPlayerReadyToStartGameEvent event;
        event.raisedBy = sender;
        event.playerId = id;
        listener.OnEvent(event);
    }
    EXPECT_THAT(ready, ElementsAre("ann", "eye"));
}

TEST_F(ViewTest, ABotPlaysForADroppedPlayerOnlyWhereTheSessionAndTheRosterAllowIt) {
    support::TestNetwork wires(world);
    engine::Network& server = wires.AddLayer();
    server.StartServer({.port = 7000});
    wires.Step();
    const engine::Network::Scope scope(server);

    std::map<std::string, engine::NetworkConnection> connections;
    GameSession& session = GameSessionManager::CreateGameSession("TeamDeathmatch_3v3", "", "", false, false);
    for (const auto& [id, character, team] : {std::tuple{"ann", "Jaro", 1}, {"bob", "Kovi", 1}, {"cid", "Tovo", 2}}) {
        session.AddPlayer({.playerId = id,
                           .characterId = character,
                           .token = id,
                           .teamId = team,
                           .playerType = GameSessionPlayerType::Human,
                           .connection = connections[id]});
    }
    session.AddPlayer(
        {.playerId = "bot", .characterId = "Gorm", .teamId = 2, .playerType = GameSessionPlayerType::Bot});
    session.StartSession();
    auto& roster = *world.Spawn(R"({"GamePlayersManager": {}, "AITeamsManager": {}, "EnvironmentQuerySystem": {}})")
                        .Get<GamePlayersManager>();
    wires.Step();
    roster.SetupPlayers(session.players());
    wires.Step(2);
    ASSERT_EQ(roster.GetAllCharactersCount(), 4);

    const auto isBotOf = [&](const std::string& id) {
        return roster.GetPlayerCharacter(id)->node().Get<PlayerController>()->aiControl;
    };
    const auto controllerOf = [&](const std::string& id) { return roster.GetPlayerNetworkEntity(id)->controller(); };
    for (const auto& [id, connection] : connections) {
        EXPECT_EQ(controllerOf(id), &connection) << id;
        EXPECT_FALSE(isBotOf(id)) << id;
    }
    EXPECT_TRUE(isBotOf("bot"));
    EXPECT_TRUE(roster.GetPlayerNetworkEntity("bot")->hasControl());

    for (const auto& [id, isEsport, takesOver, isBot] :
         {std::tuple{"ann", false, true, true}, {"bob", true, true, false}, {"cid", false, false, false}}) {
        session.isEsportMode = isEsport;
        roster.enableAITakeOver = takesOver;
        session.ProcessDisconnection(connections[id]);
        NetworkNotices::Get().DisconnectedEvent.Raise(connections[id]);
        EXPECT_TRUE(roster.GetPlayerNetworkEntity(id)->hasControl()) << id;
        EXPECT_EQ(isBotOf(id), isBot) << id;
    }

    // Back with its token, once the scene has loaded again: the same character, and no bot.
    GameEntity* character = roster.GetPlayerCharacter("ann");
    engine::NetworkConnection back;
    NetworkPlayerConnectionToken token;
    token.playerId = token.token = "ann";
    session.ProcessConnection(back, &token);
    roster.SetupPlayer(*session.GetPlayer("ann"));
    wires.Step();
    EXPECT_EQ(roster.GetAllCharactersCount(), 4);
    EXPECT_EQ(roster.GetPlayerCharacter("ann"), character);
    EXPECT_EQ(controllerOf("ann"), &back);
    EXPECT_FALSE(isBotOf("ann"));
}

TEST(NetworkTimeTest, FramesBecomeTimeAtTheTickRateAndDurationsRoundDownToWholeFrames) {
    const float tick = NetworkTime::GetTime(1);
    EXPECT_FLOAT_EQ(tick, 1.0f / engine::Network::kFramesPerSecond);
    EXPECT_FLOAT_EQ(NetworkTime::GetTime(5), 5 * tick);
    for (const auto& [frames, whole] : {std::pair{2.5f, 2}, {3.0f, 3}, {0.99f, 0}, {-0.5f, -1}}) {
        EXPECT_EQ(NetworkTime::GetFrameCount(frames * tick), whole) << frames;
    }
}

class NetworkGunTest : public support::WorldTest {
protected:
    NetworkGunTest() {
        world.Spawn(R"({"ObjectPool": {}})");
        GameEntity& jaro = *GameEntityFactory::InstantiateEntity("Jaro");
        jaro.StartInitialize();
        gun = jaro.node().Find("Ultimate/Weapon")->Get<NetworkProjectileWeaponController>();
        world.Step(10);
    }

    std::vector<int> LiveIds() const {
        std::vector<int> ids;
        for (const auto& projectile : gun->projectileWeapon->createdProjectiles()) ids.push_back(projectile->id);
        return ids;
    }

    NetworkProjectileWeaponController* gun;
};

TEST_F(NetworkGunTest, AProjectileKeepsTheIdOfItsFiringPointWhenOthersAreExcluded) {
    gun->StartFire_Network(10, engine::kUp, engine::kNoRotation, NetworkTime::frameCount(), true, std::array{0, 2});
    EXPECT_THAT(LiveIds(), ElementsAre(41, 43));
    gun->DestroyProjectile(43, {});
    gun->DestroyProjectile(40, {});
    EXPECT_THAT(LiveIds(), ElementsAre(41));
}

TEST_F(NetworkGunTest, AnAnnouncementTurnsThePredictionOntoTheServersPathAndAddsNothing) {
    const int frame = NetworkTime::frameCount();
    gun->StartFire_Network(10, engine::kUp, engine::kNoRotation, frame, false);
    gun->DestroyProjectile(41, {});
    world.Step(5);
    gun->networkProjectileEventListener->ProjectileWeaponFireEvent.Raise(10, engine::kUp, engine::FromEuler(0, 90, 0),
                                                                         frame);
    EXPECT_THAT(LiveIds(), ElementsAre(40, 42, 43));

    world.Step(25);
    const Projectile& rocket = *gun->projectileWeapon->createdProjectiles().at(0);
    EXPECT_NEAR(rocket.node().position().x, 0.5f + rocket.stats.speed * 0.5f, 0.1f);
    world.Run(0.2f);
    EXPECT_THAT(LiveIds(), ElementsAre());
}

/// The far end of a server's pool events.
class PoolListener : public NetworkGlobalListenerBase {
public:
    std::vector<NetworkPoolSpawnEvent> spawns;

    void ConnectRequest(const engine::Endpoint& client, const engine::TokenPtr&) override {
        engine::network().Accept(client);
    }
    void OnEvent(const NetworkPoolSpawnEvent& event) override { spawns.push_back(event); }
};

TEST_F(ViewTest, ASpawnIsAnnouncedAndRepeatedByTheSameSpawnerWithoutAnEcho) {
    support::TestNetwork wires(world);
    engine::Network& server = wires.AddLayer();
    engine::Network& client = wires.AddLayer();
    wires.Add<PoolListener>(server);
    const auto& heard = wires.Add<PoolListener>(client).spawns;
    server.StartServer({.port = 7000});
    client.StartClient({});
    wires.Step();
    client.Connect(*engine::Endpoint::Parse("127.0.0.1", 7000), nullptr);
    ASSERT_TRUE(wires.RunUntil([&] { return client.isConnected(); }));

    world.AddFile("resources/Puff.json", "{}");
    auto& pool = wires.Add<NetworkPoolManager>(server);
    Node& source = world.Spawn(R"({"PrefabSpawner": {"prefab": "@Puff", "setParent": true, "parent": "."},
        "GuidComponent": {"serializedGuid": [1, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15]},
        "NetworkPrefabSpawner": {"prefabSpawner": ".", "guidComponent": ".", "reliability": "ReliableOrdered"}})");
    const auto onServer = [&](auto act) {
        {
            const engine::Network::Scope scope(server);
            act();
        }
        wires.Step(10);
    };
    onServer([&] { source.Get<PrefabSpawner>()->Spawn({1.0f, 2.0f, 3.0f}, engine::FromEuler(0, 90, 0)); });
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_THAT(heard[0].rotation, IsNear(Vec3(0.0f, 90.0f, 0.0f)));

    NetworkPoolSpawnEvent repeat = heard[0];
    ++repeat.networkInstanceId;
    onServer([&] { pool.OnEvent(repeat); });
    ASSERT_EQ(source.children().size(), 2);
    EXPECT_THAT(source.children()[1].forward(), IsNear(engine::kRight));
    EXPECT_EQ(heard.size(), 1u);

    NetworkPoolRecycleEvent recycle;
    recycle.networkInstanceId = repeat.networkInstanceId;
    ++repeat.prefabId;  // Nobody has registered that one.
    onServer([&] {
        pool.OnEvent(repeat);
        pool.OnEvent(recycle);
    });
    EXPECT_EQ(source.children().size(), 1);
}

}  // namespace
}  // namespace kestrelfall
