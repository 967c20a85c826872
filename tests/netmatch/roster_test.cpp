// The roster's part in an online match that the players' own tests do not show: the observers' objects.

#include "engine/net/entity.h"
#include "engine/net/network.h"
#include "engine/scene/assets.h"
#include "match/roster/game_players_manager.h"
#include "match/session/game_session_manager.h"
#include "support/test_network.h"

namespace kestrelfall {
namespace {

using RosterTest = support::WorldTest;

TEST_F(RosterTest, EachObserverSetUpGetsAnObjectOfItsOwnUnderItsControl) {
    support::TestNetwork wires(world);
    engine::Network& server = wires.AddServer();
    const engine::Network::Scope scope(server);

    engine::NetworkConnection eye;
    GameSession& session = GameSessionManager::CreateGameSession("TeamCaptureZone_3v3_Esport", "", "", false, true);
    session.AddObserver({.playerId = "ghost"});
    session.AddObserver({.playerId = "eye", .connection = eye});
    auto& roster = world.Add<GamePlayersManager>();
    roster.observerPrefab = engine::assets::Load<engine::Node>("Network/Observer");
    wires.Step();

    roster.SetupObservers({});
    roster.SetupObservers(session.observers());
    roster.SetupObserver("eye");  // As when its client reports that it has loaded the scene.
    roster.SetupObserver("");
    wires.Step();
    EXPECT_THAT(world.log.lines(), testing::IsSupersetOf({"No observer!", "Start Setup Observers! 2"}));
    std::vector<const engine::NetworkConnection*> controllers;
    for (const engine::NetworkEntity* entity : engine::FindAllInScenes<engine::NetworkEntity>()) {
        if (entity->prefab == "Observer" && entity->isAttached()) controllers.push_back(entity->controller());
    }
    EXPECT_THAT(controllers, testing::UnorderedElementsAre(nullptr, &eye, &eye));
}

}  // namespace
}  // namespace kestrelfall
