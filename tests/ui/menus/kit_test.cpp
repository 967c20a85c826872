/*
 * Checks the shared widgets of the menus: message boxes, the quit prompt, the list view, the
 * request steps of a form and small button helpers. The tests press buttons through the pointer
 * helpers or call the components directly, and run the world in between so that boxes and tweens
 * can finish moving. Results that arrive through callbacks are gathered in the fixture's events,
 * whose order is then compared as a whole.
 */
#include "engine/widgets/button.h"
#include "engine/widgets/image.h"
#include "engine/widgets/text.h"
#include "framework/views/game_scene_manager.h"
#include "support/pointers.h"
#include "ui/menus/kit/message_box_manager.h"
#include "ui/menus/kit/message_boxes.h"
#include "ui/menus/kit/small_widgets.h"
#include "ui/menus/kit/ui_list_view.h"

namespace kestrelfall {
namespace {

using namespace engine;
using support::Click;
using support::FindWidget;
using testing::ElementsAre;

class KitTest : public support::WorldTest {
protected:
    // The handler writes the caller's prefix and the result's name, such as "second No", into
    // events. It captures this, so it may be called only while the test object lives.
    MessageBox::ResultHandler Record(std::string who) {
        return [this, who](MessageBoxResult result) { events.push_back(who + std::string(EnumName(result))); };
    }

    std::vector<std::string> events;
};

TEST_F(KitTest, AnOpenBoxKeepsItsLookButAnswersTheLatestCallerOnceItIsUnlocked) {
    MessageBox_Standard& box = *MessageBox_Standard::instance();
    box.Show("Title", "First", MessageBoxButtons::YesNo, Record("first "));
    // The box has only just been shown and is still locked, so this press yields no result and
    // "first Yes" never appears in events.
    Click(world, "Yes");
    world.Run(0.5f);
    // The open box keeps its text and its Yes and No buttons, although this call asks for Ok; only
    // the handler is replaced. That is why No can be pressed below and is reported to the second
    // caller.
    box.Show("Title", "Second", MessageBoxButtons::Ok, Record("second "));
    EXPECT_EQ(box.GetContentDisplayText(), "First");
    box.OnButtonClick(box.buttonYes.get());  // No press has selected it.
    Click(world, "No");
    world.Run(0.5f);
    EXPECT_THAT(events, ElementsAre("second No"));
    EXPECT_EQ(box.viewState(), ViewState::Closed);
    EXPECT_EQ(MessageBox_Standard::instance(), &box);
}

TEST_F(KitTest, AHandlerMayTurnABoxThatStaysOpenIntoTheNextQuestion) {
    MessageBox_Standard& box = *MessageBox_Standard::instance();
    box.closeViewOnButtonSelected = false;
    // The first call inside the handler replaces the handler that is running, and next is read
    // after that. The box therefore has to keep the running handler alive until it returns. Forty
    // characters are more than common string implementations store in place, so a handler
    // destroyed too early would leave next pointing at freed memory.
    box.Show("", "", MessageBoxButtons::Ok, [&, next = std::string(40, '.')](MessageBoxResult) {
        box.ChangeContentAndButtons("", MessageBoxButtons::Cancel, Record(""));
        box.ChangeTitle(next);
    });
    world.Run(0.5f);
    Click(world, "Ok");
    Click(world, "Cancel");
    EXPECT_THAT(events, ElementsAre("Cancel"));
    EXPECT_EQ(box.viewState(), ViewState::Ready);
}

TEST_F(KitTest, ANotificationGoesOnATapAndQuittingTakesAYes) {
    MessageBox_Notification::instance()->Show("Saved", "All is well.");
    world.Run(0.5f);
    Click(world, "Message");
    EXPECT_EQ(MessageBox_Notification::instance()->viewState(), ViewState::TransitioningClosed);

    auto& quit = world.Add<QuitApplicationComponent>();
    // No comes first because it must leave the quit status empty, which could no longer be seen
    // once Yes has set it.
    for (const std::string_view answer : {"No", "Yes"}) {
        quit.QuitApplication();
        world.Run(0.5f);
        Click(world, answer);
        EXPECT_EQ(application::quitStatus().has_value(), answer == "Yes");
    }
}

TEST_F(KitTest, AMessageWaitsForTheNextSceneAndGoesWithTheOneAfter) {
    world.AddFile("scenes/Hall.json", R"({"children": {"Messages": {"template": "Core/MessageBoxManager"},
                                                       "Scenes": {"template": "Core/GameSceneManager"}}})");
    world.LoadScene("Hall");
    MessageBoxManager& manager = *MessageBoxManager::instance();
    MessageBoxTransationController& view = *manager.messageBoxTransationController;
    manager.ShowMessageBox("Now", false, false);
    // The last argument makes a message wait for the next scene. Only one can wait, so "Late"
    // replaces "Early", while the open box goes on showing "Now".
    for (const char* message : {"Early", "Late"}) manager.ShowMessageBox(message, true, true);
    EXPECT_EQ(view.message->text(), "Now");

    // The manager and its view are used by reference across both reloads, so they have to outlive
    // the scene that created them. The first reload brings up the waiting message, the second
    // closes it.
    GameSceneManager::ReloadCurrentScene();
    world.Run(2.0f);
    EXPECT_EQ(view.viewState(), ViewState::Ready);
    EXPECT_EQ(view.message->text(), "Late");
    GameSceneManager::ReloadCurrentScene();
    world.Run(2.0f);
    EXPECT_EQ(view.viewState(), ViewState::Closed);

    manager.ShowMessageBox("Again", true, false);
    world.Run(0.5f);
    Click(world, "Ok");
    EXPECT_EQ(view.viewState(), ViewState::TransitioningClosed);
}

TEST_F(KitTest, ListEntriesEnterInTurnAndReportAClickBeforeItsSelection) {
    // Entry i starts to grow after 0.1 + 0.5 * i seconds and takes 0.1 more. After one second,
    // entry 1 (0.6 to 0.7) has its full size and entry 2 (from 1.1) is still at zero.
    world.AddFile("resources/Entry.json", R"({"template": "art/ui/Button", "UIListItem": {},
        "Button": {"onClick": {"call": "OnClick"}},
        "TweenAnimation": {"from": 0, "duration": 0.1, "playOnEnable": false},
        "UIListItemTransition_TweenAnimation": {"tweenAnimation": ".", "delay": 0.1, "interval": 0.5}})");
    Node& node = world.Spawn(
        R"({"Canvas": {}, "Row": {}, "UIListView": {"listItemPrefab": "@Entry", "listItemContainer": "."}})");
    auto& list = *node.Get<UIListView>();
    list.itemClickedEvent.Add([&](int index) { events.push_back("click " + std::to_string(index)); });
    list.selectionChangedEvent.Add([&](int index) { events.push_back("select " + std::to_string(index)); });
    list.PopulateListItems(3, true);
    world.Run(1.0f);
    EXPECT_EQ(list.GetItemAt(1)->node().localScale().x, 1.0f);
    EXPECT_EQ(list.GetItemAt(2)->node().localScale().x, 0.0f);

    // The second click on entry 1 is reported as a click but not as a selection, since the
    // selection does not change.
    for (const int index : {0, 1, 1}) Click(world, list.GetItemAt(index)->node());
    EXPECT_TRUE(!list.GetItemAt(0)->isSelected() && list.GetItemAt(1)->isSelected());
    // With three entries the last index is 2, so 3 is ignored: it raises no event and leaves entry
    // 1 selected.
    list.Select(3);
    list.DestroyListItem(list.GetItemAt(0));
    EXPECT_EQ(list.selectedItemIndex(), 1);
    // Clearing drops the selection, which is reported as index -1. The list node is its own
    // container, so it must have no children left.
    list.ClearAllListItems();
    EXPECT_TRUE(node.children().empty());
    EXPECT_THAT(events, ElementsAre("click 0", "select 0", "click 1", "select 1", "click 1", "select -1"));
}

TEST_F(KitTest, AFormShowsOneStepOfItsRequestAtATimeAndAFailureSaysWhatWentWrong) {
    Node& form = world.Spawn(R"({"ServerResultInvoker": {"standbyObject": "Idle", "processingObject": "Busy",
        "failedObject": "Failed", "updateErrorMessageWhenFailed": true},
        "children": {"Idle": {}, "Busy": {"active": false}, "Failed": {"active": false, "children": {
            "Frame": {"children": {"Why": {"Text": {"text": "Something went wrong."}}}}}}}})");
    auto& steps = *form.Get<ServerResultInvoker>();
    steps.FailedEvent.Add([&](const std::string& why) { events.push_back("failed: " + why); });
    // Joins the names of all active children, so two steps shown at once would read "IdleBusy" and
    // fail the comparison.
    const auto active = [&] {
        std::string shown;
        for (const Node& child : form.children()) shown += child.activeSelf() ? child.name : "";
        return shown;
    };
    EXPECT_EQ(active(), "Idle");
    steps.OnProcessing();
    steps.OnProcessing();
    EXPECT_EQ(active(), "Busy");
    steps.OnSuccessful();
    EXPECT_EQ(active(), "") << "no object is set for success";
    // The message goes into the text found below the failed object, here two levels down.
    steps.OnFailed("The name is taken.");
    EXPECT_EQ(active(), "Failed");
    EXPECT_EQ(form.Find("**/Why")->Get<Text>()->text(), "The name is taken.");
    // With the flag off the text keeps the earlier message, but FailedEvent still carries the new
    // one.
    steps.updateErrorMessageWhenFailed = false;
    steps.OnFailed("Offline.");
    EXPECT_EQ(form.Find("**/Why")->Get<Text>()->text(), "The name is taken.");
    EXPECT_THAT(events, ElementsAre("failed: The name is taken.", "failed: Offline."));

    Node& send = world.Spawn(R"({"template": "art/ui/Button", "ButtonHandler": {"setActiveMethod": true},
        "TabButton": {"buttonImage": ".", "buttonText": "Label"}})");
    world.Step();
    EXPECT_FALSE(send.Get<Button>()->interactable);
    // With setActiveMethod set, the button stays disabled until the handler is triggered.
    send.Get<ButtonHandler>()->TriggerButtonHandler();
    EXPECT_TRUE(send.Get<Button>()->interactable);
    send.Get<TabButton>()->SetAlpha(0.25f);
    EXPECT_EQ(send.Get<Image>()->color.a, 0.25f);
    EXPECT_EQ(send.Find("Label")->Get<Text>()->color.a, 0.25f);
    EXPECT_GT(send.Find("Label")->Get<Text>()->color.r, 0.0f) << "the colour stays";
}

}  // namespace
}  // namespace kestrelfall
