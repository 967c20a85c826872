/*
 * Drives the developer scenes in a test world: the lobby simulator, the result scene and the
 * esport launcher. The simulator's tests hand notices to LobbyManager's static handlers, then read
 * the outcome from the simulator's texts and rows. What its buttons send is checked against the
 * requests that the fake backend recorded. Replies take time, so a test steps the world until a
 * condition holds before it looks at them. The fixture signs in first and waits for LobbyManager,
 * while the two plain tests build a world of their own and need no account.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "backend/lobby/lobby_manager.h"
#include "backend/sdk/player_profile.h"
#include "engine/scene/scenes.h"
#include "engine/widgets/input_field.h"
#include "engine/widgets/text.h"
#include "match/results/game_match_result.h"
#include "match/session/game_session_manager.h"
#include "netmatch/game_client_launcher.h"
#include "netmatch/server/game_server_launcher.h"
#include "support/pointers.h"
#include "ui/frontend/devtools/debug_tools.h"
#include "ui/frontend/devtools/lobby_simulator.h"
#include "ui/frontend/devtools/test_game_launcher_menu.h"
#include "ui/hud/result/game_result_scene.h"
#include "ui/menus/kit/message_boxes.h"
#include "ui/menus/menu_fixture.h"

namespace kestrelfall {
namespace {

using testing::ElementsAre;
using testing::HasSubstr;
using testing::Not;

// The account that the fixture's login replies name. Opens() also gives it as the lobby's player,
// which is why its row reads Host.
constexpr int kOwn = 1000000001;
constexpr int kFriend = 1000000002;
constexpr int kLobby = 5;

/// The lobby simulator of a signed-in developer; the lobby's notices are handed to the service as polling would.
class LobbySimulatorTest : public support::MenuTest {
protected:
    // The options are complete before Restart() takes them, and the scene gets one step before the
    // simulator is looked up in it.
    LobbySimulatorTest() {
        engine::Options options = PointedAt(backend.url());
        options.isDeveloper = true;
        world.Restart(std::move(options));
        world.LoadScene("Debug_LobbySimulator");
        world.Step();
        simulator = engine::FindInScenes<LobbySimulator>();
        // Both login calls get the same answer, so the tests do not depend on which of them a
        // guest login makes on the platform they run on. The doubled braces are literal ones to
        // fmt; only the single pair takes kOwn.
        for (const char* path : {"Client/LoginWithCustomID", "Client/LoginWithAndroidDeviceID"}) {
            backend.Serve(path, 200, fmt::format(R"({{"AccountId":{},"SessionTicket":"ticket"}})", kOwn));
        }
        simulator->LoginAsGuest();
        // Two waits, because the id on screen only shows that the login was answered. The tests
        // call LobbyManager's handlers from their first line, so it must be initialized as well.
        StepUntil([&] { return TextOf(simulator->PlayerIdText) == std::to_string(kOwn); });
        StepUntil([] { return LobbyManager::isInitialize(); });
    }

    static void Opens(int lobbyId) {
        LobbyHostNotification notice;
        notice.LobbyId = lobbyId;
        notice.PlayerId = kOwn;
        LobbyManager::OnLobbyHost(notice);
    }
    // Fills in the player alone and leaves the notice's other members at their defaults. It serves
    // the ready, kick and leave notices, which differ in type but all have a PlayerId.
    template <class Notice>
    static Notice About(int playerId) {
        Notice notice;
        notice.PlayerId = playerId;
        return notice;
    }

    // Hands over a player's whole data, so a second call for the same player stands for an update.
    // With assets = 2 the notice holds Hero1 and Hero2, both with the value {"Tovo", 1}; with 0 it
    // adds none.
    static void Joins(int playerId, int assets = 0) {
        LobbyPlayerDataNotification notice;
        notice.LobbyId = kLobby;
        notice.PlayerId = playerId;
        for (int asset = 0; asset < assets; ++asset)
            notice.PlayerData.Asset[fmt::format("Hero{}", asset + 1)] = {"Tovo", 1};
        LobbyManager::OnLobbyPlayerData(notice);
    }
    static std::string TextOf(const engine::Ref<engine::Text>& text) { return text->text(); }
    // Flattens every row into one line, such as "1000000002 Not Host Ready Asset: 2 Config: 0", so
    // that a failed match prints the whole table. The order is that of playersManagement(), and
    // the ElementsAre checks rely on it.
    std::vector<std::string> Rows() const {
        std::vector<std::string> rows;
        for (const auto& [id, row] : simulator->playersManagement()) {
            rows.push_back(fmt::format("{} {} {} {} {}", TextOf(row->PlayerIdText), TextOf(row->HostText),
                                       TextOf(row->ReadyText), TextOf(row->AssetText), TextOf(row->ConfigText)));
        }
        return rows;
    }
    // Counts what has arrived on the path since the backend began recording; reading does not
    // reset it, so later checks in a test see earlier requests too.
    std::size_t Sent(const std::string& path) { return backend.ReceivedOn(path).size(); }

    LobbySimulator* simulator = nullptr;
};

TEST_F(LobbySimulatorTest, ARowFollowsEachPlayerThatTheLobbyReportsUntilItCloses) {
    Opens(kLobby);
    EXPECT_EQ(TextOf(simulator->LobbyStatusText), "Lobby Opened");
    Joins(kOwn);
    Joins(kFriend, 1);
    Joins(kFriend, 2);  // Its data again: the same row, with the new data.
    LobbyManager::OnLobbyReady(About<LobbyReadyNotification>(kFriend));
    EXPECT_THAT(Rows(), ElementsAre(fmt::format("{} Host Not Ready Asset: 0 Config: 0", kOwn),
                                    fmt::format("{} Not Host Ready Asset: 2 Config: 0", kFriend)));
    EXPECT_THAT(world.log.lines(), testing::Contains(HasSubstr("Asset Data: Tovo")));
    // The group holds the row widgets themselves. Two children after three data notices show that
    // the repeated one added no widget.
    EXPECT_EQ(simulator->PlayerGroup->children().size(), 2u);

    LobbyStartNotification start;
    start.LobbyId = kLobby;
    LobbyManager::OnLobbyStart(start);
    EXPECT_EQ(TextOf(simulator->LobbyStatusText), fmt::format("Lobby Start {}", kLobby));
    LobbyManager::OnLobbyKick(About<LobbyKickNotification>(kFriend));
    LobbyManager::OnLobbyReady(About<LobbyReadyNotification>(kFriend));  // Nobody's row: nothing changes.
    EXPECT_EQ(Rows().size(), 1u);

    LobbyManager::OnLobbyLeave(About<LobbyLeaveNotification>(kOwn));  // The host leaves, and the lobby with them.
    world.Step();
    EXPECT_EQ(TextOf(simulator->LobbyStatusText), "Lobby Closed");
    EXPECT_TRUE(Rows().empty());
    EXPECT_TRUE(simulator->PlayerGroup->children().empty());
    // The same lobby id is used again on purpose: a row left from the first round would show up
    // here. The friend had two assets before the kick and now starts again with none.
    Opens(kLobby);
    Joins(kFriend);
    EXPECT_THAT(Rows(), ElementsAre(fmt::format("{} Not Host Not Ready Asset: 0 Config: 0", kFriend)));
}

TEST_F(LobbySimulatorTest, ButtonsSendWhatTheySayAndTextThatIsNoAccountIdSendsNothing) {
    Opens(kLobby);
    Joins(kOwn);
    std::vector<std::string> labels;
    // The presses alternate between ready and not ready, which gives two Ready requests and one
    // NotReady. Each round also adds one config entry, so the third update is the first to carry
    // all three.
    for (int press = 0; press < 3; ++press) {
        simulator->ReadyPlayer();
        labels.push_back(TextOf(simulator->ReadyButtonText));
        simulator->UpdateConfig();
    }
    EXPECT_THAT(labels, ElementsAre("Ready", "Not Ready", "Ready"));
    std::vector<std::string> config;
    for (const auto& [key, value] : simulator->playerData.Config) config.push_back(key + "=" + value);
    EXPECT_THAT(config, ElementsAre("Custom1=Custom 1", "Custom2=Custom 2", "Custom3=Custom 3"));
    StepUntil([&] {
        return Sent("Client/Lobby/UpdateConfig") == 3 && Sent("Client/Lobby/Ready") == 2 &&
               Sent("Client/Lobby/NotReady") == 1;
    });
    std::vector<std::string> sent;  // In any order: each request travels on its own.
    for (const auto& request : backend.ReceivedOn("Client/Lobby/UpdateConfig")) sent.push_back(request.body);
    // The update with all three entries may arrive before the shorter ones, so it is looked for
    // anywhere in the list and not at its end.
    EXPECT_THAT(sent, testing::Contains(
                          HasSubstr(R"("Config":{"Custom1":"Custom 1","Custom2":"Custom 2","Custom3":"Custom 3"})")));
    EXPECT_EQ(Sent("Client/Lobby/Ready"), 2u);

    // "Robin" has no digits, "12x" starts like a number but does not end like one, and 99999999999
    // is above 2147483647, the largest value of a 32-bit int.
    for (const char* typed : {"", "Robin", "12x", "99999999999"}) {
        simulator->InvitePlayerField->setText(typed);
        simulator->KickPlayerField->setText(typed);
        simulator->InvitePlayer();
        simulator->KickPlayer();
    }
    EXPECT_EQ(TextOf(simulator->InviteStatusText), "");
    // Spaces around the number are dropped: the request carries 1000000009 as a bare JSON number.
    simulator->InvitePlayerField->setText(" 1000000009 ");
    simulator->InvitePlayer();
    EXPECT_EQ(TextOf(simulator->InviteStatusText), "Waiting");
    StepUntil([&] { return Sent("Client/Lobby/Invite") == 1; });
    EXPECT_THAT(backend.ReceivedOn("Client/Lobby/Invite")[0].body, HasSubstr(R"("PlayerId":1000000009)"));
    // There is no event to wait for when nothing should be sent, so half a second passes to let a
    // stray kick arrive before the count is read.
    world.Run(0.5f);
    EXPECT_EQ(Sent("Client/Lobby/Kick"), 0u);

    simulator->UpdatePlayersData();
    ASSERT_EQ(simulator->Players.size(), 1u);
    EXPECT_EQ(simulator->Players[0]->AccountId, kOwn);
}

TEST_F(LobbySimulatorTest, AnInvitationAsksAndTheAnswerJoinsOrDeclines) {
    // Joining needs the lobby's id and ticket, while declining names only the player who invited.
    // The paths differ, so a count of one holds in both rounds.
    const struct {
        const char* button;
        const char* path;
        const char* body;
    } cases[] = {
        {"Yes", "Client/Lobby/Join", R"("LobbyId":8,"LobbyTicket":"ticket-8")"},
        {"No", "Client/Friend/RejectLobbyInvite", R"("PlayerId":1000000007)"},
    };
    for (const auto& [button, path, body] : cases) {
        SCOPED_TRACE(button);
        LobbyInviteNotification invitation;
        invitation.LobbyId = 8;
        invitation.LobbyTicket = "ticket-8";
        invitation.Invitor = 1000000007;
        invitation.InvitorName = "Robin";
        LobbyManager::OnLobbyInvite(invitation);
        // Gives the message box time to open. The same pause after the answer lets it close, so
        // that the second round does not find the first round's box.
        world.Run(0.6f);
        const MessageBox_Standard* box = MessageBox_Standard::instance();
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->title(), "Battle");
        EXPECT_EQ(box->content(), "Robin would like to invite you for team battle");
        support::Click(world, fmt::format("Buttons/{}", button));
        StepUntil([&] { return Sent(path) == 1; });
        EXPECT_THAT(backend.ReceivedOn(path)[0].body, HasSubstr(body));
        world.Run(0.6f);
    }
    // Raised directly, in place of the friend's answer: true marks the friend as joined, and false
    // sets the text to "Invite".
    LobbyManager::OnLobbyAcceptInviteEvent().Raise(kFriend, true);
    EXPECT_EQ(TextOf(simulator->InviteStatusText), "Joined");
    LobbyManager::OnLobbyAcceptInviteEvent().Raise(kFriend, false);
    EXPECT_EQ(TextOf(simulator->InviteStatusText), "Invite");
}

TEST_F(LobbySimulatorTest, TheLogNamesTheRoomAndTheProfileButNoSecret) {
    MatchmakingSuccessNotification found;
    found.RoomId = 4242;
    found.Password = "room-secret";
    found.Token = "match-secret";
    LobbyManager::OnMatchmakingSuccess(found);
    // All the confidential values here and in the notice above end in "-secret", so the single
    // search at the end covers them all.
    backend.Serve("Client/Profile/Info", 200,
                  R"({"AccountId":1000000001,"DisplayName":"Ada","SessionTicket":"ticket-secret",
                      "Token":"login-secret","RoomPassword":"room-secret","RoomToken":"match-secret"})");
    simulator->GetPlayerProfileInfo();
    // testing::Value turns the matcher into a plain bool, which lets the wait poll the log without
    // recording failures.
    StepUntil([&] { return testing::Value(world.log.lines(), testing::Contains(HasSubstr("PlayerProfileInfo"))); });
    EXPECT_THAT(world.log.lines(), testing::Contains(HasSubstr("Received match making: 4242")));
    // Shows that the profile did reach the log. Without this, the search for secrets below would
    // also pass if nothing had been logged.
    EXPECT_THAT(world.log.lines(), testing::Contains(HasSubstr(R"("DisplayName":"Ada")")));
    for (const std::string& line : world.log.lines()) EXPECT_THAT(line, Not(HasSubstr("-secret")));
}

TEST(ResultTestSceneTest, ShowsTheResultSceneWithItsOwnTeamOutcomeAndStatistics) {
    support::TestWorld world;
    world.LoadScene("Debug_GameResult");
    world.Step();
    const auto* main = engine::FindInScenes<GameResultMainViewController>();
    ASSERT_NE(main, nullptr);
    // The result is null until the scene has set it, and the lines below dereference it.
    ASSERT_TRUE(world.RunUntil([&] { return main->gameResultInfo() != nullptr; }));
    std::vector<std::string> names;
    for (const GameResultPlayerInfo& player : main->gameResultInfo()->playerInfoList)
        names.push_back(player.displayName);
    EXPECT_THAT(names, ElementsAre("Bea", "Ada", "Wren")) << "the local player in the middle";
    EXPECT_EQ(main->playerResultSummary()->resultState, GameMatchResultState::Win);
    EXPECT_EQ(main->playerResultSummary()->rewards.size(), 2u);
    ASSERT_NE(main->matchStatistics(), nullptr);
    EXPECT_EQ(main->matchStatistics()->orderedTeamPointList, (std::vector<int>{170, 96}));
    // Statistics cover six players, although the list of names above holds only three.
    EXPECT_EQ(main->matchStatistics()->playerStatisticsList.size(), 6u);
    // FindWidget throws when no widget has that path. Before the banner exists that counts as not
    // shown, so RunUntil keeps trying and the test does not end with an exception.
    const auto isWinShown = [] {
        try {
            return support::FindWidget("Banners/Win/View").activeInHierarchy();
        } catch (const std::invalid_argument&) {
            return false;
        }
    };
    EXPECT_TRUE(world.RunUntil(isWinShown, 6.0f));
}

TEST(EsportLauncherTest, OpensOnlyWithTheSwitchAndStartsAnEsportServerHere) {
    // The same scene is loaded with the switch off and on. Off, the menu controller must be
    // absent, and the loop goes on before the pointer is used.
    for (const bool isDeveloper : {false, true}) {
        SCOPED_TRACE(isDeveloper);
        support::TestWorld world{{.isDeveloper = isDeveloper}};
        world.LoadScene("Debug_EsportLauncher");
        world.Step();
        auto* menu = engine::FindInScenes<TestGameLauncherMenuController>();
        EXPECT_EQ(menu != nullptr, isDeveloper);
        if (!menu) continue;
        EXPECT_EQ(menu->gameSessionInfoToken.gameModeId, "TeamCaptureZone_3v3_Esport");
        EXPECT_TRUE(menu->gameSessionInfoToken.isEsportMode);
        EXPECT_NE(engine::FindInScenes<EsportTesting>(), nullptr);
    }
}

}  // namespace
}  // namespace kestrelfall
