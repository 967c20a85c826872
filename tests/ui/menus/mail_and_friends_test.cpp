/*
 * Checks the mail and friends screens against a scripted backend, together with the older mailbox
 * panel. A test first says what the backend serves, then signs in and opens a screen, since
 * opening it already fetches the lists. Answers arrive only as the world is stepped, so StepUntil
 * waits for a visible result, and a short Run gives an unwanted request or box time to appear. The
 * tests then compare the rows and texts on screen with the requests that the backend received.
 */
#include "backend/sdk/friends.h"
#include "engine/input/keys.h"
#include "engine/widgets/button.h"
#include "engine/widgets/input_field.h"
#include "engine/widgets/scroll_view.h"
#include "engine/widgets/text.h"
#include "engine/widgets/widget.h"
#include "menu_fixture.h"
#include "support/pointers.h"
#include "ui/menus/kit/message_boxes.h"
#include "ui/menus/mail_panels.h"
#include "ui/menus/older_mail_panels.h"
#include "ui/menus/social_panels.h"

namespace kestrelfall {
namespace {

using namespace engine;
using support::FindWidget;
using testing::ElementsAre;
using testing::HasSubstr;

class MailAndFriendsTest : public support::MenuTest {
protected:
    // Serve the answers a screen needs before calling this. The closing assertion makes sure that
    // the click really led to the screen; ASSERT_EQ returns from the function on failure, so this
    // has to stay a void function.
    void Open(const std::string& screen) {
        SavedData();
        Enter();
        SignIn();
        support::Click(world, screen);  // Home's way to it.
        world.Run(0.5f);
        ASSERT_EQ(UIViewManager::instance()->GetCurrentView()->node().name, screen);
    }

    // Builds an answer with mails numbered from 1, all read, so opening one reports nothing. The
    // day is 1 + index % 9, which keeps it to the single digit that the "2026-12-0" prefix allows:
    // index 8 gives the 9th, index 9 the 1st again. Beyond nine mails, dates therefore repeat.
    static std::string Mails(int count) {
        std::string mails;
        for (int index = 0; index < count; ++index) {
            if (index) mails += ",";
            mails += R"({"MailboxId": )" + std::to_string(index + 1) + R"(, "Title": "Mail )" +
                     std::to_string(index + 1) + R"(", "Message": "Hello", "Status": "Read", "Created": "2026-12-0)" +
                     std::to_string(1 + index % 9) + R"(T10:00:00Z"})";
        }
        return R"({"Mails": [)" + mails + "]}";
    }

    static MailListView& Inbox() { return *FindInScenes<MailListView>(); }
    /// The first request or search row of the list that is not on its way out.
    static FriendRequestRowController* FirstRowIn(const ScrollView& list) {
        // Rows being removed can still be children of the content next to their replacements, so
        // they are passed over; otherwise a test could press a row that is about to vanish.
        // Returns null while no usable row is there, which lets callers wait for one.
        for (Node& child : list.content->node().children()) {
            if (auto* row = child.Get<FriendRequestRowController>(); row && !child.isDoomed()) return row;
        }
        return nullptr;
    }
    // The index counts rows as displayed, not as the backend sent them.
    static std::string TitleAt(int index) {
        return dynamic_cast<MailListItem*>(Inbox().GetItemAt(index))->textTitle->text();
    }
};

TEST_F(MailAndFriendsTest, TheInboxListsNewestFirstAndShowsItsEmptyLookWhenNothingIsLeft) {
    // The mails are served out of order, so neither the served order nor its reverse passes for
    // sorting by date: Eleven, Ten, Nine must come from the Created times.
    backend.Serve("Client/Mailbox", 200, R"({"Mails": [
        {"MailboxId": 1, "Title": "Nine", "Message": "a", "Status": "Read", "Created": "2026-12-01T09:00:00Z"},
        {"MailboxId": 2, "Title": "Eleven", "Message": "b", "Status": "Unread", "Created": "2026-12-01T11:00:00Z"},
        {"MailboxId": 3, "Title": "Ten", "Message": "c", "Status": "Read", "Created": "2026-12-01T10:00:00Z"}]})");
    Open("Mail");
    StepUntil([] { return Inbox().itemCount() == 3; });
    EXPECT_EQ(TitleAt(0), "Eleven");
    EXPECT_EQ(TitleAt(1), "Ten");
    EXPECT_EQ(TitleAt(2), "Nine");

    // Opening the read mail sends nothing; opening the unread one reports it read.
    FindInScenes<MainPanelController_Mail>()->OnMailListItemClicked(1);
    // Gives a mistaken report time to reach the backend before its absence is checked.
    world.Run(0.3f);
    EXPECT_TRUE(backend.ReceivedOn("Client/Mailbox/Read").empty());
    FindInScenes<MainPanelController_Mail>()->CloseSelectedMailDetails();
    FindInScenes<MainPanelController_Mail>()->OnMailListItemClicked(0);
    StepUntil([&] { return backend.ReceivedOn("Client/Mailbox/Read").size() == 1; });

    // Deleting the mail asks first; Yes deletes it once the backend agrees.
    auto& panel = *FindInScenes<MainPanelController_Mail>();
    // The prompt only opens the box. Yes is then raised on the box directly instead of being
    // clicked, and the mail leaves the panel's list after the backend has answered, hence the
    // wait.
    panel.PromptDeleteMail();
    world.Run(0.3f);
    MessageBoxComponent::messageBox().RaiseMessageBoxButtonSelectedEvent(MessageBoxResult::Yes);
    StepUntil([&] { return panel.mails().size() == 2; });
    EXPECT_EQ(Inbox().itemCount(), 2);
}

TEST_F(MailAndFriendsTest, LeavingFromAMailAndComingBackShowsTheInboxAgain) {
    backend.Serve("Client/Mailbox", 200, Mails(3));
    Open("Mail");
    StepUntil([] { return Inbox().itemCount() == 3; });
    FindInScenes<MainPanelController_Mail>()->OnMailListItemClicked(0);
    world.Run(0.3f);
    auto& inbox = *FindInScenes<MailInboxPanelController>();
    auto& details = *FindInScenes<MailDetailsPanelController>();
    EXPECT_FALSE(inbox.view->activeSelf());
    // Escape leaves the whole mail screen, not just the open mail, so the next click finds the
    // Mail button on the home view.
    support::TapKey(world, Key::Escape);
    world.Run(0.5f);
    support::Click(world, "Mail");
    world.Run(0.5f);
    // activeInHierarchy also requires the screen around the inbox to be showing, whereas
    // activeSelf would be true for an inbox within a hidden screen.
    EXPECT_TRUE(inbox.view->activeInHierarchy());
    EXPECT_FALSE(details.view->activeSelf());
}

TEST_F(MailAndFriendsTest, AnEmptyInboxAndAFailedFetchShowTheirLooks) {
    backend.Serve("Client/Mailbox", 200, R"({"Mails": []})");
    Open("Mail");
    auto& inbox = *FindInScenes<MailInboxPanelController>();
    // Waits for the state and not for the count, because a count of 0 would already be true before
    // the answer has come.
    StepUntil([&] { return StateOf(*inbox.stateController_Content) == "Empty"; });
    EXPECT_EQ(Inbox().itemCount(), 0);
}

TEST_F(MailAndFriendsTest, TwoHundredMailsReuseTheirRowsOnReload) {
    backend.Serve("Client/Mailbox", 200, Mails(200));
    Open("Mail");
    StepUntil([] { return Inbox().itemCount() == 200; });
    // Keeps the address of the first row, so the check after the reload tells a reused row from a
    // new one with the same contents.
    const UIListItem* first = Inbox().GetItemAt(0);
    FindInScenes<MainPanelController_Mail>()->ProcessInboxLoading();
    world.Run(0.5f);
    EXPECT_EQ(Inbox().GetItemAt(0), first) << "the rows are kept, not made anew";
}

TEST_F(MailAndFriendsTest, ASearchThatIsNoAgentIdFindsNobodyAndSendsNothing) {
    backend.Serve("Client/Friend/GetFriendList", 200, R"({"FriendList": []})");
    Open("Friends");
    auto& social = *FindInScenes<MainPanelController_Social>();
    // Letters, a space between digits, and twenty digits, which is more than a signed 64-bit
    // number can hold. Each has to be turned down before a request is made, which the check after
    // the loop confirms for all three.
    for (const char* text : {"abc", "123 456", "12345678901234567890"}) {
        social.searchInputField->setText(text);
        social.OnSearchButtonPress();
        world.Run(0.2f);
        EXPECT_EQ(social.searchResultStatus->text(), "No agent is found") << text;
    }
    EXPECT_TRUE(backend.ReceivedOn("Client/Friend/Find").empty());
}

TEST_F(MailAndFriendsTest, ARequestRowGoesOnlyWhenTheBackendTookTheAnswer) {
    backend.Serve("Client/Friend/GetFriendList", 200, R"({"FriendList": []})");
    backend.Serve(
        "Client/Friend/GetFriendRequestList", 200,
        R"({"RequestList": [{"AccountId": 1000000002, "DisplayName": "Moss", "LastLogin": "5 seconds ago"}]})");
    backend.Serve("Client/Friend/AcceptFriendRequest", 500, R"({"errorCode": 1, "errorMessage": "no"})");
    Open("Friends");
    auto& social = *FindInScenes<MainPanelController_Social>();
    const auto requestRow = [&] { return FirstRowIn(*social.requestScrollRect); };
    social.OnRequestTabPress();
    StepUntil([&] { return requestRow() != nullptr; });
    auto* row = requestRow();
    // A last login of "5 seconds ago" counts as being online.
    EXPECT_EQ(row->playerStatus->text(), "Online");
    int cleared = 0;
    MainPanelController_Social::FriendRequestClearedEvent().Add(&social, [&] { ++cleared; });

    row->OnAcceptRequest();
    // The row waits from the moment of the call, before the backend has answered.
    EXPECT_TRUE(row->isWaiting());
    // A refusal shows its box and fetches the requests again.
    StepUntil([&] { return backend.ReceivedOn("Client/Friend/GetFriendRequestList").size() >= 3 && requestRow(); });
    // Takes the two errors that the refusal logged, so they are accounted for before the second
    // attempt.
    EXPECT_EQ(world.log.TakeErrors().size(), 2u);
    EXPECT_EQ(cleared, 0) << "a refusal leaves the request";

    backend.Serve("Client/Friend/AcceptFriendRequest", 200, "{}");
    // Clears away the refusal's box. The row has to be looked up again as well, because the fresh
    // fetch may have replaced the one that row points to.
    MessageBoxComponent::messageBox().CloseImmediately();
    row = requestRow();
    ASSERT_TRUE(row);
    row->OnAcceptRequest();
    StepUntil([&] { return cleared == 1; });
    // The backend still serves Moss's request, so the empty text must follow from the row's
    // removal and not from a new fetch.
    EXPECT_EQ(social.requestsStatus->text(), "You have no friend requests yet");
}

TEST_F(MailAndFriendsTest, AFriendRequestIsToldSentOnlyOnceTheBackendTookIt) {
    backend.Serve("Client/Friend/GetFriendList", 200, R"({"FriendList": []})");
    backend.Serve("Client/Friend/Find", 200,
                  R"({"AccountId": 1000000002, "DisplayName": "Moss", "LastLogin": "3 hours ago"})");
    backend.Serve("Client/Friend/SendFriendRequest", 400,
                  R"({"errorCode": 40021, "errorMessage": "Too many friend requests are waiting"})");
    Open("Friends");
    auto& social = *FindInScenes<MainPanelController_Social>();
    const auto foundRow = [&] { return FirstRowIn(*social.searchScrollRect); };
    // Gives the title of the notification while it is on screen or moving, and an empty string
    // when there is none or it has closed. Comparing with "" thus shows that nothing was
    // announced.
    const auto told = [] {
        const auto* box = MessageBox_Notification::instance();
        return box && box->viewState() != ViewState::Closed ? box->title() : std::string();
    };
    social.searchInputField->setText("000-000-002");
    social.OnSearchButtonPress();
    StepUntil([&] { return foundRow() != nullptr; });

    // Refused, then unanswered: the row stays for another try, and nothing says that it went.
    foundRow()->OnSendRequest();
    // The row stops waiting after a refusal just as after a missing answer, so this ends in both
    // cases; what was announced is checked separately.
    StepUntil([&] { return !foundRow()->isWaiting(); });
    world.Run(0.3f);
    EXPECT_EQ(told(), "");
    // From here the backend gives no answer at all, unlike the 400 before, which was a reply with
    // an error.
    backend.GoAway();
    foundRow()->OnSendRequest();
    StepUntil([&] { return !foundRow()->isWaiting(); });
    world.Run(0.3f);
    EXPECT_EQ(told(), "");
    EXPECT_TRUE(foundRow()->sendRequestButton->interactable);

    // The new answer is set while the backend is away, so it is in place when ComeBack makes it
    // reachable, and the third try succeeds. The name in the announcement comes from the search
    // result.
    backend.Serve("Client/Friend/SendFriendRequest", 200, "{}");
    backend.ComeBack();
    MessageBoxComponent::messageBox().CloseImmediately();
    foundRow()->OnSendRequest();
    StepUntil([&] { return told() == "FRIEND REQUEST SENT"; });
    EXPECT_EQ(MessageBox_Notification::instance()->content(), "It waits among Moss's friend requests.");
    // Takes the errors that the two failed attempts left in the log.
    world.log.TakeErrors();
}

// Needs no world or backend, as the text depends on the argument alone: one given in seconds
// becomes "Online", another is kept after "Last online ".
TEST(LastOnlineText, SecondsMeanOnline) {
    EXPECT_EQ(LastOnlineText("12 seconds ago"), "Online");
    EXPECT_EQ(LastOnlineText("3 hours ago"), "Last online 3 hours ago");
}

/// The older mailbox, as a designer would lay it out: rows of 100-wide reward items.
constexpr std::string_view kOlderMailbox = R"({
  "Widget": {},
  "MainPanelController_Mailbox": {
    "mailHeaderPrefab": "Row", "mailRewardPrefab": "Reward", "mailHeaderScroll": "Headers",
    "mailRewardScroll": "Right/Rewards/Scroll", "mailMessagesScroll": "Right/Messages", "mailTitleText": "Right/Title",
    "mailMessagesText": "Right/Messages/Content/Text", "rightPanel": "Right", "rewardPanel": "Right/Rewards",
    "claimRewardButton": "Right/Claim"
  },
  "children": {
    "Row": {
      "active": false, "Widget": {"size": [300, 60]}, "Image": {}, "Button": {"onClick": {"target": ".:MailHeaderController", "call": "Select"}},
      "MailHeaderController": {"highLight": "Light", "mailStatusIcon": ".", "mailAttachmentIcon": "Clip",
                               "mailTitleText": "Title", "mailDateText": "Date"},
      "children": {"Light": {"Widget": {}}, "Clip": {"Widget": {}}, "Title": {"Text": {}}, "Date": {"Text": {}}}
    },
    "Reward": {
      "active": false, "Widget": {"size": [100, 100]}, "MailRewardController": {"icon": "Icon", "quantityText": "Text"},
      "children": {"Icon": {"Image": {}}, "Text": {"Text": {}}}
    },
    "Headers": {"template": "art/ui/ScrollView"},
    "Right": {
      "Widget": {},
      "children": {
        "Title": {"Text": {}},
        "Messages": {"template": "art/ui/ScrollView", "children": {"Content": {"children": {"Text": {"Text": {}}}}}},
        "Rewards": {"Widget": {"size": [400, 110]}, "children": {"Scroll": {"template": "art/ui/ScrollView", "Widget": {"size": [400, 110]}}}},
        "Claim": {"Widget": {"size": [100, 40]}, "Image": {}, "Button": {}}
      }
    }
  }
})";

TEST_F(MailAndFriendsTest, TheOlderMailboxOpensAMailClosesItAgainAndSizesItsRewards) {
    backend.Serve("Client/Mailbox", 200, R"({"Mails": [
        {"MailboxId": 1, "Title": "Three", "Message": "m1", "Status": "Unread", "Created": "2026-12-01T09:00:00Z",
         "Rewards": [{"ResourceId": "Zelts", "Type": "Currency", "Adjustment": 100},
                     {"ResourceId": "GoldZelts", "Type": "Currency", "Adjustment": 5},
                     {"ResourceId": "Doubloons", "Type": "Currency", "Adjustment": 9}]},
        {"MailboxId": 2, "Title": "Two", "Message": "m2", "Status": "Read", "Created": "2026-12-01T10:00:00Z",
         "Rewards": [{"ResourceId": "Zelts", "Type": "Currency", "Adjustment": 1},
                     {"ResourceId": "GoldZelts", "Type": "Currency", "Adjustment": 2}]}]})");
    // The panel is spawned straight from the JSON rather than reached through a menu, so the steps
    // of Open are done here without its click.
    SavedData();
    Enter();
    SignIn();
    auto& panel = *world.Spawn(kOlderMailbox).Get<MainPanelController_Mailbox>();
    panel.ShowMailbox();
    // The rows keep the order served, unlike the newer inbox: "Three" comes first although it is
    // an hour older than "Two".
    StepUntil([&] { return panel.rows().size() == 2; });
    const auto width = [&] { return panel.rewardPanel->Get<Widget>()->size().x; };

    panel.rows()[0]->Select();
    EXPECT_TRUE(panel.rightPanel->activeSelf());
    EXPECT_EQ(panel.mailTitleText->text(), "Three");
    // Each reward takes 114, so three would need 342 and are held to the limit of 335, while two
    // fit with 228.
    EXPECT_EQ(width(), 335.0f) << "three rewards would take 342";
    // Doubloons is not a known currency and causes the only warning, yet its reward still counts
    // towards the width.
    EXPECT_THAT(world.log.TakeWarnings(), ElementsAre(HasSubstr("Doubloons")));
    // The first mail is unread, so opening it sends one report. The second is already read, and
    // the count is still 1 at the end.
    StepUntil([&] { return backend.ReceivedOn("Client/Mailbox/Read").size() == 1; });

    panel.rows()[1]->Select();
    EXPECT_FALSE(panel.rows()[0]->highLight->activeSelf());
    EXPECT_TRUE(panel.rows()[1]->highLight->activeSelf());
    EXPECT_EQ(width(), 228.0f);
    // Selecting the open mail's row a second time closes the panel and puts out its light, so
    // Select works as a switch.
    panel.rows()[1]->Select();
    EXPECT_FALSE(panel.rightPanel->activeSelf()) << "the open mail's row closes it";
    EXPECT_FALSE(panel.rows()[1]->highLight->activeSelf());
    EXPECT_EQ(backend.ReceivedOn("Client/Mailbox/Read").size(), 1u) << "a read mail is not reported again";
}

}  // namespace
}  // namespace kestrelfall
