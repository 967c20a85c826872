/*
 * Covers views and what is built on them: transitions, navigators, a screen stack, a loading view,
 * a state machine and a paging panel. Many tests show or close a view, run the world for a set
 * time and read its state just before and just after the expected end of a transition. Views made
 * by the fixture report their four life-cycle events into one shared list, so the order of events
 * can be compared, including those that must not occur. Input goes through simulated clicks where
 * blocked input matters.
 */
#include "engine/widgets/canvas.h"
#include "engine/widgets/image.h"
#include "engine/widgets/text.h"
#include "framework/views/loading_view_controller.h"
#include "framework/views/paging_panel_controller.h"
#include "framework/views/state_machine_component.h"
#include "framework/views/view_navigation.h"
#include "support/pointers.h"

namespace kestrelfall {
namespace {

using namespace engine;
using testing::ElementsAre;

class ViewTest : public support::WorldTest {
protected:
    /// A closed view on a canvas, with the given further fields and components.
    UIViewController& Make(const std::string& fields, const std::string& components = "") {
        Node& node = world.Spawn(R"({"Canvas": {}, "UIViewController": {"view": "View", "viewCanvasGroup": "View")" +
                                 fields + "}" + components + R"(, "children": {
            "View": {"active": false, "Widget": {"size": 10, "offset": [5, 0]}, "CanvasGroup": {}, "Image": {}}}})");
        auto& view = *node.Get<UIViewController>();
        view.ViewStartShowingEvent.Add([this] { steps.push_back("showing"); });
        view.ViewReadyEvent.Add([this] { steps.push_back("ready"); });
        view.ViewStartClosingEvent.Add([this] { steps.push_back("closing"); });
        view.ViewClosedEvent.Add([this] { steps.push_back("closed"); });
        return view;
    }

    // Meant for the components argument of Make, whereas the next one belongs in its fields.
    static constexpr auto kFade = R"(, "FadeCanvasTransition": {"fadeTarget": "View"})";
    static constexpr auto kInstant = R"(, "hasTransitionIn": false, "hasTransitionOut": false)";
    // Shared by all views of a test. Tests that check it more than once empty it with
    // std::exchange in between.
    std::vector<std::string> steps;
};

// Poses are listed as start, ready and closed. Offsets add to the authored pose: from 5, a ready
// offset of -100 starts at -95 and a closed offset of 50 ends at 55. The tween plays from 0.5 to 1
// on showing and back to 0.5 on closing.
TEST_F(ViewTest, EachTransitionLeadsFromItsStartPoseToTheAuthoredOneAndOut) {
    using Read = float (*)(Node&);
    // Lambdas without captures convert to plain function pointers, which lets the table hold a
    // different reader per case.
    const Read alpha = [](Node& view) { return view.Get<CanvasGroup>()->alpha; };
    const Read scale = [](Node& view) { return view.localScale().x; };
    const struct {
        const char* components;
        Read read;
        std::array<float, 3> poses;
    } cases[] = {
        {kFade, alpha, {0, 1, 0}},
        {R"(, "FadeViewTransition": {"fadeTarget": "View"})",
         [](Node& view) { return view.Get<Image>()->color.a; },
         {0, 1, 0}},
        {R"(, "ScaleViewTransition": {"viewClosedScale": 2})", scale, {0, 1, 2}},
        {R"(, "SlideViewTransition": {"viewReadyPositionOffset": [-100, 0, 0], "viewClosedPositionOffset": [50, 0, 0]})",
         [](Node& view) { return view.Get<Widget>()->offset().x; },
         {-95, 5, 55}},
        {R"(, "RotateViewTransition": {"viewReadyAnglesOffset": [0, 0, 90], "viewClosedAnglesOffset": [0, 0, 45]})",
         [](Node& view) { return Angle(view.localRotation(), kNoRotation); },
         {90, 0, 45}},
        {R"(, "TweenAnimation": {"target": "View", "from": 0.5, "playOnEnable": false},
            "TweenAnimationTransition": {"tweenAnimation_Ready": ".", "tweenAnimation_Close": "."})",
         scale,
         {0.5f, 1, 0.5f}},
    };
    for (const auto& [components, read, poses] : cases) {
        SCOPED_TRACE(components);
        UIViewController& view = Make("", components);
        // The second round starts from whatever the closing left behind, so it fails if a
        // transition takes the closed pose for the authored one.
        for (int round = 0; round < 2; ++round) {
            view.Show();
            EXPECT_NEAR(read(*view.view), poses[0], 0.1f);
            // A default transition ends between 0.4 and 0.6 seconds, and the view takes no input
            // until then.
            world.Run(0.4f);
            EXPECT_FALSE(view.interactable());
            world.Run(0.2f);
            EXPECT_TRUE(view.interactable());
            EXPECT_NEAR(read(*view.view), poses[1], 0.1f);
            view.Close();
            world.Run(0.6f);
            EXPECT_NEAR(read(*view.view), poses[2], 0.1f);
            EXPECT_FALSE(view.view->activeSelf());
            EXPECT_THAT(std::exchange(steps, {}), ElementsAre("showing", "ready", "closing", "closed"));
        }
    }
}

TEST_F(ViewTest, AClipOrAStateKeepsTheViewTransitioningUntilItHasPlayed) {
    // A clip of one second, told apart from the shorter default transitions by the checks at 0.9
    // and 1.1 seconds.
    world.AddFile("resources/Second.json", R"({"$type": "AnimationClip", "length": 1})");
    for (
        const char* components : {
            R"(, "AnimationPlayer": {},
                "AnimationViewTransition": {"viewAnimation": ".", "viewReadyClip": "@Second", "viewClosedClip": "@Second"})",
            R"(, "Animator": {"graph": {"layers": {"Base": {"states": {"In": {"clip": "@Second"}, "Out": {"clip": "@Second"}}}}}},
                "AnimatorViewTransition": {"animator": ".", "readyStateName": "In", "closeStateName": "Out"})"}) {
        SCOPED_TRACE(components);
        UIViewController& view = Make("", components);
        // Member pointers run the same timing checks on the way in and on the way out.
        for (const auto change : {&ViewController::Show, &ViewController::Close}) {
            (view.*change)();
            world.Run(0.9f);
            EXPECT_TRUE(view.isLocked());
            world.Run(0.2f);
            EXPECT_FALSE(view.isLocked());
        }
    }
}

TEST_F(ViewTest, OnlyAnInterruptibleViewTurnsBackAndThatFromWhereItIs) {
    UIViewController& stubborn = Make("", kFade);
    stubborn.Show();
    // Close comes during the transition in and is ignored, not postponed: even a second later
    // there is no "closing".
    stubborn.Close();
    world.Run(1.0f);
    EXPECT_THAT(std::exchange(steps, {}), ElementsAre("showing", "ready"));

    UIViewController& view = Make(R"(, "interruptibleViewTransition": true)", kFade);
    view.Show();
    world.Run(0.25f);
    view.Close();
    world.Run(0.25f);
    view.Show();
    // Half of the way in brings alpha to 0.5, and half of the closing from there leaves 0.25.
    // Showing again carries on from 0.25 instead of jumping to 0.
    EXPECT_NEAR(view.viewCanvasGroup->alpha, 0.25f, 0.03f);
    world.Run(1.0f);
    // There is no "ready" or "closed" for the two transitions that were cut short; one that is
    // interrupted does not report its end.
    EXPECT_THAT(steps, ElementsAre("showing", "closing", "showing", "ready"));
    EXPECT_FALSE(view.isLocked());
}

TEST_F(ViewTest, NothingLeftOverFromAnEarlierShowActsOnALaterOne) {
    UIViewController& tab = Make("", kFade);
    tab.Show();
    // The fade in is still pending here. Were it left running, it would make the closed view ready
    // again within the second.
    tab.CloseImmediately();
    world.Run(1.0f);
    EXPECT_EQ(tab.viewState(), ViewState::Closed);
    EXPECT_FALSE(tab.isLocked());

    UIViewController& toast = Make(std::string(kInstant) + R"(, "autoClose": true)");
    toast.Show();
    world.Run(0.8f);
    // Shows the toast again from inside its own closed event, so the new show begins while Close
    // is still returning. The subscription is removed right after, or the automatic close at the
    // end would reopen it.
    const Subscription again = toast.ViewClosedEvent.Add([&] { toast.Show(); });
    toast.Close();
    toast.ViewClosedEvent.Remove(again);
    // By now 1.6 seconds have passed since the first show but 0.8 since the second. A timer left
    // from the first would have closed the toast at about 1 second, 0.2 into its new life.
    world.Run(0.8f);
    EXPECT_TRUE(toast.view->activeSelf());
    world.Run(0.3f);
    EXPECT_EQ(toast.viewState(), ViewState::Closed);
}

TEST_F(ViewTest, AViewThatOnlyAnimatesInStartsFromItsStartPoseAtEveryShow) {
    UIViewController& view =
        Make(R"(, "hasTransitionOut": false)", R"(, "SlideViewTransition": {"viewReadyPositionOffset": [-100, 0, 0]})");
    for (int round = 0; round < 2; ++round) {
        view.Show();
        // With no transition out to put anything back, Show itself has to return the view to its
        // start pose of 5 - 100 = -95.
        EXPECT_NEAR(view.view->Get<Widget>()->offset().x, -95, 0.1f);
        world.Run(0.6f);
        view.Close();
        EXPECT_EQ(view.viewState(), ViewState::Closed);
    }
}

TEST_F(ViewTest, AViewWaitsUnlockedForItsContent) {
    // Holds back readiness until its content is there, by way of the hook that is asked once the
    // transition has completed.
    struct Gated : ViewController {
        bool hasContent = false;
        bool CanSetReadyOnTransitionCompleted() override { return hasContent; }
    };
    Gated& view = world.Add<Gated>();
    view.Show();
    const RoutineHandle waiter = routines::Start(nullptr, view.WaitForReady());
    world.Run(1.0f);
    EXPECT_EQ(view.viewState(), ViewState::TransitioningReady);
    // The lock lasts as long as the transition, not the wait for content, so a view stuck without
    // content can still be closed.
    EXPECT_TRUE(waiter.isRunning() && !view.isLocked());
    view.hasContent = true;
    // Two steps cover both the view noticing its content and the waiting routine noticing the
    // view.
    world.Step(2);
    EXPECT_FALSE(waiter.isRunning());
}

TEST_F(ViewTest, NavigatorsSwitchOnlyWhenBothViewsCan) {
    UIViewController& first = Make(kInstant);
    UIViewController& second = Make(kInstant);
    UIViewController& slow = Make("", kFade);
    auto& tabs = world.Add<ViewNavigator>();
    tabs.views = {first, second, slow};
    world.Step();
    // At index 0 without wrapping there is no previous view, so the index stays.
    tabs.SwitchPreviousView();
    EXPECT_EQ(tabs.currentViewIndex(), 0);
    tabs.canWrapAround = true;
    tabs.SwitchPreviousView();
    // Wrapping has just led to the third view, which is still fading in. The navigator refuses to
    // leave it until the fade is over.
    tabs.SwitchNextView();
    EXPECT_EQ(tabs.GetCurrentView(), &slow);
    world.Run(1.0f);
    // Wraps forward from the last index to the first view, which is ready at once as it has no
    // transition.
    tabs.SwitchNextView();
    EXPECT_EQ(first.viewState(), ViewState::Ready);

    auto& stack = world.Add<UIViewManager>();
    stack.startupViewController = first;
    world.Step();
    stack.SwitchView(&second);
    // The validator can veto a request to go back, but InvokeRequestNavigateBackEvent does not
    // consult it and the stack moves.
    second.requestNavigateBackValidator = [] { return false; };
    second.OnRequestNavigateBack();
    EXPECT_EQ(stack.GetCurrentView(), &second);
    second.InvokeRequestNavigateBackEvent();
    EXPECT_EQ(stack.GetCurrentView(), &first);
    // Going back removes the entry, so the first view is the bottom of the stack again and not
    // followed by a way to the second.
    EXPECT_EQ(stack.GetPreviousView(), nullptr);

    // The stack left this view open; closing it lets the sequence start with both pages closed.
    first.Close();
    auto& pages = world.Add<UISequentialViewsController>();
    pages.viewControllers = {first, second};
    pages.Show();
    pages.SwitchNextView();
    // There is no page after the second, so this stays put instead of wrapping.
    pages.SwitchNextView();
    // Showing a sequence that is already open does not send it back to its first page.
    pages.Show();
    EXPECT_EQ(pages.currentViewController(), &second);
    pages.CloseImmediately();
    EXPECT_EQ(second.viewState(), ViewState::Closed);
}

TEST_F(ViewTest, ScreensAreMadeWhenFirstAskedForByNameAndAQuickSecondRequestLeavesTheStackWhole) {
    // The base of both screens. Its fades take 0.2 and 0.1 seconds, so each run of 0.5 below is
    // enough to finish a change.
    world.AddFile("resources/Screens/Screen.json", R"({
        "UIViewController": {"view": "View", "viewCanvasGroup": "View"},
        "FadeCanvasTransition": {"fadeTarget": "View", "transitionReadyDuration": 0.2, "transitionClosedDuration": 0.1},
        "children": {"View": {"active": false, "CanvasGroup": {}, "children": {
            "Back": {"Widget": {"anchor": "TopLeft", "size": 64}, "Image": {}, "Button": {"onClick": {
                "target": "/", "call": "OnRequestNavigateBack"}}},
            "Onward": {"Widget": {"size": 64}, "Image": {}, "Button": {}, "SwitchViewOnClick": {}}}}}})");
    world.AddFile(
        "resources/Screens/Home.json",
        R"({"template": "Screens/Screen", "children": {"View/Onward": {"SwitchViewOnClick": {"viewName": "Shop"}}}})");
    // Leads to "Mail", a name the manager's screens do not list, to reach the unknown-screen case
    // by a click.
    world.AddFile(
        "resources/Screens/Shop.json",
        R"({"template": "Screens/Screen", "children": {"View/Onward": {"SwitchViewOnClick": {"viewName": "Mail"}}}})");
    Node& menu = world.Spawn(R"({"Canvas": {}, "UIViewManager": {"startupViewName": "Home",
        "screens": {"Home": "@Screens/Home", "Shop": "@Screens/Shop"}}})");
    auto& stack = *menu.Get<UIViewManager>();
    const auto names = [&] {
        std::vector<std::string> names;
        for (const Node& child : menu.children()) names.push_back(child.name);
        return names;
    };
    world.Run(0.5f);
    ASSERT_EQ(stack.GetCurrentView(), menu.Find("Home")->Get<UIViewController>());
    // Shop is listed too but has not been asked for, so no copy of it exists yet.
    EXPECT_THAT(names(), ElementsAre("Home"));

    support::Click(world, "Home/View/Onward");
    UIViewController& shop = *menu.Find("Shop")->Get<UIViewController>();
    // The new screen becomes current as soon as the change starts, before its fade is over.
    EXPECT_EQ(stack.GetCurrentView(), &shop);
    support::Click(world, "Home/View/Back");  // The closing screen no longer takes input.
    stack.SwitchToPreviousView();             // Neither does the stack while the new one comes in.
    // Had this or one of the two requests before it gone through, the stack would have left Shop
    // half open or gained a second entry for Home.
    stack.SwitchView("Home");
    EXPECT_EQ(stack.GetCurrentView(), &shop);
    world.Run(0.5f);
    EXPECT_EQ(shop.viewState(), ViewState::Ready);

    support::Click(world, "Shop/View/Onward");
    EXPECT_THAT(world.log.TakeWarnings(), ElementsAre(testing::HasSubstr("no screen \"Mail\"")));
    EXPECT_EQ(stack.GetCurrentView(), &shop);
    // Asking for the current screen makes no second copy. Home is still listed because closed
    // screens are kept as children.
    stack.SwitchView("Shop");
    EXPECT_THAT(names(), ElementsAre("Home", "Shop"));

    support::Click(world, "Shop/View/Back");
    world.Run(0.5f);
    EXPECT_EQ(stack.GetCurrentView()->node().name, "Home");
    EXPECT_EQ(stack.GetPreviousView(), nullptr);
    EXPECT_EQ(shop.viewState(), ViewState::Closed);
}

TEST_F(ViewTest, ALoadingViewClosesAfterAFailureUnlessItWasRetried) {
    using enum LoadingViewController::State;
    // "Busy" gives no state and serves the Loading state, as the checks below show.
    Node& node =
        world.Spawn(R"({"LoadingViewController": {"autoCloseForFailedState": true, "stateContents": ["Busy", "Sorry"]},
        "children": {"Busy": {"LoadingViewStateContent": {}}, "Sorry": {"LoadingViewStateContent": {"state": "Failed"}}}})");
    auto& view = *node.Get<LoadingViewController>();
    view.Show(Loading);
    EXPECT_FALSE(node.Find("Sorry")->activeSelf());
    view.ChangeState(Failed);
    // The retry cancels the automatic close that the failure had started, which is why the view is
    // still ready 2 seconds later.
    view.ChangeState(Loading);
    world.Run(2.0f);
    EXPECT_EQ(view.viewState(), ViewState::Ready);
    view.ChangeState(Failed);
    EXPECT_FALSE(node.Find("Busy")->activeSelf());
    // Without a retry the failed view closes by itself within 1.1 seconds.
    world.Run(1.1f);
    EXPECT_EQ(view.viewState(), ViewState::Closed);
}

TEST_F(ViewTest, AStateMachineEntersEachStateOnceAndWarnsOfUnknownOnes) {
    Node& node = world.Spawn(R"({"StateMachineComponent": {}, "children": {
        "True": {"active": false, "StateComponent": {"toggleActive": true}}, "Closed": {"StateComponent": {}}}})");
    auto& machine = *node.Get<StateMachineComponent>();
    // The state is found although its node is inactive, so listeners can be attached before it is
    // first entered.
    machine.FindState("True")->enterEvent.Add([&] { steps.push_back("enter"); });
    machine.FindState("True")->exitEvent.Add([&] { steps.push_back("exit"); });
    // A bool picks the state named "True" or "False". The next call names the state already
    // current and raises no second enter event.
    machine.ChangeState(true);
    machine.ChangeState("True");
    // No state is called "False": the machine warns and stays in "True" rather than leaving it for
    // nothing.
    machine.ChangeState(false);
    EXPECT_TRUE(node.Find("True")->activeSelf());
    EXPECT_THAT(world.log.TakeWarnings(), ElementsAre("State not existed: False"));
    // An enum value is looked up by its name as well. "Closed" does not set toggleActive, so its
    // node stays active whatever the machine does.
    machine.ChangeState(ViewState::Closed);
    machine.Close();
    EXPECT_TRUE(!node.Find("True")->activeSelf() && node.Find("Closed")->activeSelf());
    EXPECT_THAT(steps, ElementsAre("enter", "exit"));
}

TEST_F(ViewTest, APagingPanelReportsEachChangeOnceFromClicksAndFromCode) {
    world.AddFile("resources/Page.json",
                  R"({"Widget": {"size": 64}, "Image": {}, "Text": {}, "PageToggle": {"pageText": "."}})");
    Node& node = world.Spawn(R"({"Canvas": {}, "Row": {}, "ToggleGroup": {},
                                 "PagingPanelController": {"pageTogglePrefab": "@Page", "pageToggleGroup": "."}})");
    auto& panel = *node.Get<PagingPanelController>();
    std::vector<int> pages;
    panel.PageChangedEvent.Add([&](int page) { pages.push_back(page); });
    panel.Initialize(5);
    // Initializing again replaces the number of pages rather than adding to it: three toggles
    // remain, not eight.
    panel.Initialize(3);
    ASSERT_EQ(node.children().size(), 3);
    // Pages count from 0 but are labelled from 1, so the toggle at index 2 reads "3".
    EXPECT_EQ(node.children()[2].Get<Text>()->text(), "3");
    support::Click(world, node.children()[2]);
    // The click has already led to the last page, so this changes nothing and reports nothing.
    panel.GoToNextPage();
    panel.GoToPreviousPage();
    // Neither Initialize call was reported. Going back by code also moves the toggle, and that
    // must not report page 1 a second time.
    EXPECT_THAT(pages, ElementsAre(2, 1));
    EXPECT_EQ(&panel.pageToggleGroup->current()->node(), &node.children()[1]);
}

}  // namespace
}  // namespace kestrelfall
