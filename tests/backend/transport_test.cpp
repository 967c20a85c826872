/*
 * Sends client calls to a fake backend and checks the bytes on the wire, the errors and message
 * boxes that failures turn into, what reaches the log, and whether records fit their endpoint's
 * description. A call returns before its answer is in, so the tests pass callbacks that fill local
 * variables, step the world until these are set, and then assert. Record checks are tested twice:
 * directly on type descriptions, and through calls that must end the process. Tests that need
 * other settings restart the world and add a new manager before they send anything.
 */
#include "backend/sdk/authentication.h"
#include "backend/sdk/friends.h"
#include "backend/sdk/mail_box.h"
#include "backend/sdk/player_resources.h"
#include "backend/sdk_fixture.h"
#include "backendschema/endpoint.h"
#include "engine/core/json.h"

namespace kestrelfall {

// A call of this test's own, and the records that the client reads and writes for it.
struct ScoreRequest : VorqRequest {
    std::string Player;
};
// Page is missing from the request fields of kScore, which makes this the record that must be
// rejected when sent.
struct ScoreRequestWithMore : ScoreRequest {
    int Page = 0;
};
struct ScoreReply : VorqResponse {
    std::string Player;
    double Score = 0;
    // Optional because a reply may leave it out, as the one served in the last test does.
    std::optional<int> Rank;
};
// Comment is missing from the reply fields of kScore, so reading it is a mismatch.
struct ScoreReplyWithMore : ScoreReply {
    std::string Comment;
};
// Reads Rank as text where the endpoint declares an Int: the name fits and the kind does not.
struct ScoreReplyAsText : VorqResponse {
    std::string Rank;
};
// The second argument names the base, through which inherited fields are reached; a derived record
// therefore registers only what it adds.
ENGINE_TYPE(ScoreRequest, VorqRequest) { type.Field("Player", &ScoreRequest::Player); }
ENGINE_TYPE(ScoreRequestWithMore, ScoreRequest) { type.Field("Page", &ScoreRequestWithMore::Page); }
ENGINE_TYPE(ScoreReply, VorqResponse) {
    type.Field("Player", &ScoreReply::Player);
    type.Field("Score", &ScoreReply::Score);
    type.Field("Rank", &ScoreReply::Rank);
}
ENGINE_TYPE(ScoreReplyWithMore, ScoreReply) { type.Field("Comment", &ScoreReplyWithMore::Comment); }
ENGINE_TYPE(ScoreReplyAsText, VorqResponse) { type.Field("Rank", &ScoreReplyAsText::Rank); }

namespace {

constexpr api::Field kScoreRequest[] = {{.name = "Player"}};
// Team is read by none of the records above, which must not count as a mismatch, and Score is an
// Int here although the record holds a double.
constexpr api::Field kScoreReply[] = {{.name = "Player"},
                                      {.name = "Score", .kind = api::Field::Kind::Int},
                                      {.name = "Rank", .kind = api::Field::Kind::Int},
                                      {.name = "Team"}};
constexpr api::Endpoint kScore{.path = "Test/Score", .request = {kScoreRequest}, .reply = {kScoreReply}};
// Leaves request and reply undescribed, so there is nothing to compare a record with. This differs
// from api::kNothing, which declares that the reply has no members.
constexpr api::Endpoint kUndeclaredScore{.path = "Test/Score"};

using support::FakeBackend;
using testing::HasSubstr;
using testing::Not;

class TransportTest : public support::SdkTest {};

TEST_F(TransportTest, CarriesAuthorisationVerbAndBodyAsEachCallAsks) {
    PlayerResources::GetResourceByType(PlayerResourceType::Gear);  // POST read: "_method" "GET".
    Friend::GetFriendList();                                       // GET, no body.
    Authentication::RequestEmailOTP("a@b.c");                      // No authorisation at all.
    // These calls pass no callbacks, so the arrival of all three requests is the only sign that
    // they are done.
    StepUntil([&] { return backend.received().size() == 3; });

    const auto byType = backend.ReceivedOn("Client/Resource/ByType").at(0);
    EXPECT_EQ(byType.method, "POST");
    EXPECT_EQ(byType.Header("Authorization"), "Bearer");  // The blank after it is trimmed on the wire.
    EXPECT_EQ(byType.Header("Content-Type"), "application/json");
    // The whole text is compared, so the order of members and the written-out defaults count too:
    // the call's own field comes first, then Debug and _method.
    EXPECT_EQ(byType.body, R"({"Type":"Gear","Debug":false,"_method":"GET"})");

    const auto list = backend.ReceivedOn("Client/Friend/GetFriendList").at(0);
    EXPECT_EQ(list.method, "GET");
    EXPECT_EQ(list.body, "");
    // Without a body there is nothing whose type could be stated.
    EXPECT_FALSE(list.HasHeader("Content-Type"));

    const auto code = backend.ReceivedOn("Client/RequestEmailOTP").at(0);
    EXPECT_FALSE(code.HasHeader("Authorization"));
    EXPECT_EQ(code.body, R"({"Email":"a@b.c","Debug":false,"_method":""})");
}

TEST_F(TransportTest, EachFailureShowsItsBoxBeforeTheCallersHandler) {
    // One handler serves all cases and picks the reply by the package name in the request; any
    // name it does not know, such as "busy", gets the 503.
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
        // Starts as a text that no case expects, so an empty box text can come only from the
        // callback.
        std::string boxSeen = "none";
        Shop::Purchase(package, {}, [&](const VorqError& error) {
            failure = error;
            // Read inside the callback, because the order is what is tested: a box opened after
            // the handler would not be seen yet.
            boxSeen = ShownBox();
        });
        StepUntil([&] { return failure.has_value(); });
        EXPECT_EQ(failure->httpCode, httpCode);
        EXPECT_EQ(failure->errorCode, errorCode);
        EXPECT_EQ(boxSeen, box);
        // The next case must not read this one's box as its own.
        if (auto* shown = MessageBox_Standard::instance()) shown->CloseImmediately();
    }
    world.log.TakeErrors();
}

TEST_F(TransportTest, NoConnectionIsANetworkErrorOfStatusZero) {
    // A loopback port where no server is expected to listen, so the connection fails before there
    // is any HTTP status.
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
    // Only checked for being there, since its wording depends on the transport and the platform.
    EXPECT_FALSE(failure->errorMessage.empty()) << "the transport's own text, for the log";
    EXPECT_EQ(boxSeen,
              "Network Error|The game server cannot be reached. The game goes on without it, and reconnects when it "
              "is back.");
    world.log.TakeErrors();
}

TEST_F(TransportTest, AnEmptyReplyIsADefaultRecordThatCarriesTheCallersData) {
    // Status 200 with no body counts as success, so the response callback runs instead of a parse
    // error.
    backend.Serve("Client/Billing/Google", 200, "");
    auto customData = std::make_shared<engine::OrderedMap<std::string, std::any>>();
    (*customData)["purchase"] = 7;
    std::optional<VorqResponse> reply;
    Shop::ValidateGoogleReceipt("gems", "receipt", customData, [&](const VorqResponse& response) { reply = response; });
    StepUntil([&] { return reply.has_value(); });
    // Stops the test here if the data is missing, as the next line dereferences it.
    ASSERT_TRUE(reply->CustomData);
    // The value was stored as an int and any_cast throws for any other type, so both the type and
    // the 7 have to survive the call.
    EXPECT_EQ(std::any_cast<int>(*reply->CustomData->Find("purchase")), 7);
}

TEST_F(TransportTest, AReplyThatIsNoRecordEndsInTheErrorCallback) {
    backend.Serve("Client/Friend/GetFriendList", 200, "[not json");
    int responses = 0;
    int errors = 0;
    Friend::GetFriendList([&](const FriendListResponse&) { ++responses; }, [&](const VorqError&) { ++errors; });
    StepUntil([&] { return errors == 1; });
    // A few more steps give a late or second callback the chance to show up before the counts are
    // compared.
    world.Step(3);
    EXPECT_EQ(responses, 0);
    EXPECT_EQ(errors, 1);
    EXPECT_THAT(world.log.TakeErrors(), testing::Contains(HasSubstr("Invalid response json, unable parse: [not json")));
}

TEST_F(TransportTest, TheLogHoldsNoCredentialAndEveryLineIsTagged) {
    // Ticket, token and password all contain the word "secret", so one substring search over the
    // log finds any of them.
    backend.Serve("Client/LoginWithEmailAddress", 200,
                  R"({"AccountId":1000000007,"SessionTicket":"ticket-secret","Token":"token-secret"})");
    bool isSignedIn = false;
    Authentication::LoginWithEmailAddress("a@b.c", "password-secret", [&](const LoginResponse&) { isSignedIn = true; });
    StepUntil([&] { return isSignedIn; });
    bool sawRequest = false;
    for (const std::string& line : world.log.lines()) {
        EXPECT_THAT(line, Not(HasSubstr("secret")));
        // Proves that request lines were logged at all; with an empty log the check above would
        // pass without testing anything.
        sawRequest |= line.find("[VorqWebRequest.LoginWithEmailAddress] Request Json:") != std::string::npos;
    }
    EXPECT_TRUE(sawRequest);
    // The session still holds the real ticket, so the value is kept out of the log and not lost on
    // the way.
    EXPECT_EQ(manager->session()->SessionTicket, "ticket-secret");
}

TEST_F(TransportTest, WithoutVerboseLogsOnlyFailuresAreWritten) {
    auto options = PointedAt(backend.url());
    options.settings.push_back("VorqConfig.UseVerboseLog=false");
    world.Restart(options);
    world.Add<VorqManager>();
    world.Step();
    // One call succeeds and this one fails, so the log can show that only the failure leaves a
    // line.
    backend.Serve("Client/Mailbox", 500, "");
    int answers = 0;
    Friend::GetFriendList([&](const FriendListResponse&) { ++answers; });
    MailBox::GetMails({}, [&](const VorqError&) { ++answers; });
    StepUntil([&] { return answers == 2; });
    std::vector<std::string> transport;
    for (const std::string& line : world.log.lines()) {
        // Other parts of the client may log as well; the prefix picks out the lines of the
        // transport.
        if (line.find("[VorqWebRequest.") != std::string::npos) transport.push_back(line);
    }
    // ElementsAre also fixes the number of lines: one more, for instance from the successful call,
    // fails the test.
    EXPECT_THAT(transport, testing::ElementsAre(HasSubstr("[VorqWebRequest.Mailbox] HTTP Error 500")));
    world.log.TakeErrors();
    if (auto* shown = MessageBox_Standard::instance()) shown->CloseImmediately();
}

// Compares type descriptions with endpoint descriptions directly, so it needs neither a world nor
// a backend.
TEST(CallRecordsTest, AReplyRecordReadsOnlyMembersOfItsEndpointsReplyAndOfKindsThatItHolds) {
    const struct {
        const engine::Type& record;
        // One case binds this reference to a temporary endpoint. Brace initialisation of the
        // aggregate extends that temporary's life to that of the array; passing it through a
        // constructor would leave the reference dangling.
        const api::Endpoint& endpoint;
        const char* mismatch;
    } cases[] = {
        // A whole number reads as a number, an optional as what it holds, and a member left unread is the reader's.
        {engine::TypeOf<ScoreReply>(), kScore, ""},
        {engine::TypeOf<ScoreReplyWithMore>(), kScore, R"(ScoreReplyWithMore reads "Comment", which is no member)"},
        {engine::TypeOf<ScoreReplyAsText>(), kScore, R"(ScoreReplyAsText reads "Rank" as another kind)"},
        {engine::TypeOf<ScoreReplyWithMore>(), kUndeclaredScore, ""},
        {engine::TypeOf<ScoreReply>(), api::Endpoint{.reply = api::kNothing}, R"(reads "Player", which is no member)"},
    };
    for (const auto& [record, endpoint, mismatch] : cases) {
        SCOPED_TRACE(record.name);
        const std::string found = api::MismatchOf(endpoint.reply, record);
        // The empty case needs its own exact comparison, because every string contains the empty
        // one and HasSubstr would accept any mismatch.
        if (*mismatch == '\0') {
            EXPECT_EQ(found, "");
        } else {
            EXPECT_THAT(found, HasSubstr(mismatch));
        }
    }
}

TEST_F(TransportTest, UnderTestACallThatItsEndpointDoesNotDescribeStopsTheClient) {
    // In this style the child process starts the test binary anew instead of going on from a bare
    // fork, which matters when other threads are running. The child repeats the test up to its own
    // death statement.
    testing::FLAGS_gtest_death_test_style = "threadsafe";
    // Leaves the headers at their default, which carries the ticket; the case below that passes an
    // empty VorqHeaders is refused for lacking it.
    const auto header = [](std::shared_ptr<VorqRequest> request) { return VorqHeader(HttpMethod::POST, request); };
    // The reply record is checked as the call is made, so this one dies without a step, whereas
    // the request checks below need world.Step to send it.
    EXPECT_DEATH(VorqManager::MakeAPICall<ScoreReplyWithMore>(kScore, header(std::make_shared<ScoreRequest>()), {}, {}),
                 R"(The reply of Test/Score does not match its record: ScoreReplyWithMore reads "Comment")");
    // What it sends is checked on the way out.
    EXPECT_DEATH(
        {
            VorqManager::MakeAPICall<ScoreReply>(kScore, header(std::make_shared<ScoreRequestWithMore>()), {}, {});
            world.Step();
        },
        R"(The request of Test/Score does not match its record: "Page" is no member)");
    // And so is how it is sent: the host routes a write for POST alone, and a player's call only with a ticket.
    EXPECT_DEATH(
        {
            VorqManager::MakeAPICall<ScoreReply>(kScore, VorqHeader(HttpMethod::GET, std::make_shared<ScoreRequest>()),
                                                 {}, {});
            world.Step();
        },
        R"(The request of Test/Score does not match its record: the host takes no GET on it)");
    EXPECT_DEATH(
        {
            VorqManager::MakeAPICall<ScoreReply>(
                kScore, VorqHeader(HttpMethod::POST, std::make_shared<ScoreRequest>(), VorqHeaders()), {}, {});
            world.Step();
        },
        R"(The request of Test/Score does not match its record: it carries no ticket)");

    // Each death happened in a child process, so this one goes on with its world intact. The reply
    // has no Rank and an extra Team, and both are accepted.
    std::optional<ScoreReply> reply;
    backend.Serve("Test/Score", 200, R"({"Player":"Ana","Score":7,"Team":"TeamA"})");
    VorqManager::MakeAPICall<ScoreReply>(kScore, VorqHeader(HttpMethod::POST, std::make_shared<ScoreRequest>()),
                                         [&](const ScoreReply& answer) { reply = answer; }, {});
    StepUntil([&] { return reply.has_value(); });
    EXPECT_EQ(reply->Score, 7);

    // The game that ships checks no records, and sends and reads such a call as it is.
    struct Shipped {
        // The flag is global, so a destructor sets it back to true however the test ends;
        // otherwise later tests in the same process would run without the checks.
        Shipped() { api::checksRecords = false; }
        ~Shipped() { api::checksRecords = true; }
    };
    const Shipped shipped;
    std::optional<ScoreReplyWithMore> shippedReply;
    // Wrong in both directions, with Page sent and Comment read, yet the call completes, and the
    // known members still arrive, such as the inherited Score of 7.
    VorqManager::MakeAPICall<ScoreReplyWithMore>(kScore, header(std::make_shared<ScoreRequestWithMore>()),
                                                 [&](const ScoreReplyWithMore& answer) { shippedReply = answer; }, {});
    StepUntil([&] { return shippedReply.has_value(); });
    EXPECT_EQ(shippedReply->Score, 7);
    // The newest request on the path is the one meant, as the well-formed call above was received
    // there too. Finding Page shows that the undeclared field was sent and not dropped.
    EXPECT_NE(engine::Json::Parse(backend.ReceivedOn("Test/Score").back().body).Find("Page"), nullptr);
}

}  // namespace
}  // namespace kestrelfall
