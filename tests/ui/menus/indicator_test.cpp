#include "backend/sdk/friends.h"
#include "backend/sdk/mail_box.h"
#include "ui/menus/main_menu_indicator.h"
#include "ui/menus/menu_fixture.h"

namespace kestrelfall {
namespace {

using engine::FindInScenes;

class IndicatorTest : public support::MenuTest {
protected:
    /// False while the menu is still loading.
    static bool IsLit(std::string_view way) {
        const auto* indicator = FindInScenes<MainMenuIndicator>();
        const engine::Node* badge =
            indicator ? indicator->node().Find(fmt::format("View/Ways/{}/Badge", way)) : nullptr;
        return badge && badge->activeSelf();
    }
};

TEST_F(IndicatorTest, TheDotsFollowFriendRequestsAndNewMail) {
    Enter();
    EXPECT_TRUE(backend.ReceivedOn("Client/Friend/GetFriendRequestList").empty()) << "offline nobody is asked";
    SignIn();

    backend.Serve("Client/Friend/GetFriendRequestList", 200, R"({"RequestList": []})");
    world.LoadScene("GameClient_MainMenu");
    StepUntil([&] { return backend.ReceivedOn("Client/Friend/GetFriendRequestList").size() == 1; });
    world.Step(3);
    EXPECT_FALSE(IsLit("Friends")) << "an empty list lights nothing";
    EXPECT_FALSE(IsLit("Mail"));

    Friend::OnFriendRequestNotfication().Raise(1000000002, "Ana");
    MailBox::OnNewMailNotfication().Raise();
    EXPECT_TRUE(IsLit("Friends"));
    EXPECT_TRUE(IsLit("Mail"));
    FindInScenes<MainMenuIndicator>()->ClearMailboxIndicator();
    EXPECT_FALSE(IsLit("Mail"));
    EXPECT_FALSE(MailBox::CheckNewMailNotice());

    backend.Serve("Client/Friend/GetFriendRequestList", 200, R"({"RequestList": [{"AccountId": 1000000002}]})");
    world.LoadScene("GameClient_MainMenu");
    // The friends screen asks for the same list, so the count alone does not say that the dots have heard.
    StepUntil([&] { return IsLit("Friends"); });  // A request that waits lights it on entry.
}

}  // namespace
}  // namespace kestrelfall
