/*
 * Runs the real host program as a child process and checks it from outside: the public files it
 * serves, where it keeps its data, and what survives when it is killed. RunningHost starts the
 * program, reads from its output which ports it got, and makes an HTTP client for each of the two
 * services. Hosts started one after another on the same folder share their data, which is how the
 * kill test looks for losses. Settings must be in the folder before a host starts.
 */
#include <fmt/core.h>
#include <gmock/gmock.h>
#include <httplib.h>

#include <algorithm>
#include <filesystem>
#include <random>

#include "engine/core/json.h"
#include "engine/storage/files.h"
#include "support/online_match.h"
#include "support/process.h"

namespace kestrelfall {
namespace {

using engine::Json;
using support::Process;
namespace fs = std::filesystem;

constexpr std::string_view kAdminToken = "e2eAdminToken0123456789abcdefghi";

/// A host on free ports, with its data in `folder`.
struct RunningHost {
    // Port 0 lets the system pick a free port, so the real addresses are known only from the lines
    // that the host prints. Without both lines the constructor throws, with the host's output as
    // the explanation.
    explicit RunningHost(const fs::path& folder)
        : process({support::ProgramPath("kestrelfall-host").string(), "--data-dir", folder.string(), "--directory",
                   "127.0.0.1:0", "--backend", "127.0.0.1:0", "--storage", "127.0.0.1:0"}) {
        const auto backend = process.WaitForLine("Backend at http://");
        const auto storage = process.WaitForLine("Public storage at http://");
        if (!backend || !storage) throw std::runtime_error("The host did not start: " + process.output());
        const auto address = [](const std::string& line) {
            const std::size_t start = line.find("http://") + 7;
            return line.substr(start, line.find_first_of("/ ", start) - start);
        };
        client = std::make_unique<httplib::Client>("http://" + address(*backend));
        files = std::make_unique<httplib::Client>("http://" + address(*storage));
        // The kill test cuts calls off midway; the limits keep a call to a dead host from holding
        // up the round.
        client->set_connection_timeout(2);
        client->set_read_timeout(5);
    }

    /// The reply's body, or nothing when the host did not answer with 200.
    std::optional<Json> Post(const std::string& path, const Json& body, const std::string& ticket = {}) {
        httplib::Headers headers;
        if (!ticket.empty()) headers.emplace("Authorization", "Bearer " + ticket);
        const auto reply = client->Post("/" + path, headers, body.Dump(), "application/json");
        // No connection, a broken one and a refusal all count as unanswered, so a caller may
        // record as acknowledged just what came back with 200.
        if (!reply || reply->status != 200) return std::nullopt;
        return Json::Parse(reply->body);
    }

    Process process;
    std::unique_ptr<httplib::Client> client;
    std::unique_ptr<httplib::Client> files;
};

class BackendHostTest : public testing::Test {
protected:
    BackendHostTest() {
        // Removes what a crashed run with the same process id may have left. The folder's
        // initializer has run by now, although it is declared further down.
        fs::remove_all(folder);
        // One sender makes all of the test's requests.
        engine::storage::WriteFile(folder / "settings.json",
                                   fmt::format(R"({{"AdminAPIToken": "{}", "RequestsPerSecondPerAddress": 100000, )"
                                               R"("RequestBurstPerAddress": 100000}})",
                                               kAdminToken));
    }
    ~BackendHostTest() override { fs::remove_all(folder); }

    // The process id keeps test programs that run at the same time out of each other's data.
    const fs::path folder = fs::temp_directory_path() / fmt::format("backend_host_test_{}", getpid());
};

TEST_F(BackendHostTest, ServesThePublicFilesAndTheirDefaults) {
    RunningHost host(folder);
    // The query must not become part of the file name that is looked up.
    const auto info = host.files->Get("/kestrelfall_public/app/android/store_info.json?p=-12345");
    ASSERT_TRUE(info);
    EXPECT_EQ(info->status, 200);
    EXPECT_TRUE(Json::Parse(info->body)["version"].isString());
    // Follows the two steps of a reader: the latest id first, then the notice with that id.
    const auto latest = Json::Parse(host.files->Get("/kestrelfall_public/news/latest.json")->body);
    const auto notice =
        host.files->Get(fmt::format("/kestrelfall_public/news/{}.json", latest["latest_news_id"].AsInt()));
    EXPECT_FALSE(Json::Parse(notice->body)["isUnplayable"].AsBool());

    // The operator's edit is served at once, and a missing notice is a 404 that no client takes for JSON.
    engine::storage::WriteFile(folder / "public/news/2.json",
                               R"({"id": 2, "message": "Maintenance", "isUnplayable": true})");
    EXPECT_EQ(Json::Parse(host.files->Get("/kestrelfall_public/news/2.json")->body)["message"].AsString(),
              "Maintenance");
    // Besides the absent notice, these try to leave the public folder, with plain dots, with
    // percent-encoded dots and without the public prefix. The settings file one level up holds the
    // admin token, so none of them may be served.
    for (const char* path : {"/kestrelfall_public/news/3.json", "/kestrelfall_public/../settings.json",
                             "/kestrelfall_public/news/%2e%2e/latest.json", "/settings.json"}) {
        const auto missing = host.files->Get(path);
        ASSERT_TRUE(missing) << path;
        EXPECT_EQ(missing->status, 404) << path;
        EXPECT_THROW(Json::Parse(missing->body), std::exception) << path;
    }
}

TEST_F(BackendHostTest, KeepsItsDataInTheUsersDataFolderByDefaultForTheOperatorAlone) {
    fs::create_directories(folder);
    Process host({support::ProgramPath("kestrelfall-host").string(), "--directory", "127.0.0.1:0", "--backend",
                  "127.0.0.1:0", "--storage", "127.0.0.1:0"},
                 {{"XDG_DATA_HOME", folder.string()}});
    const auto line = host.WaitForLine("Backend at");
    ASSERT_TRUE(line) << host.output();
    // The comma after the path makes sure that the folder's name ends there.
    EXPECT_THAT(*line, testing::HasSubstr("(data in " + (folder / "kestrelfall/host").string() + ","));
    const fs::path database = folder / "kestrelfall/host/backend.sqlite";
    ASSERT_TRUE(fs::exists(database));
    // The mask keeps the six bits of group and others; one of them set would let another user of
    // the machine at the database.
    EXPECT_EQ(fs::status(database).permissions() & (fs::perms::group_all | fs::perms::others_all), fs::perms::none);
}

TEST_F(BackendHostTest, AKilledHostLosesAndDoublesNothingAcknowledged) {
    // These lists and counts take in acknowledged work alone. What was sent but not answered
    // before a kill may or may not have been stored, so it can be neither demanded nor forbidden.
    std::vector<std::string> signedUp;  // Device ids whose sign-up was answered.
    std::int64_t grantedAccount = 0;
    std::string grantTicket;
    int grantsAnswered = 0;
    int mailsAnswered = 0;
    // Friendships whose acceptance was answered: the device of the one who accepted, and the friend's id.
    std::vector<std::pair<std::string, std::int64_t>> befriended;
    // A fixed seed gives the same delays on each run, although what the host is doing at the kill
    // still varies.
    std::mt19937 random(12);

    for (int round = 0; round < 6; ++round) {
        RunningHost host(folder);
        // The account is made in the first round, and its ticket is used against the later hosts
        // too, so sessions have to survive a kill as well.
        if (grantTicket.empty()) {
            const auto first =
                host.Post("Client/LoginWithCustomID", Json::Object{{"CustomId", "granted"}, {"CreateAccount", true}});
            ASSERT_TRUE(first);
            grantedAccount = (*first)["AccountId"].AsInt();
            grantTicket = (*first)["SessionTicket"].AsString();
        }
        // The operator mails while the host works, from a process of its own.
        std::vector<std::unique_ptr<Process>> mailers;
        // Starts out empty in each round, so a round's first player befriends nobody.
        struct {
            std::string device, ticket;
            std::int64_t id = 0;
        } previous;
        // The kill comes 150 to 549 ms after the host is up, at a different point of its work in
        // each round.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(150 + random() % 400);
        for (int step = 0; std::chrono::steady_clock::now() < deadline; ++step) {
            const std::string device = fmt::format("device-{}-{}", round, step);
            if (const auto signUp = host.Post("Client/LoginWithCustomID",
                                              Json::Object{{"CustomId", device}, {"CreateAccount", true}})) {
                signedUp.push_back(device);
                // Each new player befriends the one before.
                const std::string ticket = (*signUp)["SessionTicket"].AsString();
                const std::int64_t id = (*signUp)["AccountId"].AsInt();
                // The new player asks with the new ticket, and the one before accepts with the
                // older ticket. The chain stops at the first unanswered call, so a pair is
                // recorded once its acceptance is acknowledged.
                if (!previous.ticket.empty() &&
                    host.Post("Client/Friend/SendFriendRequest", Json::Object{{"PlayerId", previous.id}}, ticket) &&
                    host.Post("Client/Friend/AcceptFriendRequest", Json::Object{{"PlayerId", id}}, previous.ticket))
                    befriended.emplace_back(previous.device, id);
                previous = {device, ticket, id};
            }
            // Each grant adds 1, so the balance can be compared directly with the count of
            // answers.
            if (host.Post("Client/Admin/AddResources",
                          Json::Object{{"AdminAPIToken", std::string(kAdminToken)},
                                       {"ResourceId", "Zelts"},
                                       {"Type", "Currency"},
                                       {"Adjustment", 1}},
                          grantTicket))
                ++grantsAnswered;
            // Mailers start at steps 0, 8, 16 and so on, at most five a round. They write to the
            // host's data folder while it is in use.
            if (step % 8 == 0 && mailers.size() < 5)
                mailers.push_back(std::make_unique<Process>(std::vector<std::string>{
                    support::ProgramPath("kestrelfall-host").string(), "mail", "--data-dir", folder.string(), "--to",
                    std::to_string(grantedAccount), "--title", fmt::format("Mail {}", step)}));
        }
        // SIGKILL cannot be caught, so the host gets no chance to finish or flush its work. The
        // wait makes sure that it is gone before the next one opens the folder.
        host.process.Signal(SIGKILL);
        host.process.Wait();
        for (const auto& mailer : mailers) {
            // A mailer that said it sent has sent, whatever became of the host.
            mailer->Wait();
            if (mailer->output().find("Sent 1 mail") != std::string::npos) ++mailsAnswered;
        }
    }
    // Guards against an empty success: with hardly anything acknowledged, the checks below would
    // prove nothing.
    ASSERT_GT(grantsAnswered, 10);
    ASSERT_GT(befriended.size(), 10u);

    RunningHost host(folder);
    // With CreateAccount false a lost account is refused; with true it would quietly be made
    // again.
    for (const std::string& device : signedUp)
        EXPECT_TRUE(host.Post("Client/LoginWithCustomID", Json::Object{{"CustomId", device}, {"CreateAccount", false}}))
            << device;
    for (const auto& [device, friendId] : befriended) {
        // Looks from the side of the one who accepted, whose list must hold the player who asked.
        const auto signIn =
            host.Post("Client/LoginWithCustomID", Json::Object{{"CustomId", device}, {"CreateAccount", false}});
        ASSERT_TRUE(signIn) << device;
        const auto friends =
            host.Post("Client/Friend/GetFriendList", Json::Object{}, (*signIn)["SessionTicket"].AsString());
        ASSERT_TRUE(friends) << device;
        const auto& list = (*friends)["FriendList"].items();
        EXPECT_TRUE(std::ranges::any_of(list, [&](const Json& each) { return each["AccountId"].AsInt() == friendId; }))
            << device << " lost its friend " << friendId;
    }
    const auto ticket = (*host.Post("Client/LoginWithCustomID",
                                    Json::Object{{"CustomId", "granted"}, {"CreateAccount", false}}))["SessionTicket"]
                            .AsString();
    const auto owned = host.Post("Client/Resource/ByType", Json::Object{{"Type", "Currency"}}, ticket);
    ASSERT_TRUE(owned);
    // Starting below zero leaves the granted amount: with a start of 100 and a balance of 137, the
    // quantity comes to 37.
    std::int64_t quantity = -support::StartingQuantity("Zelts");  // What the account started with was no grant.
    for (const Json& resource : (*owned)["Resources"].items())
        if (resource["ResourceId"].AsString() == "Zelts") quantity += resource["Quantity"].AsInt();
    // None that was answered is lost, and none doubled: only the one on its way at each kill may have been kept.
    EXPECT_GE(quantity, grantsAnswered);
    // The 6 is the number of rounds above and has to change with it. Grants go out one at a time,
    // so a kill can leave one stored but unanswered.
    EXPECT_LE(quantity, grantsAnswered + 6);
    const auto mails = host.client->Get("/Client/Mailbox", {{"Authorization", "Bearer " + ticket}});
    // The count is exact, with no allowance for kills: the mailers are separate processes that
    // were not killed, and each was waited for.
    EXPECT_EQ(Json::Parse(mails->body)["Mails"].items().size(), std::size_t(mailsAnswered));
}

}  // namespace
}  // namespace kestrelfall
