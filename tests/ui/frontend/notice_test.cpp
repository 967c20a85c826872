#include "backend/fake_backend.h"
#include "engine/storage/files.h"
#include "engine/widgets/scroll_view.h"
#include "engine/widgets/text.h"
#include "framework/views/ui_view_controller.h"
#include "support/test_world.h"
#include "support/wait.h"
#include "ui/frontend/notice_controller.h"

namespace kestrelfall {
namespace {

using support::FakeBackend;

class NoticeTest : public testing::Test {
protected:
    NoticeTest() {
        notice = world.Spawn("GameUI/Notice/NoticePopup").Get<NoticeController>();
        notice->latestNewsDataPath = storage.url() + "news/";
        world.Step();
    }

    /// Runs the check as the start-up does, until the step is over or the popup waits for the player.
    void Check() {
        notice->ShowNotice();
        // Waiting for the end of processing alone would not do: a notice that is up keeps the step
        // processing until the player answers.
        ASSERT_TRUE(support::WaitFor([&] { return !notice->isProcessing() || isShown(); }, [&] { world.Step(); }));
        world.Step(30);
    }

    // A popup that is still opening or closing counts as shown too.
    bool isShown() const { return notice->viewController->viewState() != ViewState::Closed; }

    FakeBackend storage;
    support::TestWorld world;
    NoticeController* notice = nullptr;
};

TEST_F(NoticeTest, APlayableNoticeWaitsForStartAndIsFetchedAfreshEachTime) {
    storage.Serve("news/latest.json", 200, R"({"latest_news_id":7,"latest_patch_news_id":2})");
    std::string message = "Season two is here.";
    // The doubled backslash puts a backslash and an n into the JSON, which the parser turns into a
    // line break; a raw break is not allowed inside a JSON string.
    for (int line = 0; line < 40; ++line) message += "\\nA line of the patch notes.";  // Longer than the popup.
    storage.Serve("news/7.json", 200, R"({"id":7,"message":")" + message + R"(","isUnplayable":false})");
    // An older notice on disk. Were it used in place of the fetched one, the text below would be
    // "old".
    engine::storage::WriteFile(NoticeController::FilePath(NoticeController::newsDataName), R"({"message":"old"})");

    Check();
    EXPECT_TRUE(isShown());
    EXPECT_TRUE(notice->isProcessing());
    EXPECT_THAT(notice->message->text(), testing::StartsWith("Season two is here.\n"));
    EXPECT_TRUE(notice->buttonStartGame->activeSelf());
    EXPECT_FALSE(notice->buttonQuitGame->activeSelf());
    EXPECT_EQ(notice->patchNewsId, 2);
    EXPECT_EQ(engine::storage::ReadFile(NoticeController::FilePath(NoticeController::newsIdName)),
              R"({"latest_news_id":7,"latest_patch_news_id":2})");
    // 1 is the top of the scroll view and 0 its end, so a long notice opens at its first line.
    EXPECT_FLOAT_EQ(notice->messageScroller->normalizedPosition().y, 1.0f);
    const auto asked = storage.ReceivedOn("news/latest.json");
    ASSERT_EQ(asked.size(), 1u);

    notice->Finish();
    notice->viewController->Close();
    EXPECT_FALSE(notice->isProcessing());
    // The popup has to be closed before the next check, whose wait would otherwise end at once on
    // the old popup.
    world.Step(30);
    notice->messageScroller->setNormalizedPosition({0.0f, 0.0f});  // Read to the end the last time.
    Check();
    // One request from each of the two runs.
    EXPECT_EQ(storage.ReceivedOn("news/7.json").size(), 2u);
    EXPECT_TRUE(isShown());
    EXPECT_FLOAT_EQ(notice->messageScroller->normalizedPosition().y, 1.0f);
}

TEST_F(NoticeTest, AnUnplayableNoticeLeavesOnlyQuit) {
    storage.Serve("news/latest.json", 200, R"({"latest_news_id":3})");
    storage.Serve("news/3.json", 200, R"({"id":3,"message":"Down for maintenance until 14:00.","isUnplayable":true})");
    Check();
    EXPECT_TRUE(isShown());
    EXPECT_FALSE(notice->buttonStartGame->activeSelf());
    EXPECT_TRUE(notice->buttonQuitGame->activeSelf());
    // Time alone does not let the player past this notice.
    world.Step(30);
    EXPECT_TRUE(notice->isProcessing());
}

TEST_F(NoticeTest, NoStorageNoIdOrAnErrorPageIsNoNoticeAndTheStartUpGoesOn) {
    const struct {
        const char* name;
        int status;
        const char* latest;
        // The body served for notice 9; it matters where the latest id could be read, as in the
        // last case.
        const char* notice;
    } cases[] = {
        {"an error page for the id", 404, "<html>Not Found</html>", ""},
        {"an id that is no record", 200, "[1, 2]", ""},
        {"an error page for the notice", 200, R"({"latest_news_id":9})", "Not Found"},
    };
    for (const auto& [name, status, latest, body] : cases) {
        SCOPED_TRACE(name);
        storage.Serve("news/latest.json", status, latest);
        storage.Serve("news/9.json", 404, body);
        Check();
        EXPECT_FALSE(notice->isProcessing());
        EXPECT_FALSE(isShown());
    }
    // A storage that cannot be reached at all, unlike the cases above, where a server answers.
    notice->latestNewsDataPath = "http://127.0.0.1:1/news/";
    Check();
    EXPECT_FALSE(notice->isProcessing());
    EXPECT_FALSE(isShown());
}

}  // namespace
}  // namespace kestrelfall
