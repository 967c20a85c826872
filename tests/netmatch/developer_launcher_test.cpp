/*
 * Drives the developers' launch menu, and the client and server views it opens, through their
 * public methods. For joining, a second network layer in the same process plays the match server:
 * OpenRoom publishes its room in a local session directory, where the client view finds it. The
 * tests of messages need no server; they raise the launcher's events by hand, in the order a run
 * could give them, and read the panel that is showing. The last two tests build their own world,
 * as they need other start options than the fixture's.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/net/network.h"
#include "engine/scene/scenes.h"
#include "engine/widgets/dropdown.h"
#include "engine/widgets/input_field.h"
#include "engine/widgets/text.h"
#include "framework/views/view_controller.h"
#include "hosting/session_directory.h"
#include "match/session/session_tokens.h"
#include "netmatch/game_client_launcher.h"
#include "netmatch/server/game_server_launcher.h"
#include "netmatch/tokens/network_token_registry.h"
#include "support/test_network.h"
#include "support/wait.h"
#include "ui/frontend/devtools/client_launcher_view.h"
#include "ui/frontend/devtools/debug_tools.h"
#include "ui/frontend/devtools/test_game_launcher_menu.h"

namespace kestrelfall {
namespace {

using State = SimpleGameClientLauncherView::State;

/// A match server that publishes one room and lets everyone in.
class Room : public engine::NetworkGlobalListener {
public:
    void NetworkStartBegin() override { NetworkTokenRegistry().NetworkStartBegin(); }
    // Creates the session only once the network is up. The publishing is finished later still,
    // when SessionCreated sets the flag that OpenRoom waits for.
    void NetworkStartDone() override {
        auto info = std::make_shared<NetworkGameSessionInfoToken>();
        info->gameModeId = "Debug";
        info->mapId = "PrototypeMap_Debug";
        engine::network().CreateSession("Room_Yard", info);
    }
    void SessionCreated(const engine::NetworkSession&) override { isPublished = true; }
    // Keeps a copy of each token, so a test can check afterwards what the client sent. The token
    // is used unchecked: clients here have to connect with a player connection token.
    void ConnectRequest(const engine::Endpoint& client, const engine::TokenPtr& token) override {
        requests.push_back(*engine::TokenAs<NetworkPlayerConnectionToken>(token));
        engine::network().Accept(client);
    }

    bool isPublished = false;
    std::vector<NetworkPlayerConnectionToken> requests;
};

class DeveloperLauncherTest : public testing::Test {
protected:
    // The room is marked to survive scene changes before the menu's scene is loaded, as it has to
    // go on serving. One step lets the scene come up before the menu is looked for; the pointer
    // stays null if there is none.
    DeveloperLauncherTest() {
        engine::network().environment.openTransport = net.wires;
        room->node().KeepAcrossScenes();
        world.LoadScene("Debug_GameLauncher");
        world.Step();
        menu = engine::FindInScenes<TestGameLauncherMenuController>();
    }

    // Called only by tests that need something to join; without it the directory stays empty.
    void OpenRoom() {
        server.StartServer({.directory = directory.address()});
        ASSERT_TRUE(WaitFor([&] { return room->isPublished; }));
    }

    SimpleGameClientLauncherView& StartClient() {
        menu->StartClient();
        net.Step(2);
        return *menu->gameClientLauncherViewController;
    }

    // Also checks that the panel is there and visible. A failed check does not end the test, so
    // the text falls back to an empty string instead of reading through a null pointer.
    std::string PanelMessage(const SimpleGameClientLauncherView& view) const {
        const SimpleGameClientLauncherStatePanel* panel = view.GetCurrentStatePanel();
        EXPECT_TRUE(panel && panel->node().activeInHierarchy());
        return panel && panel->textMessage ? panel->textMessage->text() : "";
    }

    [[nodiscard]] bool WaitFor(const std::function<bool()>& condition) {
        return support::WaitFor(condition, [this] { net.Step(); });
    }

    // The given clock returns the same time on each call, so for the directory no time passes
    // however long a test takes.
    SessionDirectory directory{"127.0.0.1:0", [] { return SessionDirectory::Time(); }};
    // The order of the members matters: the world needs the directory's address, the network needs
    // the world, and the server layer and its room need the network.
    support::TestWorld world{{.isDeveloper = true, .directory = directory.address()}};
    support::TestNetwork net{world};
    engine::Network& server = net.AddLayer();
    engine::Ref<Room> room = net.Add<Room>(server);
    TestGameLauncherMenuController* menu = nullptr;
};

TEST_F(DeveloperLauncherTest, TheMenuNamesARoomAndAPlayerOnceForTheRun) {
    ASSERT_NE(menu, nullptr);
    const std::string room = menu->input_RoomName->text();
    const std::string player = menu->input_PlayerId->text();
    EXPECT_THAT(room, testing::MatchesRegex("Room_[0-9]{1,4}"));
    EXPECT_THAT(player, testing::MatchesRegex("Player_[0-9]{1,4}"));
    EXPECT_EQ(menu->playerConnectionToken.playerName, player);
    EXPECT_EQ(menu->gameSessionInfoToken.roomName, room);

    // Loading the scene again makes a new controller, so the old pointer must be replaced. That
    // the names are the same shows that they are kept outside the menu.
    world.LoadScene("Debug_GameLauncher");
    world.Step();
    menu = engine::FindInScenes<TestGameLauncherMenuController>();
    EXPECT_EQ(menu->input_RoomName->text(), room);
    EXPECT_EQ(menu->input_PlayerId->text(), player);
}

TEST_F(DeveloperLauncherTest, TheTeamChoiceAsksForATeamOrForTheObservers) {
    const struct {
        int choice;
        std::optional<int> requested;
    } cases[] = {{0, std::nullopt}, {-1, std::nullopt}, {1, 1}, {2, 2}, {3, 0}};
    // No request and a request for 0 are different things: choices 0 and -1 leave the team open,
    // while choice 3 asks for team 0, the observers.
    for (const auto& [choice, requested] : cases) {
        SCOPED_TRACE(choice);
        menu->UpdateTeam(choice);
        EXPECT_EQ(menu->playerConnectionToken.requestedTeam(), requested);
    }
}

TEST_F(DeveloperLauncherTest, AClientListsTheRoomsAndJoinsTheFirstWhenNoneIsPicked) {
    OpenRoom();
    SimpleGameClientLauncherView& view = StartClient();
    ASSERT_TRUE(WaitFor([&] { return view.currentState() == State::SelectSession; }));
    // The view can be in this state before the list has arrived, so the options need a wait of
    // their own.
    ASSERT_TRUE(WaitFor([&] { return !view.sessionListDropdown->options().empty(); }));
    EXPECT_THAT(view.sessionListDropdown->options(), testing::ElementsAre("Room_Yard"));
    EXPECT_FALSE(menu->mainPanelViewController->view->activeSelf());

    // Nothing was picked in the dropdown, so this has to take its first entry.
    view.JoinSelectedSession();
    ASSERT_TRUE(WaitFor([&] { return view.currentState() == State::Standby; }));
    ASSERT_EQ(room->requests.size(), 1u);
    EXPECT_EQ(room->requests[0].playerId, menu->input_PlayerId->text());
    EXPECT_EQ(room->requests[0].characterDefinitionId, "Tovo");
    EXPECT_EQ(view.node().Find("View/Session")->Get<engine::Text>()->text(), "Room_Yard");

    auto& debug = *engine::FindInScenes<GameClientLauncherDebugPanel>();
    EXPECT_EQ(debug.GetSessionListFormattedText(), "Room_Yard");
    EXPECT_EQ(debug.GetNetworkSessionInfoFormattedText(), "Is Connected: True; Session Id: Room_Yard");
}

TEST_F(DeveloperLauncherTest, AClientSaysWhenThereIsNothingToJoin) {
    SimpleGameClientLauncherView& view = StartClient();
    ASSERT_TRUE(WaitFor([&] { return view.currentState() == State::SelectSession; }));
    ASSERT_TRUE(WaitFor([&] { return PanelMessage(view).find("no room yet") != std::string::npos; }));
    view.JoinSelectedSession();
    // Gives a mistaken attempt to join time to show. With no room to join, the view must stay
    // where it is.
    net.Step(10);
    EXPECT_EQ(view.currentState(), State::SelectSession);

    // A room that the directory still lists after its server has gone.
    view.gameLauncher->ConnectFailedEvent.Raise();
    EXPECT_EQ(view.currentState(), State::ConnectFailed);
    EXPECT_THAT(PanelMessage(view), testing::HasSubstr("does not answer"));
}

TEST_F(DeveloperLauncherTest, TheClientViewSaysWhyAndKeepsADisconnectionThroughTheShutdown) {
    SimpleGameClientLauncherView& view = StartClient();
    GameClientLauncher& launcher = *view.gameLauncher;

    // A match source that fails at once does so before the launcher tells of its search.
    launcher.MatchmakingFailedEvent.Raise("Failed to check match info.");
    launcher.MatchmakingBeginEvent.Raise();
    // The begin event came after the failure and must not wipe out its message.
    EXPECT_EQ(PanelMessage(view), "Reason: Failed to check match info.");
    launcher.MatchmakingTimeoutEvent.Raise();
    EXPECT_EQ(PanelMessage(view), "Reason: Matchmaking Timeout");
    launcher.ConnectRefusedEvent.Raise(ConnectionRefusedReason::SessionFull);
    EXPECT_EQ(PanelMessage(view), "Reason: The match is full.");

    // Without a token there is only the transport's reason to show. The next disconnection has a
    // token with a message, which is then shown alone, without "Reason: " in front.
    launcher.DisconnectedEvent.Raise(engine::TransportDisconnectReason::Timeout, nullptr);
    EXPECT_EQ(PanelMessage(view), "Reason: Timeout");
    const NetworkPlayerDisconnectToken kicked(DisconnectReason::Unknown, "Kicked by the host.");
    launcher.DisconnectedEvent.Raise(engine::TransportDisconnectReason::Disconnected, &kicked);
    EXPECT_EQ(PanelMessage(view), "Kicked by the host.");

    launcher.ShutdownBeginEvent.Raise();
    launcher.ShutdownDoneEvent.Raise();
    // A shutdown follows the disconnection, but the view keeps its state and stays open, so that
    // the player can still read why.
    EXPECT_EQ(view.currentState(), State::Disconnected);
    EXPECT_NE(view.viewController->viewState(), ViewState::Closed);

    // A failed connection is not held in this way: the shutdown replaces its state, and the view
    // closes when it is done.
    launcher.ConnectFailedEvent.Raise();
    launcher.ShutdownBeginEvent.Raise();
    EXPECT_EQ(view.currentState(), State::ShutdownBegin);
    launcher.ShutdownDoneEvent.Raise();
    net.Step(2);
    EXPECT_EQ(view.viewController->viewState(), ViewState::Closed);
    EXPECT_TRUE(menu->mainPanelViewController->view->activeSelf()) << "the menu comes back as the view closes";
}

TEST_F(DeveloperLauncherTest, AnEsportMatchThatGaveUpWaitingTakesTheWatcherBackToTheLobby) {
    SimpleGameClientLauncherView& view = StartClient();
    GameClientLauncher& launcher = *view.gameLauncher;
    // The message is empty, so the view has to put the reason into words itself. The check that
    // the text does not end with "Reason: " makes sure that something follows.
    const NetworkPlayerDisconnectToken gaveUp(DisconnectReason::MatchStartTimeout, "");

    // Outside an esport lobby the failure stays on screen until BACK.
    launcher.DisconnectedEvent.Raise(engine::TransportDisconnectReason::Disconnected, &gaveUp);
    EXPECT_EQ(view.currentState(), State::Disconnected);
    EXPECT_THAT(PanelMessage(view), testing::StartsWith("Reason: "));
    EXPECT_THAT(PanelMessage(view), testing::Not(testing::EndsWith("Reason: ")));

    // The same disconnection in esport mode no longer holds the view open, so it closes at the end
    // of the shutdown.
    launcher.ChangeMode(GameClientLauncher::Mode::Esport);
    launcher.DisconnectedEvent.Raise(engine::TransportDisconnectReason::Disconnected, &gaveUp);
    launcher.ShutdownBeginEvent.Raise();
    launcher.ShutdownDoneEvent.Raise();
    net.Step(2);
    EXPECT_EQ(view.viewController->viewState(), ViewState::Closed);
}

TEST_F(DeveloperLauncherTest, TheServerIsMadeOnceAndOpensTheRoomOnThisProgram) {
    // Has to come before the start, as the launcher's session token is expected to carry this
    // name.
    menu->UpdateRoomName("Room_Here");
    menu->StartServer();
    net.Step(2);
    SimpleGameServerLauncherView& view = *menu->gameServerLauncherViewController;
    GameServerLauncher* launcher = menu->serverLauncher();
    ASSERT_NE(launcher, nullptr);
    ASSERT_TRUE(WaitFor([&] { return view.currentState() == SimpleGameServerLauncherView::State::Pending; }));
    EXPECT_EQ(launcher->sessionInfoToken().roomName, "Room_Here");
    EXPECT_TRUE(view.node().Find("View/States/Pending")->activeSelf());

    view.Cancel();
    ASSERT_TRUE(WaitFor([&] { return menu->mainPanelViewController->view->activeSelf(); }));
    menu->StartServer();
    // The same pointer as before: a second start uses the launcher of the first one again instead
    // of making another.
    EXPECT_EQ(menu->serverLauncher(), launcher);
    view.Cancel();
    // Lets the second cancellation run its course before the fixture is taken down.
    net.Step(30);
}

TEST(DeveloperLauncherAddressTest, ALauncherWithNothingBehindItsDirectorySaysSo) {
    // Nothing is expected to listen on port 1 of this machine, so each request to the directory
    // fails.
    support::TestWorld world{{.isDeveloper = true, .directory = "127.0.0.1:1"}};
    world.LoadScene("Debug_GameLauncher");
    world.Step();
    auto& menu = *engine::FindInScenes<TestGameLauncherMenuController>();
    menu.StartClient();
    SimpleGameClientLauncherView& view = *menu.gameClientLauncherViewController;
    // Looks up the panel on each call, as the one that is showing may change during the wait.
    const auto message = [&] { return view.GetCurrentStatePanel()->textMessage->text(); };
    ASSERT_TRUE(world.RunUntil([&] { return message().find("cannot be reached") != std::string::npos; }));
    EXPECT_EQ(message(), "The session directory at 127.0.0.1:1 cannot be reached. Is the host running there?");
    // An unreachable directory does not count as a failed connection: the view stays at the choice
    // of a room and only its message changes.
    EXPECT_EQ(view.currentState(), State::SelectSession);
    menu.gameClientLauncherViewController->Cancel();
    world.Run(1.5f);
}

TEST(DeveloperSwitchTest, TheLauncherOpensOnlyInAGameStartedWithTheSwitch) {
    // Each pass builds a new world, because the switch is one of its start options.
    for (const bool isDeveloper : {false, true}) {
        SCOPED_TRACE(isDeveloper);
        support::TestWorld world{{.isDeveloper = isDeveloper}};
        world.LoadScene("Debug_GameLauncher");
        world.Step();
        const SetActiveInDebugMode* gate = engine::FindInScenes<SetActiveInDebugMode>();
        ASSERT_NE(gate, nullptr);
        EXPECT_EQ(gate->target->activeSelf(), isDeveloper);
        // The gate itself is found in both passes, but the menu only when its target is active.
        EXPECT_EQ(engine::FindInScenes<TestGameLauncherMenuController>() != nullptr, isDeveloper);
    }
}

}  // namespace
}  // namespace kestrelfall
