#include "backend/fake_backend.h"
#include "backend/lobby/game_client_api_controller.h"
#include "backend/platform/error_report_manager.h"
#include "backend/sdk/vorq_manager.h"
#include "backend/transactions/server_data_preloading_controller.h"
#include "content/playerdata/game_data_manager.h"
#include "engine/scene/scenes.h"
#include "framework/views/game_scene_manager.h"
#include "match/events/tutorial.h"
#include "match/session/game_session_manager.h"
#include "support/pointers.h"
#include "support/test_world.h"
#include "support/wait.h"
#include "ui/frontend/login_dialog.h"
#include "ui/frontend/preloading_scene_controller.h"
#include "ui/menus/kit/message_boxes.h"
#include "ui/menus/profile_editors.h"

namespace kestrelfall {
namespace {

using support::FakeBackend;

constexpr const char* kStoreInfo = "kestrelfall_public/app/android/store_info.json";
constexpr const char* kSignIn = "Client/LoginWithAndroidDeviceID";

/// The shipped start-up scene, against a stand-in that answers the store-version file, sign-in and the data as told.
class PreloadingTest : public testing::Test {
protected:
    static engine::Options PointedAt(const std::string& url) {
        engine::Options options;
        options.settings = {"VorqConfig.DevelopmentUrl=" + url,
                            "ApplicationUpdateChecker.Host=" + url.substr(0, url.size() - 1),
                            "NoticeController.latestNewsDataPath=" + url + "kestrelfall_public/news/"};
        return options;
    }

    PreloadingTest() {
        // A version that lets the start-up go on, unlike the 99.0 of a later case, which asks for
        // an update.
        backend.Serve(kStoreInfo, 200, R"({"version":"0.9.92","isProcessing":false})");
        // With no news file there is no notice, so no popup holds the start-up before the sign-in.
        backend.Serve("kestrelfall_public/news/latest.json", 404, "Not found");
        backend.Serve(kSignIn, 200, R"({"AccountId":1000012345,"SessionTicket":"t"})");
        backend.Serve("Client/Config", 500, R"({"errorCode":1,"errorName":"Internal","errorMessage":"down"})");
    }

    // May be called more than once in a test: it loads the scene again and points `startup` at the
    // new controller. A failed assertion leaves just this method, which is why callers wrap it in
    // ASSERT_NO_FATAL_FAILURE.
    void Start() {
        world.LoadScene("GameClient_Preloading");
        world.Step();
        startup = engine::FindInScenes<PreloadingSceneController>();
        ASSERT_TRUE(startup);
    }
    // The default argument takes the line of the call, so a timeout names the step of the test
    // that hung and not this helper.
    void StepUntil(const std::function<bool()>& condition, int line = __builtin_LINE()) {
        ASSERT_TRUE(support::WaitFor(condition, [&] { world.Step(); })) << "at line " << line;
    }
    // True for a view that is fully open, not for one on its way in or out, nor for null.
    static bool IsShown(const ViewController* view) { return view && view->viewState() == ViewState::Ready; }
    // The title of the box that is up, or an empty string when there is none.
    static std::string ShownBox() {
        const auto* box = MessageBox_Standard::instance();
        return IsShown(box) ? box->title() : std::string();
    }
    void PressOk() { support::Click(world, *MessageBox_Standard::instance()->buttonOk); }
    std::size_t Asked(const char* path) { return backend.ReceivedOn(path).size(); }

    // Declared before `world`, whose options need its url, and destroyed after it, so the scene
    // does not outlive the server it talks to.
    FakeBackend backend;
    support::TestWorld world{PointedAt(backend.url())};
    PreloadingSceneController* startup = nullptr;
};

TEST_F(PreloadingTest, AStoreThatCannotBeReadSaysWhyAndAsksAgainAfterOkAndABlockingStoreStopsBeforeSignIn) {
    const struct {
        int status;
        const char* storeInfo;
        const char* title;
        bool isCheckedAgainAfterOk;
        const char* cause = "";  ///< In the box and in the log.
    } cases[] = {
        {500, "<html>down</html>", "No connection", true, "The server answered HTTP 500"},
        {200, "not a store file", "No connection", true, "The store info makes no sense"},
        {200, R"({"version":"0.9.92","isProcessing":true})", "Update on its way", false},
        {200, R"({"version":"99.0","isProcessing":false})", "Update needed", false},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.storeInfo);
        backend.Serve(kStoreInfo, each.status, each.storeInfo);
        const std::size_t before = Asked(kStoreInfo);
        ASSERT_NO_FATAL_FAILURE(Start());
        StepUntil([&] { return ShownBox() == each.title; });
        // The two blocking cases leave the cause empty and expect neither a cause nor a warning.
        if (*each.cause) {
            EXPECT_THAT(MessageBox_Standard::instance()->content(),
                        testing::AllOf(testing::StartsWith("Kestrelfall cannot reach its servers."),
                                       testing::HasSubstr(std::string("\n\n") + each.cause)));
            EXPECT_THAT(world.log.TakeWarnings(),
                        testing::Contains(
                            testing::AllOf(testing::HasSubstr("store_info.json"), testing::HasSubstr(each.cause))));
        }
        world.Step(30);  // Nothing is asked again while the box is up.
        EXPECT_EQ(Asked(kStoreInfo), before + 1);
        PressOk();
        if (each.isCheckedAgainAfterOk) {
            // The title alone would already match the box that Ok has just answered; the count
            // shows that the store was asked again.
            StepUntil([&] { return Asked(kStoreInfo) > before + 1 && ShownBox() == each.title; });
        } else {
            // A blocking box stays up through Ok, whose store page or quit is the only way on.
            world.Step(30);
            EXPECT_EQ(Asked(kStoreInfo), before + 1);
            EXPECT_EQ(ShownBox(), each.title);
        }
        EXPECT_FALSE(startup->isApplicationUpdateCheckingDone);
        EXPECT_EQ(Asked(kSignIn), 0u);
        MessageBox_Standard* box = MessageBox_Standard::instance();
        // Lets the box close on a press again, which a blocking box does not, and takes it down.
        // Otherwise the next case could find this one's title: the first two share "No
        // connection".
        box->closeViewOnButtonSelected = true;
        box->CloseImmediately();
    }
}

TEST_F(PreloadingTest, AFailedSignInShowsTheRetryViewEachTimeAndARetryThatWorksGoesOnToTheData) {
    backend.Serve(kSignIn, 500, R"({"errorCode":1,"errorName":"Internal","errorMessage":"down"})");
    ASSERT_NO_FATAL_FAILURE(Start());
    ViewController* retry = startup->loginRetryViewController.get();
    StepUntil([&] { return IsShown(retry); });
    EXPECT_FALSE(startup->isAuthenticationDone);

    // The second failure comes while the view is still closing, which would ignore a show: it opens again once it
    // has closed.
    retry->Close();
    // Asks again at once, without waiting for the view to finish closing, to bring about the
    // overlap described above.
    startup->RetryLogin();
    // Two requests in all: the one at the start and this retry.
    StepUntil([&] { return Asked(kSignIn) == 2; });
    StepUntil([&] { return IsShown(retry); });

    // Served before the retry, so that the third request is the one that succeeds.
    backend.Serve(kSignIn, 200, R"({"AccountId":1000012345,"SessionTicket":"t"})");
    retry->Close();
    startup->RetryLogin();
    StepUntil([&] { return startup->isAuthenticationDone; });
    EXPECT_TRUE(GameClientAPIController::instance()->isLogin());

    // Without the player's data there is no way to the menu, only the view that retries it.
    ViewController* dataRetry = startup->serverDataPreloadingErrorViewController.get();
    StepUntil([&] { return IsShown(dataRetry); });
    // Read before the retry, so the wait below can tell the new load from those already made.
    const std::size_t loads = Asked("Client/Config");
    startup->RetryServerDataPreloading();
    // First the new request, then the view: checked by itself, the view could still be the one
    // from the earlier failure.
    StepUntil([&] { return Asked("Client/Config") > loads; });
    StepUntil([&] { return IsShown(dataRetry); });
    EXPECT_EQ(engine::scenes::activeName(), "GameClient_Preloading");
    EXPECT_THAT(world.log.TakeErrors(), testing::Contains(testing::HasSubstr("HTTP Error 500")));
}

TEST_F(PreloadingTest, ASignedInClientThatComesBackToTheSceneDoesNotSignInAgain) {
    ASSERT_NO_FATAL_FAILURE(Start());
    StepUntil([&] { return startup->isAuthenticationDone; });
    ASSERT_EQ(Asked(kSignIn), 1u);

    // A second load of the scene makes a new controller. It gets past authentication on the
    // sign-in that the client still holds, and the count of requests stays at 1.
    ASSERT_NO_FATAL_FAILURE(Start());
    StepUntil([&] { return startup->isAuthenticationDone; });
    EXPECT_EQ(Asked(kSignIn), 1u);
    world.log.TakeErrors();  // The data that the stand-in refuses.
}

TEST_F(PreloadingTest, AfterAChangeOfAccountTheNewAccountPlaysAndCrashReportsNameIt) {
    // Data that arrives, so that no error box stands in for the dialog's.
    backend.Serve("Client/Config", 200, "{}");
    backend.Serve("Client/Resource/ByType", 200, R"({"Resources":[]})");
    ASSERT_NO_FATAL_FAILURE(Start());
    StepUntil([&] { return startup->isAuthenticationDone; });
    ASSERT_TRUE(PlayerSessionManager::currentSession());
    EXPECT_EQ(PlayerSessionManager::currentSession()->playerId, "1000012345");
    EXPECT_EQ(ErrorReportManager::GetMetadata("Account Id"), "1000012345");

    // Signing out in the dialog makes a new guest, then asks to start again, which runs this scene once more. By then
    // the scene's own crash-metadata manager is a duplicate, which goes.
    MessageBox_Standard* box = MessageBox_Standard::instance();
    // Has to be in place before the sign-out, which asks for a new guest through the same path.
    backend.Serve(kSignIn, 200, R"({"AccountId":1000054321,"SessionTicket":"u"})");
    LoginDialog::instance()->OnLogout();
    // A box can be shown and still be locked, so both are checked before the press.
    StepUntil([&] { return ShownBox() == "Confirm sign out" && !box->isLocked(); });
    support::Click(world, *box->buttonYes);
    StepUntil([&] { return ShownBox() == "Restart" && !box->isLocked(); });
    // Turns false once the first controller is destroyed. Without it the wait below could end on
    // the old controller, whose authentication is already done.
    const engine::Ref<PreloadingSceneController> first(startup);
    PressOk();
    StepUntil([&] {
        // Looked up anew at each step, because the old pointer is worth nothing once its scene is
        // gone.
        startup = engine::FindInScenes<PreloadingSceneController>();
        return !first && startup && startup->isAuthenticationDone;
    });
    EXPECT_EQ(PlayerSessionManager::currentSession()->playerId, "1000054321");
    EXPECT_EQ(ErrorReportManager::GetMetadata("Account Id"), "1000054321");
}

// Needs no scene and no backend, just loaded game data, so it makes its own world instead of using
// the fixture.
TEST(PreloadingNameTest, IsSetOnlyForANameThatIsMoreThanBlanks) {
    support::TestWorld world;
    GameDataManager::Load();
    GameData* data = GameDataManager::gameData();
    ASSERT_TRUE(data);
    // The first pair is spelled out because the braces after it take their type from it.
    for (const auto& [name, isSet] : {std::pair{"", false}, {"   ", false}, {"\t", false}, {"Robin", true}}) {
        data->playerProfile().SetPlayerName(name);
        EXPECT_EQ(PreloadingSceneController::IsPlayerNameSet(), isSet) << '"' << name << '"';
    }
}

}  // namespace
}  // namespace kestrelfall
