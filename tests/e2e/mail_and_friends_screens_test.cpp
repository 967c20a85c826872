/*
 * Drives the mail and friends screens against a host process that the fixture starts on ports of
 * the system's choosing. The constructor takes the backend's address from the host's output, and
 * StartOnline points an engine at it with one device's data folder and signs in. The tests then
 * call the screens' handlers directly and step frames until the result shows. There is one world
 * at a time, so the friends test changes players by restarting it on the other device's folder.
 */
#include <gmock/gmock.h>

#include <fmt/core.h>

#include <regex>

#include "backend/sdk/authentication.h"
#include "backend/sdk/friends.h"
#include "backend/sdk/vorq_manager.h"
#include "content/playerdata/game_data_manager.h"
#include "engine/storage/files.h"
#include "engine/widgets/button.h"
#include "engine/widgets/input_field.h"
#include "engine/widgets/scroll_view.h"
#include "engine/widgets/text.h"
#include "framework/views/state_machine_component.h"
#include "framework/views/view_navigation.h"
#include "support/pointers.h"
#include "support/process.h"
#include "support/test_world.h"
#include "support/wait.h"
#include "ui/menus/kit/message_boxes.h"
#include "ui/menus/mail_panels.h"
#include "ui/menus/social_panels.h"

namespace kestrelfall {
namespace {

using engine::FindInScenes;

/// The main menu's mail and friends screens, signed in to a real host, with two devices to sign in from.
class MailAndFriendsScreensTest : public testing::Test {
protected:
    MailAndFriendsScreensTest() {
        // The members are built before this body, so the host is already running. The match refers
        // into line, which therefore has to be a variable that outlives the search.
        std::smatch found;
        const std::string line = host.WaitForLine("Backend at").value_or("");
        EXPECT_TRUE(std::regex_search(line, found, std::regex(R"(Backend at (\S+))"))) << line;
        backendUrl = found[1];
    }

    engine::Options On(const support::TemporaryFolder& device) {
        engine::Options options;
        // The folder is what makes a device: the friends test counts on a second sign-in from the
        // same folder reaching the same account.
        options.dataFolder = device.path();
        options.settings = {"VorqConfig.DevelopmentUrl=" + backendUrl};
        return options;
    }

    /// Starts the client on the device and signs in.
    LoginResponse StartOnline(const support::TemporaryFolder& device) {
        if (world) {
            world->Restart(On(device));
        } else {
            world.emplace(On(device));
        }
        world->Add<GameDataManager>();
        world->Add<VorqManager>();
        world->Step();
        std::optional<LoginResponse> login;
        Authentication::Login([&](const LoginResponse& reply) { login = reply; }, {});
        // The reply arrives while frames are stepped, and its callback writes to the local above,
        // so the wait belongs in this function.
        StepUntil([&] { return login.has_value(); });
        return login.value_or(LoginResponse());
    }

    void Open(const std::string& screen) {
        world->LoadScene("GameClient_MainMenu");
        world->Run(0.6f);
        support::Click(*world, screen);
        // The name serves twice, for what is clicked and for the view that must then be current.
        // Waiting for Ready keeps a test from using a screen that is still opening.
        StepUntil([&] {
            const UIViewController* shown = UIViewManager::instance()->GetCurrentView();
            return shown && shown->node().name == screen && shown->viewState() == ViewState::Ready;
        });
    }

    void StepUntil(const std::function<bool()>& condition) {
        // A failed ASSERT returns from this function alone. After a timeout the caller goes on
        // with the failure recorded, and StartOnline then returns a default LoginResponse.
        ASSERT_TRUE(support::WaitFor(condition, [&] { world->Step(); }));
    }

    /// Presses Yes in the box that is up.
    void AnswerYes() {
        StepUntil([] {
            const auto* box = MessageBox_Standard::instance();
            return box && box->viewState() == ViewState::Ready;
        });
        MessageBoxComponent::messageBox().RaiseMessageBoxButtonSelectedEvent(MessageBoxResult::Yes);
    }

    template <class Row>
    static std::vector<Row*> RowsIn(const engine::ScrollView& list) {
        std::vector<Row*> rows;
        for (engine::Node& child : list.content->node().children()) {
            // A row that is hidden or marked for removal can still be among the children, so
            // neither counts. The pointers last no longer than the rows, so fetch them anew after
            // the list changes.
            if (auto* row = child.Get<Row>(); row && child.activeSelf() && !child.isDoomed()) rows.push_back(row);
        }
        return rows;
    }

    /// The host's settings, written before it starts: it reads them once, at its start.
    static const support::TemporaryFolder& Configured(const support::TemporaryFolder& folder) {
        engine::storage::WriteFile(folder.path() / "settings.json",
                                   R"({"RequestsPerSecondPerAddress": 1000, "RequestBurstPerAddress": 1000})");
        return folder;
    }

    // The order of these members matters. The host's initializer writes the settings into
    // hostData, which must exist by then, and destruction runs backwards: the world goes first,
    // then the host, then the folders.
    support::TemporaryFolder hostData, deviceA, deviceB;
    support::Process host{{support::ProgramPath("kestrelfall-host").string(), "--data-dir",
                           Configured(hostData).path().string(), "--directory", "127.0.0.1:0", "--backend",
                           "127.0.0.1:0", "--storage", "127.0.0.1:0"}};
    std::string backendUrl;
    std::optional<support::TestWorld> world;
};

TEST_F(MailAndFriendsScreensTest, MailFromTheOperatorIsReadAndItsZeltsClaimedOnce) {
    const LoginResponse player = StartOnline(deviceA);
    // Sends the mail by a second run of the host program on the running host's data folder. The
    // player has to sign in first, because the mail is addressed by account id.
    support::Process mail({support::ProgramPath("kestrelfall-host").string(), "mail", "--data-dir",
                           hostData.path().string(), "--to", std::to_string(player.AccountId), "--title",
                           "Welcome, agent", "--message", "A little something to start with.", "--reward",
                           R"({"ResourceId": "Zelts", "Type": "Currency", "Adjustment": 500})"});
    ASSERT_EQ(mail.Wait(), 0) << mail.output();
    Open("Mail");
    auto& inbox = *FindInScenes<MailListView>();
    StepUntil([&] { return inbox.itemCount() == 1; });
    auto& item = *inbox.GetMailItemAt(0);
    EXPECT_EQ(item.textTitle->text(), "Welcome, agent");
    EXPECT_EQ(item.stateController_ClaimState->currentState()->node().name, "Claimable_Unclaimed");

    auto& panel = *FindInScenes<MainPanelController_Mail>();
    panel.OnMailListItemClicked(0);
    StepUntil([&] { return item.stateController_ReadState->currentState()->node().name == "Read"; });
    auto& details = *FindInScenes<MailDetailsPanelController>();
    EXPECT_EQ(details.textMessage->text(), "A little something to start with.");
    EXPECT_FALSE(details.buttonDelete->node().activeInHierarchy()) << "rewards wait, so it cannot go";

    // What the backend says the player holds, as its resource notifications bring it.
    const auto zelts = [] { return VorqManager::registered()->GetPlayerResourceQuantity("Zelts"); };
    // Read rather than assumed, so the test does not depend on what a new account starts with.
    // From 200 the claim must lead to 700, and a double payment would lead to 1200.
    const int before = zelts();
    panel.ProcessClaimMailReward();
    panel.ProcessClaimMailReward();  // A second press while the first runs does nothing.
    StepUntil([&] { return zelts() == before + 500; });
    EXPECT_EQ(details.stateController_ClaimState->currentState()->node().name, "Claimable_Claimed");
    EXPECT_TRUE(details.buttonDelete->node().activeInHierarchy());
    // The wait above ends as soon as the total fits. A second payment could still arrive after
    // that, so more frames run before the total is compared again.
    world->Run(1.0f);
    EXPECT_EQ(zelts(), before + 500);

    // Claimed, it may be deleted; then the inbox is empty, and stays so when fetched again.
    MessageBoxComponent::messageBox().CloseImmediately();
    // With any earlier box closed, the one that AnswerYes finds ready is this prompt.
    panel.PromptDeleteMail();
    AnswerYes();
    StepUntil([&] { return inbox.itemCount() == 0; });
    panel.ProcessInboxLoading();
    auto& content = *FindInScenes<MailInboxPanelController>()->stateController_Content;
    StepUntil([&] { return content.currentState() && content.currentState()->node().name == "Empty"; });
}

TEST_F(MailAndFriendsScreensTest, AFriendIsFoundAskedAcceptedAndRemovedBetweenTwoClients) {
    // B signs in first so that the account exists for A to find. Its id is all that is kept, since
    // the next line restarts the world as A.
    const LoginResponse b = StartOnline(deviceB);
    StartOnline(deviceA);

    // A finds B by the agent id that B sees, and asks.
    Open("Friends");
    auto& social = *FindInScenes<MainPanelController_Social>();
    EXPECT_EQ(social.agentId->text(), PlayerProfile::DisplayAccountId());
    social.searchInputField->setText(PlayerProfile::ConvertToDisplayAccountId(b.AccountId));
    social.OnSearchButtonPress();
    StepUntil([&] { return RowsIn<FriendRequestRowController>(*social.searchScrollRect).size() == 1; });
    auto* found = RowsIn<FriendRequestRowController>(*social.searchScrollRect)[0];
    EXPECT_TRUE(found->sendRequestButton->interactable);
    // Copied, because the row it comes from leaves the list once the request is sent, and the
    // notification is checked after that.
    const std::string bName = found->playerName->text();
    found->OnSendRequest();
    StepUntil([&] { return social.friendListPage->activeSelf(); });
    const auto* told = MessageBox_Notification::instance();
    ASSERT_TRUE(told && told->viewState() != ViewState::Closed) << "the row goes, so the player is told it went";
    EXPECT_EQ(told->title(), "FRIEND REQUEST SENT");
    EXPECT_EQ(told->content(), "It waits among " + bName + "'s friend requests.");

    // B accepts.
    StartOnline(deviceB);
    Open("Friends");
    // Looked up again, because the restart replaced the scene that A's panel belonged to.
    auto& other = *FindInScenes<MainPanelController_Social>();
    other.OnRequestTabPress();
    StepUntil([&] { return RowsIn<FriendRequestRowController>(*other.requestScrollRect).size() == 1; });
    RowsIn<FriendRequestRowController>(*other.requestScrollRect)[0]->OnAcceptRequest();
    // The status text for an empty list is the sign that the accepted request has left it.
    StepUntil([&] { return other.requestsStatus->text() == "You have no friend requests yet"; });

    // A sees B among friends, and lets B go.
    StartOnline(deviceA);
    Open("Friends");
    auto& list = *FindInScenes<FriendListController>();
    StepUntil([&] { return list.rows().size() == 1; });
    EXPECT_EQ(list.friendList()[0].AccountId, b.AccountId);
    list.rows()[0]->SelectRow();
    EXPECT_TRUE(list.rows()[0]->deleteButton->node().activeSelf());
    list.rows()[0]->OnDelete();
    AnswerYes();
    StepUntil([&] { return list.rows().empty(); });
    EXPECT_TRUE(list.friendListStatus->node().activeSelf());
    // Fetches the list again, since the row might have gone from the screen alone. The list is
    // already empty here, so waiting for that would end at once; a fixed second gives the reply
    // time to bring the friend back.
    list.ShowFriendList();
    world->Run(1.0f);
    EXPECT_TRUE(list.rows().empty()) << "the backend holds it too";
}

}  // namespace
}  // namespace kestrelfall
