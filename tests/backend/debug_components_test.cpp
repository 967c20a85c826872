/*
 * Drives the debug address panel, the log-out component and a scripted sign-in against local fake
 * backends, stepping the world by hand. The first fixture runs two backends, because a request is
 * recorded only by the one that received it, which tells which address the client used. The second
 * builds on SdkTest and reads the world's log instead, as it checks when a call is made in game
 * time rather than what comes back.
 */
#include "backend/sdk/debug_components.h"
#include "backend/fake_backend.h"
#include "backend/older/client_api_call.h"
#include "backend/sdk/authentication.h"
#include "backend/sdk/vorq_manager.h"
#include "backend/sdk_fixture.h"
#include "engine/scene/scenes.h"
#include "engine/storage/credentials.h"
#include "support/test_world.h"
#include "support/wait.h"

namespace kestrelfall {
namespace {

using support::FakeBackend;
using testing::AllOf;
using testing::Contains;
using testing::HasSubstr;

constexpr const char* kSignIn = R"({"AccountId":1000000042,"SessionTicket":"ticket-42"})";

class DebugComponentsTest : public testing::Test {
protected:
    // A failed ASSERT returns from this helper only: the failure is recorded and the test goes on
    // with its next line.
    void StepUntil(const std::function<bool()>& condition) {
        ASSERT_TRUE(support::WaitFor(condition, [&] { world.Step(); }));
    }

    // Members are destroyed in reverse order, so the world and its components go first while both
    // backends still answer.
    FakeBackend first;
    FakeBackend second;
    support::TestWorld world;
};

TEST_F(DebugComponentsTest, AnAddressSavedBeforeTheFirstCallIsTheRunsAndOneSavedLaterWaitsForTheNextStart) {
    first.Serve("Client/LoginWithAndroidDeviceID", 200, kSignIn);
    auto& debug = world.Add<DebugVorqUrl>();
    debug.panel = &engine::Node::Create("Panel");
    debug.urlInput = &world.Add<engine::InputField>();
    world.Step();
    const std::string shipped = debug.urlInput->text();
    EXPECT_FALSE(shipped.empty());

    debug.urlInput->setText(first.url());
    debug.Save();
    debug.ShowPanel();
    EXPECT_FALSE(debug.panel->activeSelf());
    world.Add<VorqManager>();
    world.Step();
    debug.Login();
    StepUntil([&] { return !first.ReceivedOn("Client/LoginWithAndroidDeviceID").empty(); });

    debug.urlInput->setText(second.url());
    debug.Save();
    Authentication::Login();
    // The first sign-in is still counted, hence 2. Had the new address been taken up at once, this
    // count would stay at 1 and the wait would fail.
    StepUntil([&] { return first.ReceivedOn("Client/LoginWithAndroidDeviceID").size() == 2; });
    EXPECT_TRUE(second.received().empty());
}

TEST_F(DebugComponentsTest, LoggingOutForgetsTheOlderSignInOnlyAndStartsTheFirstScene) {
    ASSERT_TRUE(engine::credentials::Set(ClientAPICall::kAuthTokenKey, "older"));
    // This token serves as the control: it must still be there after LogOut has removed the older
    // one.
    ASSERT_TRUE(engine::credentials::Set(Authentication::SavedLoginTokenKey, "login-token"));
    std::string loaded;
    engine::scenes::LoadedEvent().Add([&](const std::string& name, engine::LoadMode) { loaded = name; });

    world.Add<Logout>().LogOut();
    world.Step(3);
    EXPECT_EQ(engine::credentials::Get(ClientAPICall::kAuthTokenKey), std::nullopt);
    EXPECT_EQ(engine::credentials::Get(Authentication::SavedLoginTokenKey), "login-token");
    EXPECT_EQ(loaded, engine::scenes::NameAt(0));
}

class TestScriptTest : public support::SdkTest {};

TEST_F(TestScriptTest, SignsInAndReadsTheMailThreeSecondsLater) {
    backend.Serve("Client/LoginWithAndroidDeviceID", 200, kSignIn);
    backend.Serve("Client/Mailbox", 200, R"({"Mails":[{"MailboxId":5,"Title":"Welcome"}]})");
    // The client's own log says when it asks, so game time alone decides, however slowly the backend answers.
    const auto isMailAsked = [&] {
        return testing::Value(world.log.lines(), Contains(AllOf(HasSubstr("API Call: "), HasSubstr("Client/Mailbox"))));
    };
    world.Add<TestVorqApiScript>();
    // Stops 0.1 s short of the delay; the next 0.2 s end 0.1 s past it, so the request has to fall
    // inside that window.
    world.Run(TestVorqApiScript::kMailDelay - 0.1f);
    EXPECT_FALSE(isMailAsked());
    world.Run(0.2f);
    EXPECT_TRUE(isMailAsked());
    StepUntil([&] { return testing::Value(world.log.lines(), Contains(HasSubstr("AccountId: 1000000042"))); });
    StepUntil([&] { return testing::Value(world.log.lines(), Contains(HasSubstr("Welcome"))); });
}

}  // namespace
}  // namespace kestrelfall
