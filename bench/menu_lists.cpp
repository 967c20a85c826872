/*
 * Measures how two long menu lists behave when drawn frame by frame. The command starts the main
 * menu scene, waits for its start view, and then runs the same scroll routine over the inbox and
 * the friend list. Each list comes with a fill function that puts made-up entries straight into
 * the screen's controller and hands back the scroll view to move. The routine returns to the start
 * view after a run, so the next screen opens from the same place. The result is one JSON object
 * per list and the peak memory of the whole process.
 */
#include <fmt/core.h>

#include <memory>
#include <string>
#include <vector>

#include "command.h"
#include "engine/widgets/scroll_view.h"
#include "match/core/game_scenes.h"
#include "measure.h"
#include "menu_driver.h"
#include "ui/menus/kit/message_boxes.h"
#include "ui/menus/mail_panels.h"
#include "ui/menus/social_panels.h"

namespace bench {
namespace {

using namespace kestrelfall;
using engine::Json;

/// Fills the screen's list with `count` entries, then drags it down and back up, one step a frame.
Json ScrollList(Menu& menu, const std::string& screen, int count, engine::ScrollView* (*fill)(int),
                const std::string& pictures) {
    // A failure to open the screen or find its list becomes an "error" entry in the result instead
    // of an exception, so the other list is still measured.
    menu.views().SwitchView(screen);
    if (!menu.SettleOn(screen)) return Json::Object{{"error", "the screen never became ready"}};
    for (int frame = 0; frame < 20; ++frame) menu.Frame();  // Lets a fetch that fails offline settle.
    if (auto* box = MessageBox_Standard::instance()) box->CloseImmediately();
    // The fill comes after the waiting frames and after any message box is closed, so neither a
    // late fetch nor a box over the list is part of the timing.
    engine::ScrollView* list = fill(count);
    if (!list) return Json::Object{{"error", "the screen has no list"}};
    // Holds a single sample, the frame right after the fill, so its 100th percentile is that
    // frame's time. It is kept apart from the scrolling frames, whose percentiles it would
    // otherwise shift.
    Timings fill_;
    fill_.Add(menu.Frame());
    for (int frame = 0; frame < 10; ++frame) menu.Frame();
    if (!pictures.empty()) menu.SaveScreenshot(fmt::format("{}/{}-top.png", pictures, screen));
    Timings frames;
    constexpr int kSteps = 240;
    // Both ends are included, so 241 frames are timed: one at the top, 120 on the way down and 120
    // on the way back.
    for (int step = 0; step <= kSteps; ++step) {
        // A triangle wave from 0 to 1 and back: step 60 gives 0.5, step 120 gives 1, step 180
        // gives 0.5 and step 240 gives 0. The list's own position counts from the bottom, with 1
        // at the top, hence the subtraction below.
        const float down = step <= kSteps / 2 ? step / (kSteps / 2.0f) : (kSteps - step) / (kSteps / 2.0f);
        list->setNormalizedPosition({0.0f, 1.0f - down});
        frames.Add(menu.Frame());
        // Step 60 is halfway down. The picture is saved after that step's time has been taken, so
        // saving is not counted in it.
        if (step == kSteps / 4 && !pictures.empty())
            menu.SaveScreenshot(fmt::format("{}/{}-scrolled.png", pictures, screen));
    }
    menu.views().SwitchToPreviousView();
    menu.SettleOn(menu.views().startupViewName);
    return Json::Object{{"entries", count},
                        {"first_frame_ms", fill_.Percentile(100)},
                        {"frame_ms_p50", frames.Percentile(50)},
                        {"frame_ms_p99", frames.Percentile(99)},
                        {"frame_ms_max", frames.Percentile(100)}};
}

// Returns null when no inbox panel is in the scenes or when the panel has no list view; ScrollList
// turns that into its error entry.
engine::ScrollView* FillInbox(int count) {
    auto* inbox = engine::FindInScenes<MailInboxPanelController>();
    if (!inbox) return nullptr;
    std::vector<std::shared_ptr<Mail>> mails;
    for (int index = 0; index < count; ++index) {
        auto mail = std::make_shared<Mail>();
        mail->MailboxId = index + 1;
        mail->Title = fmt::format("Season reward {}", index + 1);
        mail->Message = "Thank you for playing in the season. Here is something for the road ahead.";
        // Every third mail is unread, starting with the first: indexes 0, 3, 6 and so on.
        mail->Status = index % 3 ? "Read" : "Unread";
        // The day runs from 01 to 28 and then wraps, so index 27 gives 28 and index 28 gives 01
        // again. That keeps the date valid for any count.
        mail->Created = fmt::format("2026-12-{:02}T10:00:00Z", 1 + index % 28);
        // The first mail is the one with rewards, and its day, 29, is later than any the formula
        // above can give. PictureDetails opens index 0, so it depends on this entry.
        if (index == 0) {
            mail->Title = "Welcome to the arena";
            mail->Created = "2026-12-29T08:00:00Z";
            mail->Message = "Every agent starts somewhere. Take these to find your first skin in the shop.";
            mail->Rewards =
                RALList{{.ResourceId = "Zelts", .Type = PlayerResourceType::Currency, .Adjustment = 500},
                        {.ResourceId = "GoldZelts", .Type = PlayerResourceType::Currency, .Adjustment = 50}};
        }
        mails.push_back(std::move(mail));
    }
    inbox->LoadContent(&mails);
    return inbox->mailListView ? inbox->mailListView->node().Get<engine::ScrollView>() : nullptr;
}

// Gives each friend an id and name of its own, and makes every fourth one, from index 0, a recent
// login. As with the inbox, null means that the controller is not in the scenes.
engine::ScrollView* FillFriends(int count) {
    auto* friends = engine::FindInScenes<FriendListController>();
    if (!friends) return nullptr;
    std::vector<PlayerAccountResponse> players(count);
    for (int index = 0; index < count; ++index) {
        players[index].AccountId = 1000000100 + index;
        players[index].DisplayName = fmt::format("Agent {}", index + 1);
        players[index].LastLogin = index % 4 ? "3 hours ago" : "12 seconds ago";
    }
    friends->LoadFriendList(players);
    return friends->friendListScrollRect.get();
}

/// The first mail of the inbox, opened.
void PictureDetails(Menu& menu, const std::string& pictures) {
    // If the view does not settle, the function returns without a picture and the benchmark goes
    // on.
    menu.views().SwitchView("Mail");
    if (!menu.SettleOn("Mail")) return;
    FillInbox(3);
    if (auto* panel = engine::FindInScenes<MainPanelController_Mail>()) panel->OnMailListItemClicked(0);
    // The two runs of 20 frames stand on either side of closing the message box: the first lets
    // the fetch fail and raise it, the second lets the panel draw without it before the picture.
    for (int frame = 0; frame < 20; ++frame) menu.Frame();
    if (auto* box = MessageBox_Standard::instance()) box->CloseImmediately();  // Offline, the fetch has failed.
    for (int frame = 0; frame < 20; ++frame) menu.Frame();
    menu.SaveScreenshot(pictures + "/Mail-details.png");
    menu.views().SwitchToPreviousView();
    menu.SettleOn(menu.views().startupViewName);
}

// The details picture is taken before either list is timed, so with --pictures the Mail view has
// already been opened once when its run begins. The entries of the braced list are evaluated in
// the order written: Mail, then Friends, and the memory peak last, which therefore covers both
// runs.
Json ScrollEachList(const Arguments& arguments) {
    const auto [width, height] = arguments.Size("--size");
    const int count = arguments.Integer("--entries", 1);
    const std::string pictures = arguments.Text("--pictures");
    engine::Options options = arguments.engineOptions;
    options.scene = GameScenes::GameClient_MainMenu;
    Menu menu(options, glm::ivec2(width, height));
    menu.SettleOn(menu.views().startupViewName);
    if (!pictures.empty()) PictureDetails(menu, pictures);
    return Json::Object{{"Mail", ScrollList(menu, "Mail", count, FillInbox, pictures)},
                        {"Friends", ScrollList(menu, "Friends", count, FillFriends, pictures)},
                        {"peak_rss_mb", PeakRssMegabytes()}};
}

const Command kLists("menu-lists",
                     "Fills the inbox and the friend list with many entries and scrolls each through, drawing every "
                     "frame; it reports how long the frames took.",
                     {{"--size", "WxH", "pixels", "1280x720"},
                      {"--entries", "N", "entries", "200"},
                      {"--pictures", "DIR", "save a picture of each list, at its top and scrolled, here", ""}},
                     ScrollEachList);

}  // namespace
}  // namespace bench
