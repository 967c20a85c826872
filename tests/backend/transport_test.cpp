#include "backend/sdk/authentication.h"
#include "backend/sdk/friends.h"
#include "backend/sdk/mail_box.h"
#include "backend/sdk/player_resources.h"
#include "backend/sdk_fixture.h"
#include "engine/core/json.h"

namespace kestrelfall {
namespace {

using support::FakeBackend;
using testing::HasSubstr;
using testing::Not;

class TransportTest : public support::SdkTest {};

TEST_F(TransportTest, CarriesAuthorisationVerbAndBodyAsEachCallAsks) {
    PlayerResources::GetResourceByType(PlayerResourceType::Gear);  // POST read: "_method" "GET".
    Friend::GetFriendList();                                       // GET, no body.
    Authentication::RequestEmailOTP("a@b.c");                      // No authorisation at all.
    StepUntil([&] { return backend.received().size() == 3; });

    const auto byType = backend.ReceivedOn("Client/Resource/ByType").at(0);
    EXPECT_EQ(byType.method, "POST");
    EXPECT_EQ(byType.Header("Authorization"), "Bearer");  // The blank after it is trimmed on the wire.
    EXPECT_EQ(byType.Header("Content-Type"), "application/json");
    EXPECT_EQ(byType.body, R"({"Type":"Gear","Debug":false,"_method":"GET"})");

    const auto list = backend.ReceivedOn("Client/Friend/GetFriendList").at(0);
    EXPECT_EQ(list.method, "GET");
    EXPECT_EQ(list.body, "");
    EXPECT_FALSE(list.HasHeader("Content-Type"));

    const auto code = backend.ReceivedOn("Client/RequestEmailOTP").at(0);
    EXPECT_FALSE(code.HasHeader("Authorization"));
    EXPECT_EQ(code.body, R"({"Email":"a@b.c","Debug":false,"_method":""})");
}

TEST_F(TransportTest, EachFailureShowsItsBoxBeforeTheCallersHandler) {
    backend.Serve("Client/Shop/Buy", [](const FakeBackend::Received& request) {
        const auto code = engine::Json::Parse(request.body)["PackageName"].AsString();
        if (code == "refused") return FakeBackend::Reply{400, R"({"errorCode":1002,"errorName":"NotEnough"})"};
        if (code == "failed") return FakeBackend::Reply{400, R"({"errorCode":40000,"errorMessage":"db"})"};
        if (code == "broken") return FakeBackend::Reply{500, ""};
        return FakeBackend::Reply{503, "<html>busy</html>"};
    });
    const struct {
        const char* package;
        std::int64_t httpCode;
        int errorCode;
        const char* box;
    } cases[] = {
        {"refused", 400, 1002, ""},
        {"failed", 400, 40000, "Server Error|Connection Failed.\nError Code: 40000"},
        {"broken", 500, 500, "Server Error|Connection Failed.\nError Code: 500"},
        {"busy", 503, 503, "Network Error|HTTP 503.\nError Code: 503"},
    };
    for (const auto& [package, httpCode, errorCode, box] : cases) {
        SCOPED_TRACE(package);
        std::optional<VorqError> failure;
        std::string boxSeen = "none";
        Shop::Purchase(package, {}, [&](const VorqError& error) {
            failure = error;
            boxSeen = ShownBox();
        });
        StepUntil([&] { return failure.has_value(); });
        EXPECT_EQ(failure->httpCode, httpCode);
        EXPECT_EQ(failure->errorCode, errorCode);
        EXPECT_EQ(boxSeen, box);
        if (auto* shown = MessageBox_Standard::instance()) shown->CloseImmediately();
    }
    world.log.TakeErrors();
}

TEST_F(TransportTest, NoConnectionIsANetworkErrorOfStatusZero) {
    auto options = PointedAt("http://127.0.0.1:1/");
    world.Restart(options);
    world.Add<VorqManager>();
    world.Step();
    std::optional<VorqError> failure;
    std::string boxSeen;
    Friend::GetFriendList({}, [&](const VorqError& error) {
        failure = error;
        boxSeen = ShownBox();
    });
    StepUntil([&] { return failure.has_value(); });
    EXPECT_EQ(failure->httpCode, 0);
    EXPECT_EQ(failure->errorCode, 0);
    EXPECT_EQ(failure->errorName, "Network Error");
    EXPECT_FALSE(failure->errorMessage.empty()) << "the transport's own text, for the log";
    EXPECT_EQ(boxSeen,
              "Network Error|The game server cannot be reached. The game goes on without it, and reconnects when it "
              "is back.");
    world.log.TakeErrors();
}

TEST_F(TransportTest, AnEmptyReplyIsADefaultRecordThatCarriesTheCallersData) {
    backend.Serve("Client/Billing/Google", 200, "");
    auto customData = std::make_shared<engine::OrderedMap<std::string, std::any>>();
    (*customData)["purchase"] = 7;
    std::optional<VorqResponse> reply;
    Shop::ValidateGoogleReceipt("gems", "receipt", customData, [&](const VorqResponse& response) { reply = response; });
    StepUntil([&] { return reply.has_value(); });
    ASSERT_TRUE(reply->CustomData);
    EXPECT_EQ(std::any_cast<int>(*reply->CustomData->Find("purchase")), 7);
}

TEST_F(TransportTest, AReplyThatIsNoRecordEndsInTheErrorCallback) {
    backend.Serve("Client/Friend/GetFriendList", 200, "[not json");
    int responses = 0;
    int errors = 0;
    Friend::GetFriendList([&](const FriendListResponse&) { ++responses; }, [&](const VorqError&) { ++errors; });
    StepUntil([&] { return errors == 1; });
    world.Step(3);
    EXPECT_EQ(responses, 0);
    EXPECT_EQ(errors, 1);
    EXPECT_THAT(world.log.TakeErrors(), testing::Contains(HasSubstr("Invalid response json, unable parse: [not json")));
}

TEST_F(TransportTest, TheLogHoldsNoCredentialAndEveryLineIsTagged) {
    backend.Serve("Client/LoginWithEmailAddress", 200,
                  R"({"AccountId":1000000007,"SessionTicket":"ticket-secret","Token":"token-secret"})");
    bool isSignedIn = false;
    Authentication::LoginWithEmailAddress("a@b.c", "password-secret", [&](const LoginResponse&) { isSignedIn = true; });
    StepUntil([&] { return isSignedIn; });
    bool sawRequest = false;
    for (const std::string& line : world.log.lines()) {
        EXPECT_THAT(line, Not(HasSubstr("secret")));
        sawRequest |= line.find("[VorqWebRequest.LoginWithEmailAddress] Request Json:") != std::string::npos;
    }
    EXPECT_TRUE(sawRequest);
    EXPECT_EQ(manager->session()->SessionTicket, "ticket-secret");
}

TEST_F(TransportTest, WithoutVerboseLogsOnlyFailuresAreWritten) {
    auto options = PointedAt(backend.url());
    options.settings.push_back("VorqConfig.UseVerboseLog=false");
    world.Restart(options);
    world.Add<VorqManager>();
    world.Step();
    backend.Serve("Client/Mailbox", 500, "");
    int answers = 0;
    Friend::GetFriendList([&](const FriendListResponse&) { ++answers; });
    MailBox::GetMails({}, [&](const VorqError&) { ++answers; });
    StepUntil([&] { return answers == 2; });
    std::vector<std::string> transport;
    for (const std::string& line : world.log.lines()) {
        if (line.find("[VorqWebRequest.") != std::string::npos) transport.push_back(line);
    }
    EXPECT_THAT(transport, testing::ElementsAre(HasSubstr("[VorqWebRequest.Mailbox] HTTP Error 500")));
    world.log.TakeErrors();
    if (auto* shown = MessageBox_Standard::instance()) shown->CloseImmediately();
}

}  // namespace
}  // namespace kestrelfall
