// What one peer can show by itself. Several at once are in tests/e2e/replication_test.cpp.

#include <map>
#include <tuple>

#include "content/stats/entity_stat_modifier.h"
#include "engine/net/entity.h"
#include "engine/net/hitbox.h"
#include "engine/net/network.h"
#include "engine/scene/assets.h"
#include "entities/combat/projectile.h"
#include "entities/combat/projectile_weapon.h"
#include "entities/core/game_entity.h"
#include "entities/core/game_entity_factory.h"
#include "entities/core/status_effect_controller.h"
#include "entities/motion/player_controller.h"
#include "framework/services/object_pool.h"
#include "framework/services/prefab_spawner.h"
#include "match/core/game_time_manager.h"
#include "match/core/online_link.h"
#include "match/modes/game_mode_controller.h"
#include "match/roster/game_players_manager.h"
#include "match/session/game_session_manager.h"
#include "match/session/session_tokens.h"
#include "netmatch/scene_object.h"
#include "netmatch/tokens/entity_tokens.h"
#include "netmatch/tokens/game_mode_tokens.h"
#include "netmatch/tokens/network_token_registry.h"
#include "netmatch/views/network_entity_view.h"
#include "netmatch/views/network_game_mode_event_listener.h"
#include "netmatch/views/network_game_mode_view.h"
#include "netmatch/views/network_pool.h"
#include "netmatch/views/network_projectile_controller.h"
#include "netmatch/views/network_projectile_weapon_controller.h"
#include "netmatch/views/network_scene_entity.h"
#include "netschema/id_tables.h"
#include "support/test_match.h"
#include "support/test_network.h"

namespace kestrelfall {
namespace {

using engine::Node;
using engine::Vec3;
using support::IsNear;
using testing::ElementsAre;

using ViewTest = support::WorldTest;

// Goes through the members of NetworkPrefabIds, so a new member fails here until a template exists
// under the same spelling. The template's own prefab field must match as well, since entities are
// told apart by it, as in the roster's test.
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
            // The node itself is compared, not just whether something was found: of two objects
            // with one key the later wins, so the earlier would find the other's node and fail
            // here.
            EXPECT_EQ(SceneObjectManager::FindSceneObject(placed.key()), &placed.node()) << placed.node().path();
        }
    }
}

TEST_F(ViewTest, ASceneObjectsKeyIsItsGuidAndTheLaterOfTwoWins) {
    constexpr auto kPlaced = R"({"SceneObject": {"guidComponent": "."},
        "GuidComponent": {"serializedGuid": [0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 255]}})";
    // The first four bytes are printed in reverse, 0 1 2 3 becoming 03020100, and so are the next
    // two pairs, 4 5 becoming 0504 and 6 7 becoming 0706. The last eight keep their order, ending
    // in 255 as ff.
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
    // Each pair is the connection that sent the report and the id it claims. A player naming
    // another player or the observer, the observer naming a player, a connection outside the
    // session and an id nobody has are passed over. What remains is ann for ann and eye for eye,
    // in that order.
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

TEST_F(ViewTest, AClientsModeTakesTheResultBeforeItFinishesAndIsNotStartedAgainAfterwards) {
    GameSession& session = GameSessionManager::CreateGameSession("TeamDeathmatch_3v3", "", "", false, false);
    Node& node = world.Spawn(R"({"GameModeController": {}, "NetworkGameModeEventListener": {},
        "NetworkGameModeView": {"baseModeController": ".", "gameModeEventListener": "."}})");
    GameModeController& mode = *node.Get<GameModeController>();
    auto& events = *node.Get<NetworkGameModeEventListener>();
    std::vector<std::pair<GameState, GameMatchResultState>> seen;
    // Records the session's result at the very moment of each state change. Win next to Finished
    // therefore shows that the result was stored before the state was set; the other way round, a
    // listener would still read Undefined at the end of the match.
    mode.GameStateChangedEvent.Add(
        &node, [&](GameState state) { seen.emplace_back(state, session.playerResultSummary().resultState); });

    events.GameStartedEvent.Raise(10.0f, 70.0f);
    const NetworkGameResultSummaryToken result({.resultState = GameMatchResultState::Win}, nullptr);
    events.GameFinishedEvent.Raise(&result);
    // Both events come after the finish. Neither a new start nor a change of state may be taken,
    // so the times stay 10 and 70 and no third entry is recorded.
    events.GameStartedEvent.Raise(20.0f, 80.0f);
    events.GameStateChangedEvent.Raise(GameState::Pending);

    using enum GameMatchResultState;
    EXPECT_THAT(seen, ElementsAre(std::pair{GameState::InProgress, Undefined}, std::pair{GameState::Finished, Win}));
    EXPECT_EQ(mode.startTime, 10.0f);
    EXPECT_EQ(mode.endTime, 70.0f);
}

TEST_F(ViewTest, ABotPlaysForADroppedPlayerOnlyWhereTheSessionAndTheRosterAllowIt) {
    support::TestNetwork wires(world);
    engine::Network& server = wires.AddServer();
    const engine::Network::Scope scope(server);

    // A map, because its elements stay where they are when others are added: the session is handed
    // the connections themselves, and the checks below compare their addresses.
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

    // The columns are the player who drops, the esport flag, the roster's take-over flag and
    // whether a bot should play on. Only ann, outside esport and with take-over enabled, gets one;
    // bob is ruled out by the first flag alone and cid by the second alone. The server takes
    // control of the entity in all three cases.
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
    // The session must tie the new connection to ann before the roster sets the player up, as
    // SetupPlayer is given the session's entry. It then has to reuse the character that is still
    // there instead of spawning a fifth.
    session.ProcessConnection(back, &token);
    roster.SetupPlayer(*session.GetPlayer("ann"));
    wires.Step();
    EXPECT_EQ(roster.GetAllCharactersCount(), 4);
    EXPECT_EQ(roster.GetPlayerCharacter("ann"), character);
    EXPECT_EQ(controllerOf("ann"), &back);
    EXPECT_FALSE(isBotOf("ann"));
}

/// Lets everybody in, and knows the game's tokens.
class Door : public NetworkGlobalListenerBase {
    // The registry is a temporary and is gone after this call, so what it registers must not
    // depend on it. The server and each client add a Door of their own, as both sides need the
    // same tokens to read each other's packets.
    void NetworkStartBegin() override { NetworkTokenRegistry().NetworkStartBegin(); }
    void ConnectRequest(const engine::Endpoint& client, const engine::TokenPtr&) override {
        engine::network().Accept(client);
    }
};

/// A server with a damageable entity, and the clients that join it.
class EntityViewTest : public support::WorldTest {
protected:
    EntityViewTest() {
        // The entity is described here in full, so that the tests can count on an HpMax of 1000.
        // Deactivate keeps the node after a kill, which leaves something to respawn.
        world.AddFile("resources/A/Character_Dask.json", R"({
            "NetworkEntity": {"prefab": "Character_Dask", "stateType": "NetworkEntityState"},
            "GameEntity": {"destructionMethod": "Deactivate", "statusEffectController": ".",
                "entityStats": {"statsEntries": {"HpMax": 1000}}},
            "StatusEffectController": {"owner": "."},
            "NetworkEntityView": {"gameEntity": ".", "networkEventListener": "."},
            "NetworkEntityEventListener": {"ownerEntity": "."}})");
        net.Add<Door>(server);
        server.StartServer({.port = 7000});
        server.LoadScene("NetworkGameScene");
        net.Step();
    }

    // Adds one more client and returns its copy of the entity. The copy is looked up as entity 1
    // and used unchecked, so the server must have attached it before anyone joins, and the twenty
    // steps must be enough for it to arrive.
    GameEntity& Join() {
        engine::Network& client = net.AddLayer();
        const auto* original = engine::assets::Load<engine::NetworkEntity>("A/Character_Dask");
        // This client answers every template lookup with the test's entity, whatever name is asked
        // for. The pointer is captured by value, as the lookup happens after this line and may
        // outlast the call.
        client.environment.findTemplate = [original](const std::string&) { return original; };
        net.Add<Door>(client);
        client.StartClient({});
        client.Connect({.port = 7000}, nullptr);
        net.Step(20);
        clients.push_back(&client);
        return *client.FindEntity(1)->node().Get<GameEntity>();
    }

    // Runs the act with the server's network as the current one. The inner braces end that scope
    // before the steps, which then carry the change to the clients.
    void OnServer(const std::function<void()>& act) {
        {
            const engine::Network::Scope scope(server);
            act();
        }
        net.Step(10);
    }

    support::TestMatch match;
    support::TestNetwork net{world};
    engine::Network& server = net.AddLayer();
    std::vector<engine::Network*> clients;
    GameEntity* real = nullptr;
};

TEST_F(EntityViewTest, ACopyFollowsItsOwnerAndRefusesChangesOfItsOwn) {
    OnServer([&] {
        engine::Node& node = world.Spawn("A/Character_Dask");
        real = node.Get<GameEntity>();
        real->StartInitialize();
        server.Attach(node, std::make_shared<NetworkGameEntitySetupToken>(*real, ""));
    });
    GameEntity& copy = Join();
    ASSERT_TRUE(copy.isInitialized());
    EXPECT_FALSE(copy.isOwner);

    OnServer([&] { real->ApplyDamage(nullptr, 100.0f); });
    EXPECT_FLOAT_EQ(copy.hp(), 900.0f);
    {
        // The client acts on its own copy: damage, an hp of 5, a kill and a stun. After ten more
        // steps none of it may show, so the hp is still the 900 that the server's damage left.
        const engine::Network::Scope scope(*clients[0]);
        EXPECT_FALSE(copy.ApplyDamage(nullptr, 100.0f));
        copy.setHp(5.0f);
        copy.TryKill();
        copy.statusEffectController->TryAdd(StatusEffectType::Stun, 2.0f);
    }
    net.Step(10);
    EXPECT_FLOAT_EQ(copy.hp(), 900.0f);
    EXPECT_FALSE(copy.isDestroyed());
    EXPECT_FALSE(copy.statusEffectController->HasEffect(StatusEffectType::Stun));

    EntityStatsEntry& hpMax = *real->entityStats()[EntityStatsName::HpMax];
    OnServer([&] {
        hpMax.AddModifier(-500.0f, EntityStatModifierType::Add);
        real->setHp(500.0f);
        real->statusEffectController->TryAdd(StatusEffectType::Stun, 2.0f);
    });
    EXPECT_FLOAT_EQ(copy.hpMax(), 500.0f);
    EXPECT_TRUE(copy.statusEffectController->HasEffect(StatusEffectType::Stun));

    // The hp may come first and be cut to the old maximum; the new maximum puts it right.
    OnServer([&] {
        // On the server the order matters: with the maximum still at 500, an hp of 800 would be
        // cut to it.
        hpMax.ClearAllModifiers(true);
        real->setHp(800.0f);
        real->statusEffectController->Remove(StatusEffectType::Stun);
    });
    EXPECT_FLOAT_EQ(copy.hpMax(), 1000.0f);
    EXPECT_FLOAT_EQ(copy.hp(), 800.0f);
    EXPECT_FALSE(copy.statusEffectController->HasEffect(StatusEffectType::Stun));

    OnServer([&] { real->Kill(); });
    EXPECT_TRUE(copy.isDestroyed());
    // Joins after the kill, so it does not see the death happen and has to learn of it from the
    // state it is given on arrival. The respawn must then reach both clients and refill the hp to
    // the full 1000.
    GameEntity& late = Join();
    EXPECT_TRUE(late.isDestroyed());
    OnServer([&] { real->Respawn({1.0f, 0.0f, 0.0f}, engine::kNoRotation); });
    for (const GameEntity* peer : {&copy, &late}) {
        EXPECT_FALSE(peer->isDestroyed());
        EXPECT_FLOAT_EQ(peer->hp(), 1000.0f);
        EXPECT_THAT(peer->node().position(), IsNear(Vec3(1.0f, 0.0f, 0.0f)));
    }
}

TEST(NetworkTimeTest, FramesBecomeTimeAtTheTickRateAndDurationsRoundDownToWholeFrames) {
    const float tick = NetworkTime::GetTime(1);
    EXPECT_FLOAT_EQ(tick, 1.0f / engine::Network::kFramesPerSecond);
    EXPECT_FLOAT_EQ(NetworkTime::GetTime(5), 5 * tick);
    // The inputs are counts of frames, turned into seconds by the tick. The result is rounded down
    // and not towards zero: half a frame before zero gives -1, where a plain cast to int would
    // give 0. Exactly 3 frames must stay 3 in spite of float rounding.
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
    // Shot 10 takes the ids 40 to 43, one for each of the four firing points by index. Leaving out
    // points 0 and 2 makes gaps and does not move the others up, so 41 and 43 still stand for
    // points 1 and 3.
    gun->StartFire_Network(10, engine::kUp, engine::kNoRotation, NetworkTime::frameCount(), true, std::array{0, 2});
    EXPECT_THAT(LiveIds(), ElementsAre(41, 43));
    gun->DestroyProjectile(43, {});
    // The id 40 belongs to an excluded point, so there is nothing to destroy and 41 stays.
    gun->DestroyProjectile(40, {});
    EXPECT_THAT(LiveIds(), ElementsAre(41));
}

TEST_F(NetworkGunTest, AnAnnouncementTurnsThePredictionOntoTheServersPathAndAddsNothing) {
    const int frame = NetworkTime::frameCount();
    gun->StartFire_Network(10, engine::kUp, engine::kNoRotation, frame, false);
    gun->DestroyProjectile(41, {});
    world.Step(5);
    // The same shot and the same frame as the prediction, but turned by 90 degrees. The three live
    // projectiles are steered onto the new path, no second set is made, and 41, already destroyed,
    // does not come back.
    gun->networkProjectileEventListener->ProjectileWeaponFireEvent.Raise(10, engine::kUp, engine::FromEuler(0, 90, 0),
                                                                         frame);
    EXPECT_THAT(LiveIds(), ElementsAre(40, 42, 43));

    world.Step(25);
    const Projectile& rocket = *gun->projectileWeapon->createdProjectiles().at(0);
    // The 5 + 25 steps make half a second of flight. The distance along +x is that of the whole
    // half second, counted from 0.5, so the five steps flown the other way are made up for as
    // well.
    EXPECT_NEAR(rocket.node().position().x, 0.5f + rocket.stats.speed * 0.5f, 0.1f);
    world.Run(0.2f);
    EXPECT_THAT(LiveIds(), ElementsAre());
}

/// A shot from the origin along +z, one unit per network frame, and what stands in its way.
class NetworkShotTest : public support::WorldTest {
protected:
    NetworkProjectileController& Shot(int rays) {
        engine::Node& node = world.Spawn(fmt::format(R"({{"Projectile": {{}}, "NetworkProjectileController": {{
            "projectile": ".", "raycastIteration": {}, "obstacleLayers": ["Obstacle"]}}}})",
                                                     rays));
        Projectile& shot = *node.Get<Projectile>();
        // At one unit per frame, the step from frame 0 covers z from 0 to 1, which the distances
        // in the cases are measured against. The long life keeps the shot from expiring.
        shot.stats.speed = engine::Network::kFramesPerSecond;
        shot.stats.life = 10.0f;
        auto& flight = *node.Get<NetworkProjectileController>();
        flight.Initialize({}, engine::kNoRotation, 0);
        return flight;
    }

    /// A body whose near side is at `at`.
    engine::NetworkHitbox& Body(Vec3 at) {
        Node& node = world.Spawn(R"({"layer": "Character", "SphereCollider": {"radius": 0.05},
            "NetworkHitbox": {"shape": "Sphere", "radius": 0.05}})");
        // The node's position is the sphere's centre, so it goes one radius further along +z: for
        // a near side at 0.5 the centre is at 0.55.
        node.setPosition(at + engine::kForward * 0.05f);
        return *node.Get<engine::NetworkHitbox>();
    }
};

TEST_F(NetworkShotTest, EachStepIsSweptByRaysSideBySideAndStopsAtTheFirstHitThatCounts) {
    // An empty stop means that the shot stays at the origin, since resolving collisions moves it
    // only onto a hit. Of three rays the outer ones pass at x -0.5 and 0.5, so a body of radius
    // 0.05 at 0.25 slips between them. A single ray runs down the middle and misses a body at 0.5.
    const struct {
        const char* what;
        int rays;
        std::vector<Vec3> bodies;
        int ignored = -1;  ///< Of the bodies.
        bool wall = false;
        std::optional<Vec3> stop;
    } cases[] = {
        {"left ray", 3, {{-0.5f, 0, 0.5f}}, -1, false, Vec3(-0.5f, 0, 0.5f)},
        {"right ray", 3, {{0.5f, 0, 0.5f}}, -1, false, Vec3(0.5f, 0, 0.5f)},
        {"between two rays", 3, {{0.25f, 0, 0.5f}}},
        {"one ray, in the middle", 1, {{0, 0, 0.5f}}, -1, false, Vec3(0, 0, 0.5f)},
        {"one ray, aside", 1, {{0.5f, 0, 0.5f}}},
        {"past the step", 1, {{0, 0, 1.05f}}},
        {"an ignored body in front", 1, {{0, 0, 0.2f}, {0, 0, 0.6f}}, 0, false, Vec3(0, 0, 0.6f)},
        {"a wall behind a body", 1, {{0, 0, 0.2f}}, -1, true, Vec3(0, 0, 0.8f)},
    };
    for (const auto& [what, rays, bodies, ignored, wall, stop] : cases) {
        NetworkProjectileController& flight = Shot(rays);
        // The shot itself is entry 0, so the body with index n is entry n + 1.
        std::vector<Node*> placed{&flight.node()};
        for (const Vec3& at : bodies) placed.push_back(&Body(at).node());
        if (ignored >= 0) flight.IgnoreHitboxes({placed[ignored + 1]->Get<engine::NetworkHitbox>()});
        if (wall) {
            placed.push_back(&world.Spawn(R"({"layer": "Obstacle", "BoxCollider": {"size": [4, 2, 0.2]}})"));
            // The wall is 0.2 thick around 0.9, so its near face is at 0.8. The shot stops there
            // and not at the nearer body at 0.2: a wall in the step takes precedence over a body.
            placed.back()->setPosition({0, 0, 0.9f});
        }
        flight.ResolveCollisions(0);
        EXPECT_THAT(flight.node().position(), IsNear(stop.value_or(Vec3()))) << what;
        // Without this the next case's shot would meet the bodies and the wall of this one.
        for (Node* node : placed) node->DestroyNow();
    }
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
    // Clones become children of this node, so counting its children counts the spawns that have
    // not been recycled.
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

    // A copy of the announcement under a new instance id stands for a spawn made by another peer.
    // Handed to the server's pool, it must make a second clone through the same spawner, facing
    // right after the 90 degree turn, and must not be announced again: the client has still heard
    // one event.
    NetworkPoolSpawnEvent repeat = heard[0];
    ++repeat.networkInstanceId;
    onServer([&] { pool.OnEvent(repeat); });
    ASSERT_EQ(source.children().size(), 2);
    EXPECT_THAT(source.children()[1].forward(), IsNear(engine::kRight));
    EXPECT_EQ(heard.size(), 1u);

    NetworkPoolRecycleEvent recycle;
    recycle.networkInstanceId = repeat.networkInstanceId;
    // The recycle event already holds the second clone's instance id. The repeat with an unknown
    // prefab carries that id too and must be passed over without disturbing the clone's entry, so
    // that the recycle still finds it: 2 - 1 leaves one child.
    ++repeat.prefabId;  // Nobody has registered that one.
    onServer([&] {
        pool.OnEvent(repeat);
        pool.OnEvent(recycle);
    });
    EXPECT_EQ(source.children().size(), 1);
}

}  // namespace
}  // namespace kestrelfall
