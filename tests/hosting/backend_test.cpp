/*
 * Runs a real Backend inside the test process and checks its replies, its stored data and its
 * limits. Requests are built in memory and handed straight to Handle, so no socket is involved,
 * and the peer address is whatever a test chooses. The fixture owns a temporary data folder, a
 * clock that tests move by hand and the host built on both, and destroying the host and starting
 * another on the same folder plays a restart. Most tests sign in a guest, take the session ticket
 * from the reply and send it with each later call. Two plain tests exercise the ticket and
 * last-seen classes without a host, and a few others open the database file beside the host or
 * after it has closed.
 */
#include "hosting/backend/backend.h"

#include <gmock/gmock.h>

#include <fmt/core.h>
#include <filesystem>
#include <fstream>
#include <regex>

#include "backendschema/endpoints.h"
#include "engine/core/data_error.h"
#include "engine/core/json.h"
#include "engine/scene/assets.h"
#include "hosting/backend/accounts/accounts.h"
#include "hosting/backend/admin/mail_order.h"
#include "hosting/backend/backend_host.h"
#include "hosting/backend/client_api/tickets.h"
#include "hosting/backend/mail/mailbox.h"
#include "hosting/backend/store/database.h"
#include "hosting/backend/store/ticket_store.h"
#include "support/allocations.h"
#include "support/wait.h"

namespace kestrelfall::backend {
namespace {

using engine::Json;
namespace fs = std::filesystem;

// Start and Grant both default to this value, so a grant passes unless a test gives one of them
// another token.
constexpr std::string_view kAdminToken = "0123456789abcdefghijklmnopqrstuv";

// The body stays a default Json when the reply was not valid JSON, so a test that needs only the
// status can still read it.
struct Answer {
    int status;
    Json body;
    // Gives 0 when the body has no numeric errorCode, which lets tables of cases write 0 for a
    // successful answer.
    int code() const { return body["errorCode"].isNumber() ? int(body["errorCode"].AsInt()) : 0; }
};

// Each test gets a new fixture and so a new host on an emptied folder. Accounts, tickets and
// limits from one test do not reach the next.
class BackendTest : public testing::Test {
protected:
    ~BackendTest() override {
        // Members are destroyed only after this body has run, so without the reset the host would
        // still be using the folder while it is deleted.
        backend.reset();
        fs::remove_all(folder);
    }

    // Builds a host on the fixture's folder; a second call after a reset finds the data of the
    // first. The clock lambda reads the fixture's field at each call, so changing now moves the
    // host's time at once, with no restart.
    std::unique_ptr<Backend> Start(std::string adminToken = std::string(kAdminToken), std::int64_t maxPages = 0) {
        return std::make_unique<Backend>(BackendOptions{.dataFolder = folder,
                                                        .adminToken = std::move(adminToken),
                                                        .configuration = R"({"NormalShop":{}})",
                                                        .now = [this] { return now; },
                                                        .maxPages = maxPages});
    }

    // The path comes without its leading slash, as the endpoint table holds it. An empty ticket
    // sends no Authorization header at all, which is how tests make a request that is not signed
    // in. Tests of the address limits vary the peer; the others share one address.
    Answer Send(std::string_view path, std::string body, std::string_view ticket = {}, std::string method = "POST",
                std::string peer = "127.0.0.1", std::vector<std::pair<std::string, std::string>> headers = {}) {
        http::Request request{.method = std::move(method),
                              .path = "/" + std::string(path),
                              .body = std::move(body),
                              .peer = std::move(peer)};
        request.headers = std::move(headers);
        // Appended after the caller's headers, which were assigned just before; in the other order
        // the assignment would drop the ticket.
        if (!ticket.empty()) request.headers.emplace_back("Authorization", "Bearer " + std::string(ticket));
        const http::Response response = backend->Handle(request);
        Json parsed;
        // A body that is not JSON is no failure here: parsed keeps its default, and the caller
        // judges by the status.
        try {
            parsed = Json::Parse(response.body);
        } catch (const std::exception&) {
        }
        return {response.status, parsed};
    }

    /// Signs in a guest of that device, and answers the reply.
    Json Guest(std::string_view device) {
        // The doubled braces are fmt's escape for a single one. CreateAccount makes the first
        // sign-in of a device create its guest, and later ones find the same account.
        const Answer answer = Send("Client/LoginWithAndroidDeviceID",
                                   fmt::format(R"({{"AndroidDeviceId":"{}","AndroidDevice":"Phone","OS":"Android 14",)"
                                               R"("CreateAccount":true,"Debug":false,"_method":null}})",
                                               device));
        // An ASSERT macro needs a function that returns void, so a failed sign-in is only recorded
        // here, and the caller goes on with the error body.
        EXPECT_EQ(answer.status, 200) << answer.body.Dump();
        return answer.body;
    }

    // Acknowledges notifications up to the given id and returns those still waiting; 0
    // acknowledges none. Just the body comes back, so a refused poll shows up as a body without
    // the list.
    Json Poll(const std::string& ticket, std::int64_t acknowledged) {
        return Send("Client/Ping", fmt::format(R"({{"NotificationId":{}}})", acknowledged), ticket).body;
    }

    // Adds the adjustment, which may be negative, to the account that the ticket belongs to, and
    // returns just the status. The administrator's token travels in the body, next to the player's
    // ticket in the header. Type is "Currency" whatever the resource is.
    int Grant(const std::string& ticket, std::string_view resource, int adjustment,
              std::string_view token = kAdminToken) {
        return Send("Client/Admin/AddResources",
                    fmt::format(R"({{"AdminAPIToken":"{}","ResourceId":"{}","Type":"Currency","Adjustment":{}}})",
                                token, resource, adjustment),
                    ticket)
            .status;
    }

    /// The code in the newest mail of the outbox.
    std::string LastCode() {
        // Takes the greatest path as the newest, which relies on the outbox naming its files in
        // the order they are written. With an empty outbox the file does not open, the text is
        // empty and the result is "". A missing outbox folder makes directory_iterator throw.
        fs::path newest;
        for (const auto& entry : fs::directory_iterator(folder / "outbox"))
            if (newest.empty() || entry.path() > newest) newest = entry.path();
        std::ifstream file(newest);
        const std::string text((std::istreambuf_iterator<char>(file)), {});
        std::smatch match;
        return std::regex_search(text, match, std::regex("code is ([0-9]{6})")) ? match[1].str() : "";
    }

    /// Empty at the start of each test.
    const fs::path folder = [] {
        // The process id keeps test programs that run side by side apart. Tests within one process
        // share the path, so whatever is left there is removed first.
        fs::path made = fs::temp_directory_path() / fmt::format("backend_test_{}", getpid());
        fs::remove_all(made);
        return made;
    }();
    // In seconds since 1970, this is 2027-01-15T08:00:00Z, the text that the first test expects as
    // the creation time.
    std::int64_t now = 1'800'000'000;
    // Has to be declared after folder and now: members are initialised in the order of
    // declaration, and Start uses the folder and may ask for the time.
    std::unique_ptr<Backend> backend = Start();
};

TEST_F(BackendTest, AGuestIsKnownByItsDeviceAndSignsInWithATicket) {
    const Json first = Guest("device-1");
    // Account numbers count up from here: the same device gets the same number again, and the next
    // device gets the next one.
    EXPECT_EQ(first["AccountId"].AsInt(), 1'000'000'001);
    EXPECT_EQ(Guest("device-1")["AccountId"].AsInt(), 1'000'000'001);
    EXPECT_EQ(Guest("device-2")["AccountId"].AsInt(), 1'000'000'002);
    for (const char* key : {"Username", "Email", "RoomId", "RoomPassword", "RoomToken", "EsportsRoomId", "Token"})
        EXPECT_TRUE(first[key].isString()) << key;
    EXPECT_EQ(first["Created"].AsString(), "2027-01-15T08:00:00Z");
    EXPECT_TRUE(first["Data"]["Public"].isObject());

    // With CreateAccount false an unknown id is refused with 40002, the code for no such player,
    // and no account is made.
    const Answer unknown = Send("Client/LoginWithCustomID", R"({"CustomId":"nobody","CreateAccount":false})");
    EXPECT_EQ(unknown.status, 400);
    EXPECT_EQ(unknown.code(), 40002);

    const std::string ticket = first["SessionTicket"].AsString();
    EXPECT_EQ(ticket.size(), 43u);
    EXPECT_EQ(Send("Client/Profile/Info", "", ticket, "GET").body["AccountId"].AsInt(), 1'000'000'001);
    // No header at all, a ticket too short, one far too long, and the right one with a character
    // added: each is answered with 401, so a ticket has to match in its full length.
    for (const std::string& wrong : {std::string(), std::string("x"), std::string(500, 'a'), ticket + "x"})
        EXPECT_EQ(Send("Client/Profile/Info", "", wrong, "GET").status, 401);
    EXPECT_EQ(Send("Client/Logout", "{}", ticket).status, 200);
    EXPECT_EQ(Send("Client/Profile/Info", "", ticket, "GET").status, 401);

    // The database holds no ticket and no device id.
    backend.reset();
    // Searches the raw bytes of the file rather than a table, so a copy in any column or index
    // would be found.
    std::ifstream file(Backend::DatabaseFile(folder), std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(file)), {});
    EXPECT_EQ(bytes.find(ticket), std::string::npos);
    EXPECT_EQ(bytes.find("device-1"), std::string::npos);
}

// Walks the endpoint table itself, so an endpoint added there is tested without a change here. PUT
// is refused everywhere, and GET is refused exactly where the verb is not Read. A POST without a
// ticket must get as far as the ticket check, for read endpoints too, and so gives 40100 and not
// 405.
TEST_F(BackendTest, EveryEndpointIsRoutedWithItsVerbAndAPlayersTicket) {
    int sender = 0;  // One address for each endpoint, which no flood limit holds back.
    for (const api::Endpoint* endpoint : api::kEndpoints) {
        const std::string_view path = endpoint->path;
        const std::string peer = fmt::format("10.9.{}.{}", sender / 250, sender % 250 + 1);
        ++sender;
        EXPECT_EQ(Send(path, "{}", {}, "PUT", peer).status, 405) << path;
        const bool isRead = endpoint->verb == api::Verb::Read;
        EXPECT_EQ(Send(path, {}, {}, "GET", peer).status == 405, !isRead) << path;
        if (endpoint->role == api::Role::Player) EXPECT_EQ(Send(path, "{}", {}, "POST", peer).code(), 40100) << path;
    }
    EXPECT_EQ(Send("Client/Nowhere", "{}").status, 404);
}

TEST_F(BackendTest, ADeviceThatSignsInAgainAndAgainHoldsOnlyItsNewestTickets) {
    std::vector<std::string> tickets;
    for (int time = 0; time < 300; ++time) {
        const Answer answer = Send("Client/LoginWithCustomID", R"({"CustomId":"again","CreateAccount":true})", "",
                                   "POST", fmt::format("10.3.{}.{}", time / 200, time % 200));
        ASSERT_EQ(answer.status, 200);
        tickets.push_back(answer.body["SessionTicket"].AsString());
        // Seen once, so that the host knows it without reading the database.
        if (time == 0) ASSERT_EQ(Send("Client/Profile/Info", "", tickets[0], "GET").status, 200);
    }
    const Answer newest = Send("Client/Profile/Info", "", tickets.back(), "GET");
    EXPECT_EQ(newest.status, 200);
    // The index of the oldest ticket that must still work. Were the limit 4, tickets 296 to 299
    // would be live and 295 the newest one refused.
    const std::size_t oldestKept = tickets.size() - std::size_t(Tickets::kMaxPerDevice);
    EXPECT_EQ(Send("Client/Profile/Info", "", tickets[oldestKept], "GET").status, 200);
    EXPECT_EQ(Send("Client/Profile/Info", "", tickets[oldestKept - 1], "GET").status, 401);
    // The host has already accepted this ticket once, so dropping it from the database is not
    // enough: what the host remembers of it must go as well.
    EXPECT_EQ(Send("Client/Profile/Info", "", tickets[0], "GET").status, 401);
    backend.reset();
    Database database(Backend::DatabaseFile(folder));
    // Counts the rows themselves, which shows that dropped tickets are deleted and not merely
    // refused. The -1 makes a query without a result fail the comparison.
    EXPECT_EQ(database.QueryInt("SELECT COUNT(*) FROM tickets").value_or(-1), Tickets::kMaxPerDevice);
}

// Works on Tickets directly, without a host, so no request limit plays a part and the account
// numbers can be chosen freely.
TEST(Tickets, AnAccountHoldsABoundedNumberOfLiveTicketsAndTheOldestGoFirst) {
    const fs::path file = fs::temp_directory_path() / fmt::format("tickets_test_{}.db", getpid());
    fs::remove(file);
    {
        // The inner scope closes the database before the file is removed at the end.
        Database database(file);
        // No Backend opens this file, so the test has to run the schema step itself before Tickets
        // uses the database.
        TicketStore::Migrate(database);
        std::int64_t now = 1'800'000'000;
        Tickets tickets(database, [&] { return now; });
        std::vector<std::string> issued;
        for (int device = 0; device < 20; ++device) {
            issued.push_back(tickets.Issue(7, fmt::format("device-{}", device)));
            EXPECT_EQ(tickets.AccountOf(issued.back()), 7);
            // One second between tickets gives each its own issue time, so it is clear which is
            // the oldest.
            ++now;
        }
        // Counts by asking for each ticket ever issued to account 7. A dropped ticket yields no
        // account, which compares unequal to 7.
        const auto live = [&] {
            return std::ranges::count_if(issued, [&](const std::string& each) { return tickets.AccountOf(each) == 7; });
        };
        EXPECT_EQ(live(), Tickets::kMaxPerAccount);
        // Of the tickets 0 to 19, number 3 is the newest one gone and number 4 the oldest one
        // left, so 16 remain.
        EXPECT_FALSE(tickets.AccountOf(issued[3]));
        EXPECT_EQ(tickets.AccountOf(issued[4]), 7);

        // Another account keeps its own, and one device of this account holds a few at most.
        const std::string other = tickets.Issue(8);
        // device-19 already holds issued[19], so these tickets take it one over its own limit.
        // That drops issued[19], although tickets of other devices are older. The earlier ones of
        // this loop push out the account's oldest instead, so its total stays at the limit.
        for (int time = 0; time < Tickets::kMaxPerDevice; ++time) issued.push_back(tickets.Issue(7, "device-19"));
        EXPECT_EQ(tickets.AccountOf(other), 8);
        EXPECT_FALSE(tickets.AccountOf(issued[19]));
        EXPECT_EQ(tickets.AccountOf(issued[20]), 7);
        EXPECT_EQ(live(), Tickets::kMaxPerAccount);
    }
    fs::remove(file);
}

// Follows one queue through polls, acknowledgements and a new sign-in. Notifications come from
// administrator grants, each of which queues one.
TEST_F(BackendTest, NotificationsAreAcknowledgedByIdAndNeverRepeated) {
    const std::string ticket = Guest("device")["SessionTicket"].AsString();
    EXPECT_EQ(Poll(ticket, 0).Dump(), R"({"Pong":true,"Notifications":[]})");
    ASSERT_EQ(Grant(ticket, "Gold", 100), 200);
    ASSERT_EQ(Grant(ticket, "Gold", -30), 200);

    // Polling with 0 leaves the queue as it is, so both grants are listed, oldest first.
    const Json polled = Poll(ticket, 0);
    ASSERT_EQ(polled["Notifications"].items().size(), 2u);
    const Json& second = polled["Notifications"].items()[1];
    EXPECT_EQ(second["Type"].AsString(), "ResourceUpdate");
    // Adjustment is the change and Final the result: 100 - 30 = 70.
    EXPECT_EQ(second["Data"].Dump(), R"({"ResourceId":"Gold","Original":100,"Adjustment":-30,"Final":70})");
    const std::int64_t last = second["NotificationId"].AsInt();
    EXPECT_EQ(last, polled["Notifications"].items()[0]["NotificationId"].AsInt() + 1);

    // Acknowledged is gone, also for a client that starts again from 0.
    EXPECT_TRUE(Poll(ticket, last)["Notifications"].items().empty());
    EXPECT_TRUE(Poll(ticket, 0)["Notifications"].items().empty());
    ASSERT_EQ(Grant(ticket, "Gold", 5), 200);
    const Json next = Poll(ticket, 0);
    ASSERT_EQ(next["Notifications"].items().size(), 1u);
    // Ids go on rising after the queue has been emptied. If they began again, a client's old
    // acknowledgement would wipe out new notifications.
    EXPECT_GT(next["Notifications"].items()[0]["NotificationId"].AsInt(), last);

    // A sign-in starts with an empty queue; the resources stay.
    Grant(ticket, "Gold", 1);
    const std::string again = Guest("device")["SessionTicket"].AsString();
    EXPECT_TRUE(Poll(again, 0)["Notifications"].items().empty());
    const Json owned = Send("Client/Resource/ByType", R"({"Type":"Currency","_method":"GET"})", again).body;
    // 100 - 30 + 5 + 1 = 76: the last grant counts, although its notification was dropped.
    EXPECT_EQ(owned.Dump(), R"({"Resources":[{"ResourceId":"Gold","Type":"Currency","Quantity":76}]})");
}

// Polls are the requests a client repeats most, so this holds the cost of an empty one down. A
// change that copies or parses more on that path fails here.
TEST_F(BackendTest, APollWithNothingToSayAllocatesLittle) {
    const std::string ticket = Guest("device")["SessionTicket"].AsString();
    Poll(ticket, 0);  // The first poll learns the account's counters.
    http::Request request{
        .method = "POST", .path = "/Client/Ping", .body = R"({"NotificationId":0,"Debug":false})", .peer = "127.0.0.1"};
    request.headers.emplace_back("Authorization", "Bearer " + ticket);
    // Created after the request, so the strings of the request itself do not count against the
    // bound.
    const support::AllocationCounter allocations;
    const http::Response response = backend->Handle(request);
    EXPECT_EQ(response.body, R"({"Pong":true,"Notifications":[]})");
    EXPECT_LE(allocations.count(), 12u);
}

TEST_F(BackendTest, TheAdministratorGrantNeedsTheHostsToken) {
    const std::string ticket = Guest("device")["SessionTicket"].AsString();
    // Both are refused with 403, not 401: the player's ticket is good, and it is the
    // administrator's token that fails.
    EXPECT_EQ(Grant(ticket, "Gold", 10, "wrong"), 403);
    EXPECT_EQ(Grant(ticket, "Gold", 10, ""), 403);
    EXPECT_EQ(Grant(ticket, "Gold", -1), 400);  // Below 0.
    EXPECT_EQ(Grant(ticket, "Gold", 10), 200);

    // The new host is built before the assignment destroys the old one, so for a moment both exist
    // on the same folder. The empty string means that this host has no administrator's token.
    backend = Start("");
    // An empty token in the request must not count as equal to the host's empty one; without a
    // token of its own the host refuses every grant tried here. The ticket still works after the
    // restart, or the status would be 401.
    EXPECT_EQ(Grant(ticket, "Gold", 10, ""), 403);
    EXPECT_EQ(Grant(ticket, "Gold", 10), 403);
    // A notification numbered above 1 would show up here; the refused grants have left none.
    EXPECT_TRUE(Poll(ticket, 1)["Notifications"].items().empty());
}

TEST_F(BackendTest, AnEmailCodeGivesALoginTokenAndBindsAGuest) {
    const Json guest = Guest("phone");
    const std::string ticket = guest["SessionTicket"].AsString();
    // Sent in mixed case here and in lower case below: the host treats both as one address and
    // stores the lower-case form.
    EXPECT_EQ(Send("Client/Profile/Link/Email", R"({"Email":"Ana@Example.org"})", ticket).status, 200);
    const std::string code = LastCode();
    ASSERT_EQ(code.size(), 6u);
    // The clock has not moved since the first request, so this one is refused for coming too
    // early. The later step of 60 seconds is enough for another code.
    EXPECT_EQ(Send("Client/Profile/Link/Email", R"({"Email":"ana@example.org"})", ticket).code(), 40016);  // Too soon.

    // The address goes in an Email header and just the code in the body, unlike
    // Client/RequestToken, which takes both in the body.
    const auto verify = [&](std::string_view otp) {
        return Send("Client/Profile/Link/Email/Verify", fmt::format(R"({{"OTP":"{}"}})", otp), ticket, "POST",
                    "127.0.0.1", {{"Email", "ana@example.org"}});
    };
    // Picks a code that is sure to be wrong: 000000, or 111111 should 000000 be the real one. One
    // wrong try must not spend the code, since the right one is accepted next.
    EXPECT_EQ(verify("000000" == code ? "111111" : "000000").code(), 40005);
    const Answer bound = verify(code);
    ASSERT_EQ(bound.status, 200) << bound.body.Dump();
    EXPECT_EQ(bound.body["Email"].AsString(), "ana@example.org");
    const std::string token = bound.body["Token"].AsString();
    EXPECT_EQ(verify(code).code(), 40005);  // Used up.

    // The device no longer signs in to the bound account.
    EXPECT_NE(Guest("phone")["AccountId"].AsInt(), guest["AccountId"].AsInt());
    EXPECT_EQ(Send("Client/LoginWithToken", fmt::format(R"({{"Token":"{}"}})", token)).body["AccountId"].AsInt(),
              guest["AccountId"].AsInt());
    const Answer refused = Send("Client/LoginWithToken", R"({"Token":"not-a-token"})");
    EXPECT_EQ(refused.status, 400);
    EXPECT_EQ(refused.code(), 40003);

    // Signing in by code on another device reaches the same account.
    now += 60;
    EXPECT_EQ(Send("Client/RequestEmailOTP", R"({"Email":"ana@example.org"})").status, 200);
    const Answer issued =
        Send("Client/RequestToken", fmt::format(R"({{"Email":"ana@example.org","OTP":"{}"}})", LastCode()));
    ASSERT_EQ(issued.status, 200);
    // The reply to RequestToken is sent back unchanged as the body of the sign-in, so its shape
    // has to stay one that LoginWithToken accepts.
    EXPECT_EQ(Send("Client/LoginWithToken", issued.body.Dump()).body["AccountId"].AsInt(), guest["AccountId"].AsInt());

    // The doubled backslashes put JSON escapes into the body, so the host decodes real line breaks
    // and a real NUL character. The others have no dot in the domain, a space, or angle brackets,
    // and each is refused before a code is sent.
    for (const char* address : {"a@b", "a\\r\\nBcc: x@y.z@q.org", "a b@c.org", "a@b.org\\u0000", "<a@b.org>"}) {
        EXPECT_EQ(Send("Client/RequestEmailOTP", fmt::format(R"({{"Email":"{}"}})", address)).code(), 40007) << address;
    }
}

TEST_F(BackendTest, ARegisteredPlayerSignsInWithAddressAndPasswordAndAnIPhoneIsAGuestOfItsOwn) {
    const Answer made =
        Send("Client/RegisterAccount",
             R"({"DisplayName":"Kite","Username":"kite","Email":"Kite@Example.org","Password":"long enough secret"})");
    ASSERT_EQ(made.status, 200) << made.body.Dump();
    EXPECT_EQ(made.body["Email"].AsString(), "kite@example.org");
    EXPECT_EQ(made.body["Username"].AsString(), "kite");
    EXPECT_EQ(made.body["DisplayName"].AsString(), "Kite");
    // Each case breaks one rule: the address is taken, the name is taken, the password is too
    // short, or the name is missing although both are demanded. The second case uses a new address
    // so that only the name can clash. The third and fourth give no Username, which alone is not
    // refused.
    const struct {
        const char* body;
        int code;
    } refused[] = {
        {R"({"Email":"kite@example.org","Password":"another secret"})", 40006},
        {R"({"Username":"kite","Email":"kite2@example.org","Password":"another secret"})", 40014},
        {R"({"Email":"kite2@example.org","Password":"short"})", 40004},
        {R"({"Email":"kite2@example.org","Password":"another secret","RequireBothUsernameAndEmail":true})", 40015},
    };
    for (const auto& [body, code] : refused) EXPECT_EQ(Send("Client/RegisterAccount", body).code(), code) << body;

    // Signs in with the address in another case than at registration, so the lookup must ignore
    // case as well.
    const auto signIn = [&](std::string_view password) {
        return Send("Client/LoginWithEmailAddress",
                    fmt::format(R"({{"Email":"KITE@example.org","Password":"{}"}})", password));
    };
    const Answer again = signIn("long enough secret");
    ASSERT_EQ(again.status, 200) << again.body.Dump();
    EXPECT_EQ(again.body["AccountId"].AsInt(), made.body["AccountId"].AsInt());
    // Each sign-in issues a ticket of its own and does not hand out the earlier one again.
    EXPECT_NE(again.body["SessionTicket"].AsString(), made.body["SessionTicket"].AsString());
    EXPECT_EQ(signIn("wrong secret").code(), 40004);

    // The same id from an iPhone and from an Android phone names two guests.
    const Answer iphone = Send("Client/LoginWithIOSDeviceID",
                               R"({"DeviceId":"same","DeviceModel":"iPhone","OS":"iOS 18","CreateAccount":true})");
    ASSERT_EQ(iphone.status, 200) << iphone.body.Dump();
    EXPECT_NE(iphone.body["AccountId"].AsInt(), Guest("same")["AccountId"].AsInt());
    // CreateAccount, the model and the system can be left out when the id is already known.
    EXPECT_EQ(Send("Client/LoginWithIOSDeviceID", R"({"DeviceId":"same"})").body["AccountId"].AsInt(),
              iphone.body["AccountId"].AsInt());
}

TEST_F(BackendTest, TwoPlayersBefriendAndSeeEachOthersRequests) {
    const Json ana = Guest("ana"), bo = Guest("bo");
    const std::string anaTicket = ana["SessionTicket"].AsString(), boTicket = bo["SessionTicket"].AsString();
    const std::int64_t anaId = ana["AccountId"].AsInt(), boId = bo["AccountId"].AsInt();
    const auto befriend = [&](std::string_view path, const std::string& ticket, std::int64_t other) {
        return Send(path, fmt::format(R"({{"PlayerId":{}}})", other), ticket);
    };

    EXPECT_EQ(befriend("Client/Friend/SendFriendRequest", anaTicket, anaId).status, 400);
    // A number within the range of account ids that nobody has, so the answer is 40002 and not the
    // out-of-range code.
    EXPECT_EQ(befriend("Client/Friend/SendFriendRequest", anaTicket, 1'999'999'999).code(), 40002);
    EXPECT_EQ(befriend("Client/Friend/SendFriendRequest", anaTicket, boId).status, 200);
    const Json notified = Poll(boTicket, 0)["Notifications"];
    ASSERT_EQ(notified.items().size(), 1u);
    EXPECT_EQ(notified.items()[0]["Type"].AsString(), "FriendRequest");
    EXPECT_EQ(notified.items()[0]["Data"]["AccountId"].AsInt(), anaId);
    EXPECT_EQ(notified.items()[0]["Data"]["DisplayName"].AsString(), ana["DisplayName"].AsString());

    const Json requests = Send("Client/Friend/GetFriendRequestList", "", boTicket, "GET").body["RequestList"];
    ASSERT_EQ(requests.items().size(), 1u);
    EXPECT_EQ(requests.items()[0]["AccountId"].AsInt(), anaId);
    // Only the one asked may accept.
    EXPECT_EQ(befriend("Client/Friend/AcceptFriendRequest", anaTicket, boId).code(), 40011);
    EXPECT_EQ(befriend("Client/Friend/AcceptFriendRequest", boTicket, anaId).status, 200);
    EXPECT_EQ(befriend("Client/Friend/SendFriendRequest", boTicket, anaId).code(), 40010);
    // Checks the list from both sides, since a single acceptance has to make the friendship
    // mutual.
    for (const auto& [ticket, other] : {std::pair(anaTicket, boId), std::pair(boTicket, anaId)}) {
        const Json list = Send("Client/Friend/GetFriendList", "", ticket, "GET").body["FriendList"];
        ASSERT_EQ(list.items().size(), 1u);
        EXPECT_EQ(list.items()[0]["AccountId"].AsInt(), other);
        EXPECT_EQ(list.items()[0]["LastLogin"].AsString(), "0 seconds ago") << "which the client shows as online";
    }
    EXPECT_EQ(befriend("Client/Friend/DeleteFriend", boTicket, anaId).status, 200);
    EXPECT_EQ(befriend("Client/Friend/DeleteFriend", boTicket, anaId).code(), 40008);
    // Bo deleted the friendship, and it is gone from Ana's list too.
    EXPECT_TRUE(Send("Client/Friend/GetFriendList", "", anaTicket, "GET").body["FriendList"].items().empty());

    // After the deletion a new request is possible again. Rejecting uses it up, so the second
    // rejection finds none and gives 40011.
    befriend("Client/Friend/SendFriendRequest", boTicket, anaId);
    EXPECT_EQ(befriend("Client/Friend/RejectFriendRequest", anaTicket, boId).status, 200);
    EXPECT_EQ(befriend("Client/Friend/RejectFriendRequest", anaTicket, boId).code(), 40011);
    const Json found =
        Send("Client/Friend/Find", fmt::format(R"({{"AccountId":{},"_method":"GET"}})", boId), anaTicket).body;
    EXPECT_EQ(found["DisplayName"].AsString(), bo["DisplayName"].AsString());
    const auto lastSeen = [&] {
        return Send("Client/Friend/Find", fmt::format(R"({{"AccountId":{},"_method":"GET"}})", boId), anaTicket)
            .body["LastLogin"]
            .AsString();
    };
    now += 95;
    // 95 seconds are one whole minute; the remainder is cut off, and the unit is singular for 1.
    EXPECT_EQ(lastSeen(), "1 minute ago");
    now += 2 * 3600;
    // 95 + 7200 = 7295 seconds in all, which is two whole hours. Ana's own lookups do not count as
    // activity of Bo's.
    EXPECT_EQ(lastSeen(), "2 hours ago");
}

TEST_F(BackendTest, APlayerIsOnlineWhilePollingAndLastSeenAtTheLastPoll) {
    const Json ana = Guest("ana"), bo = Guest("bo");
    const std::string anaTicket = ana["SessionTicket"].AsString(), boTicket = bo["SessionTicket"].AsString();
    const std::int64_t boId = bo["AccountId"].AsInt();
    const auto lastSeen = [&] {
        return Send("Client/Friend/Find", fmt::format(R"({{"AccountId":{},"_method":"GET"}})", boId), anaTicket)
            .body["LastLogin"]
            .AsString();
    };
    // Sixteen minutes in the menu, long after the sign-in; fewer polls than a client's, which come every two seconds
    // and at the speed of a test would meet the rate limits.
    for (int minute = 0; minute < 16; ++minute, now += 60) Poll(boTicket, 0);
    // Back to 902 seconds after the start. The last poll was at 900, so it is 2 seconds old.
    now -= 58;
    EXPECT_EQ(lastSeen(), "2 seconds ago") << "which the client shows as online";

    now += 5 * 60;
    // 2 + 300 = 302 seconds since the last poll, cut to 5 minutes. Counted from the sign-in it
    // would be 20.
    EXPECT_EQ(lastSeen(), "5 minutes ago") << "from the last poll, not from the sign-in";

    // A restart of the host keeps the last poll to within a minute.
    Poll(boTicket, 0);
    now += 30;
    // This poll comes 30 seconds after the one before, too soon to be written to the database.
    // After the restart the host knows just the earlier one, so it reports 30 seconds and not 0.
    Poll(boTicket, 0);
    backend.reset();
    backend = Start();
    EXPECT_EQ(lastSeen(), "30 seconds ago");
}

// Drives the bounded table directly with a capacity of 3. When a new account pushes out an old
// one, Entry reports through its second argument the time that has not been stored yet, so that
// the caller can write it.
TEST(LastSeenTimes, StaysWithinItsCapacityAndHandsBackTheForgottenTimeThatIsNotWritten) {
    LastSeenTimes seen(3);
    std::optional<LastSeenTimes::Unwritten> forgotten;
    std::vector<std::pair<std::int64_t, std::int64_t>> handedBack;
    const auto poll = [&](std::int64_t accountId, std::int64_t now) {
        LastSeenTimes::Seen& entry = seen.Entry(accountId, forgotten);
        entry.heard = now;
        // Relies on Entry clearing forgotten when it has nothing to hand back. Otherwise an
        // earlier value would be recorded a second time.
        if (forgotten) handedBack.emplace_back(forgotten->accountId, forgotten->heard);
    };
    // None of them written yet: the bound holds all the same.
    for (std::int64_t account = 1; account <= 3; ++account) poll(account, 100 + account);
    poll(2, 200);  // Held already: nothing goes.
    EXPECT_TRUE(handedBack.empty());
    poll(4, 204);
    // Account 2 goes before account 3, although it was heard at 200 and the other at 103: accounts
    // leave in the order in which they came in, and hearing from one again does not renew its
    // place.
    poll(5, 205);
    EXPECT_EQ(seen.size(), 3u);
    EXPECT_THAT(handedBack, testing::ElementsAre(std::pair<std::int64_t, std::int64_t>{1, 101},
                                                 std::pair<std::int64_t, std::int64_t>{2, 200}));
    EXPECT_EQ(seen.Find(1), nullptr);
    ASSERT_NE(seen.Find(5), nullptr);

    // A time that is written already goes without a word.
    seen.Entry(3, forgotten).written = 103;
    poll(6, 206);
    EXPECT_EQ(handedBack.size(), 2u);
    EXPECT_EQ(seen.Find(3), nullptr);
}

TEST_F(BackendTest, AMailsRewardsAreGrantedOnceAndOnlyToItsOwner) {
    const Json ana = Guest("ana");
    const std::string ticket = ana["SessionTicket"].AsString();
    const std::string other = Guest("bo")["SessionTicket"].AsString();
    {
        // A second connection writes to the file while the host runs, as an operator's tool would.
        Database database(Backend::DatabaseFile(folder));
        // The second reward depends on the first. Gold starts at 0, so only if the 250 is booked
        // before the condition is evaluated does it pass 100 and give 5 Gems instead of 1.
        const Json rewards = Json::Parse(
            R"([{"ResourceId":"Gold","Type":"Currency","Adjustment":250},
                {"Condition":["Gold",">=","100"],"True":{"ResourceId":"Gems","Type":"Currency","Adjustment":5},
                 "False":{"ResourceId":"Gems","Type":"Currency","Adjustment":1}}])");
        Mailbox::Send(database, ana["AccountId"].AsInt(), "Welcome", "Have some gold.", rewards, now);
        // A reward of unknown shape is refused on sending. The single mail found later shows that
        // nothing of it was stored.
        EXPECT_THROW(Mailbox::Send(database, ana["AccountId"].AsInt(), "Bad", "", Json::Parse(R"([{"Nope":1}])"), now),
                     std::exception);
    }
    now += 2;
    // The host reads the operator's writes anew once a second: the mail's notification comes with a poll after that.
    Json notified;
    // The wait runs in real time, not on the fixture's clock. Polling with 0 acknowledges nothing,
    // so repeated polls cannot lose the notification, and isArray covers a reply without the list,
    // such as a refusal by the rate limit.
    ASSERT_TRUE(support::WaitFor(
        [&] {
            notified = Poll(ticket, 0)["Notifications"];
            return notified.isArray() && !notified.items().empty();
        },
        [] { std::this_thread::sleep_for(std::chrono::milliseconds(50)); }));
    ASSERT_EQ(notified.items().size(), 1u);
    EXPECT_EQ(notified.items()[0]["Type"].AsString(), "NewMail");

    const Json mails = Send("Client/Mailbox", "", ticket, "GET").body["Mails"];
    ASSERT_EQ(mails.items().size(), 1u);
    const Json& mail = mails.items()[0];
    EXPECT_EQ(mail["Status"].AsString(), "Unread");
    EXPECT_EQ(mail["Rewards"].items().size(), 2u);
    const std::string id = fmt::format(R"({{"MailboxId":{}}})", mail["MailboxId"].AsInt());

    // Another player's mail gives 40008, the same code as a mail that does not exist, so the
    // answer does not tell that it is there.
    EXPECT_EQ(Send("Client/Mailbox/Claim", id, other).code(), 40008);
    EXPECT_EQ(Send("Client/Mailbox/Read", id, other).code(), 40008);
    EXPECT_EQ(Send("Client/Mailbox/Delete", id, other).code(), 40008);
    EXPECT_EQ(Send("Client/Mailbox/Read", id, ticket).status, 200);
    EXPECT_EQ(Send("Client/Mailbox/Claim", id, ticket).status, 200);
    // A claimed mail stays in the box until it is deleted, so a second claim has to be refused by
    // its status. The totals below show that it added nothing.
    EXPECT_EQ(Send("Client/Mailbox/Claim", id, ticket).code(), 40013);
    EXPECT_EQ(Send("Client/Mailbox", "", ticket, "GET").body["Mails"].items()[0]["Status"].AsString(), "Claimed");
    // The condition saw the gold that the first reward had given.
    EXPECT_EQ(Send("Client/Resource/ByType", R"({"Type":"Currency"})", ticket).body.Dump(),
              R"({"Resources":[{"ResourceId":"Gems","Type":"Currency","Quantity":5},)"
              R"({"ResourceId":"Gold","Type":"Currency","Quantity":250}]})");
    EXPECT_EQ(Send("Client/Mailbox/Delete", id, ticket).status, 200);
    EXPECT_TRUE(Send("Client/Mailbox", "", ticket, "GET").body["Mails"].items().empty());
}

TEST_F(BackendTest, TheOperatorsMailGivesOnlyResourcesOfTheGame) {
    const std::int64_t player = Guest("mailed")["AccountId"].AsInt();
    // The host is closed before the mails are sent; SendMail works on the data folder by itself.
    backend.reset();
    const ResourceCatalog resources = ShippedResources(engine::assets::ShippedFolder() / "resources");
    // Wraps the one reward in an array, the form a mail holds, and checks it against the catalogue
    // of the shipped resources.
    const auto mail = [&](std::string_view reward) {
        return SendMail(folder, {.to = player, .title = "Gift", .rewards = Json(Json::Array{Json::Parse(reward)})},
                        resources);
    };
    // The texts are compared in full, since an operator reads them. Covered are a misspelt id, a
    // right id under the wrong type, an id inside a branch, an id inside a condition, and one in
    // the second term after AND. A message lists the resources of a type just where the reward
    // states one.
    const struct {
        std::string_view reward;
        std::string_view refusal;
    } refused[] = {
        {R"({"ResourceId":"Zeltz","Type":"Currency","Adjustment":100})",
         R"(A reward names "Zeltz", which is no resource of the game; its Currency resources are GoldZelts, Zelts)"},
        {R"({"ResourceId":"Zelts","Type":"Gear","Adjustment":100})",
         R"(A reward gives "Zelts" as a Gear, but it is a Currency)"},
        {R"({"Condition":["PlayerLevel",">","1"],"True":{"ResourceId":"Nothing","Adjustment":1}})",
         R"(A reward names "Nothing", which is no resource of the game)"},
        {R"({"Condition":["PlayerLevl",">","1"],"True":{"ResourceId":"Zelts","Adjustment":1}})",
         R"(A reward names "PlayerLevl", which is no resource of the game)"},
        {R"({"Condition":["PlayerLevel",">","1","AND","Zeltz","<","5"],"True":{"ResourceId":"Zelts","Adjustment":1}})",
         R"(A reward names "Zeltz", which is no resource of the game)"},
    };
    for (const auto& each : refused) {
        try {
            mail(each.reward);
            // Reached only when the mail was accepted. An exception of another type is not caught
            // here and fails the test.
            ADD_FAILURE() << each.reward;
        } catch (const engine::DataError& fault) {
            EXPECT_EQ(std::string_view(fault.what()), each.refusal);
        }
    }
    EXPECT_EQ(mail(R"({"ResourceId":"Zelts","Type":"Currency","Adjustment":100})"), 1);
    EXPECT_EQ(
        mail(
            R"({"Condition":["PlayerLevel",">","1","OR","Zelts","<","5"],"True":{"ResourceId":"Zelts","Adjustment":1}})"),
        1);
    Database database(Backend::DatabaseFile(folder));
    // The two accepted mails are there, and the five refused ones have left no row.
    EXPECT_EQ(database.QueryInt("SELECT COUNT(*) FROM mails").value_or(-1), 2);
}

TEST_F(BackendTest, AccountDataIsStoredWholeAndOnlyItsPublicHalfIsShown) {
    const Json ana = Guest("ana");
    const std::string ticket = ana["SessionTicket"].AsString();
    const std::string data = R"({"Public":{"AvatarId":"Icon_3","CharacterGearEquipment_Tovo_2":"Gear_A"},)"
                             R"("Private":{"Secret":"mine"}})";
    ASSERT_EQ(Send("Client/Profile/UpdateAccountData", R"({"AccountData":)" + data + "}", ticket).status, 200);
    // Compares the dumped text, so the keys must also come back in the order in which they were
    // sent.
    EXPECT_EQ(Send("Client/Profile/Info", "", ticket, "GET").body["Data"].Dump(), data);
    // Quotes and SQL words in a name must be stored as plain text; the later lookup returns it
    // unchanged. Building the body through Json takes care of the escaping.
    const std::string name = "A'); DROP TABLE mails;--";
    ASSERT_EQ(Send("Client/Profile/UpdateDisplayName", Json(Json::Object{{"DisplayName", name}}).Dump(), ticket).status,
              200);

    const std::string bo = Guest("bo")["SessionTicket"].AsString();
    const Json profile =
        Send("Client/Profile/GetPlayerProfile", fmt::format(R"({{"AccountId":{}}})", ana["AccountId"].AsInt()), bo)
            .body;
    EXPECT_EQ(profile["player"]["DisplayName"].AsString(), name);
    // Another player sees the Public part directly under Data, with no Private entry beside it.
    EXPECT_EQ(profile["player"]["Data"].Dump(), R"({"AvatarId":"Icon_3","CharacterGearEquipment_Tovo_2":"Gear_A"})");
    EXPECT_TRUE(profile["Heros"].isArray());
    EXPECT_EQ(Send("Client/Profile/GetPlayerProfile", R"({"AccountId":5})", bo).code(), 40002);
}

TEST_F(BackendTest, BadInputGetsTheEnvelopeWithAClearCode) {
    const std::string ticket = Guest("device")["SessionTicket"].AsString();
    std::string deep;
    // 200 objects opened one inside another and never closed. The parser has to answer with an
    // error and not run out of stack.
    for (int level = 0; level < 200; ++level) deep += "{\"a\":";
    // The bodies go from text that is not JSON, through wrong types, fractions, huge numbers,
    // unknown and repeated fields, to values that a single endpoint refuses. A repeated key is
    // refused and not settled in favour of one of its values.
    const struct {
        std::string path;
        std::string body;
        int status;
    } cases[] = {
        {"Client/Ping", "not json", 400},
        {"Client/Ping", "[1,2]", 400},
        {"Client/Ping", R"({"NotificationId":"7"})", 400},
        {"Client/Ping", R"({"NotificationId":1.5})", 400},
        {"Client/Ping", R"({"NotificationId":1e30})", 400},
        {"Client/Ping", R"({"NotificationId":1,"Extra":true})", 400},
        {"Client/Ping", R"({"NotificationId":1,"NotificationId":2})", 400},
        {"Client/Ping", R"({"_method":"DELETE"})", 400},
        {"Client/Ping", deep, 400},
        {"Client/Profile/UpdateDisplayName", R"({"DisplayName":"bad\u0007name"})", 400},
        {"Client/Profile/UpdateDisplayName", R"({"DisplayName":")" + std::string(300, 'n') + "\"}", 400},
        {"Client/Profile/UpdateAccountData", R"({"AccountData":{"Public":{"a":{"b":"c"}}}})", 400},
        {"Client/Profile/UpdateAccountData", R"({"AccountData":{"Other":{}}})", 400},
        {"Client/Resource/ByType", R"({"Type":"Gold' OR 1=1 --"})", 400},
        {"Client/Mailbox/Claim", R"({"MailboxId":-5})", 400},
        {"Client/Nothing/Here", "{}", 404},
    };
    for (const auto& each : cases) {
        const Answer answer = Send(each.path, each.body, ticket);
        EXPECT_EQ(answer.status, each.status) << each.path << " " << each.body.substr(0, 80);
        EXPECT_TRUE(answer.body["errorName"].isString()) << each.body.substr(0, 80);
        EXPECT_TRUE(answer.body["errorMessage"].isString());
    }
    // Despite the last word of its path this endpoint changes data, so GET is not allowed.
    EXPECT_EQ(Send("Client/Mailbox/Read", "{}", ticket, "GET").status, 405);
    // SQL in a text is only a text.
    EXPECT_EQ(Send("Client/LoginWithCustomID", R"({"CustomId":"x' OR '1'='1","CreateAccount":false})").code(), 40002);
    // The same ticket is still served after all the bad requests.
    EXPECT_EQ(Poll(ticket, 0)["Pong"].AsBool(), true);
}

TEST_F(BackendTest, WholeNumbersAreReadExactlyUpToTheEdgesOfTheirRange) {
    const std::string ticket = Guest("edges")["SessionTicket"].AsString();
    // Names for the three codes that the table expects, so that a case tells a number out of range
    // from one that is in range but matches nothing.
    constexpr int kOutOfRange = 40001, kNoSuchPlayer = 40002, kNoSuchMail = 40008;
    // 9223372036854775296 is 2^63 - 512; read through a double it would round up to 2^63 and
    // overflow, so it passes only if integers are parsed as integers. The largest value written
    // with .0 is read as a double and is refused for that reason, while 2.0 is exact and passes.
    // NotificationId accepts -1 but not -2. Account and mail ids end at 2147483647: that number is
    // merely unknown, and for accounts the next one is shown to be out of range.
    const struct {
        std::string_view path;
        std::string_view field;
        std::string_view number;
        int code;  ///< 0 for an answer.
    } cases[] = {
        {"Client/Ping", "NotificationId", "9223372036854775807", 0},
        {"Client/Ping", "NotificationId", "9223372036854775296", 0},
        {"Client/Ping", "NotificationId", "9223372036854775807.0", kOutOfRange},
        {"Client/Ping", "NotificationId", "9223372036854775808", kOutOfRange},
        {"Client/Ping", "NotificationId", "18446744073709551615", kOutOfRange},
        {"Client/Ping", "NotificationId", "-1", 0},
        {"Client/Ping", "NotificationId", "-2", kOutOfRange},
        {"Client/Ping", "NotificationId", "-9223372036854775808", kOutOfRange},
        {"Client/Ping", "NotificationId", "-9223372036854775809", kOutOfRange},
        {"Client/Ping", "NotificationId", "2.0", 0},
        {"Client/Ping", "NotificationId", "-0", 0},
        {"Client/Ping", "NotificationId", "1e400", kOutOfRange},
        {"Client/Friend/Find", "AccountId", "2147483647", kNoSuchPlayer},
        {"Client/Friend/Find", "AccountId", "2147483648", kOutOfRange},
        {"Client/Friend/Find", "AccountId", "9223372036854775807", kOutOfRange},
        {"Client/Mailbox/Claim", "MailboxId", "2147483647", kNoSuchMail},
        {"Client/Mailbox/Claim", "MailboxId", "9223372036854775807", kOutOfRange},
    };
    for (const auto& each : cases) {
        const Answer answer = Send(each.path, fmt::format(R"({{"{}":{}}})", each.field, each.number), ticket);
        EXPECT_EQ(answer.code(), each.code) << each.path << " " << each.number << " " << answer.body.Dump();
        // Success is 200, and every code in this table comes with status 400.
        EXPECT_EQ(answer.status, each.code == 0 ? 200 : 400) << each.path << " " << each.number;
    }
    EXPECT_EQ(Poll(ticket, 0)["Pong"].AsBool(), true);
}

TEST_F(BackendTest, AFloodFromOneAddressIsLimitedWithoutSlowingOthers) {
    int limited = 0;
    for (int index = 0; index < 300; ++index)
        limited += Send("Client/Ping", "{}", "", "POST", "10.0.0.1").status == 429;
    // At most 100 of the 300 get past the limit. They carry no ticket, so it is the address that
    // is counted.
    EXPECT_GE(limited, 200);
    const std::string calm =
        Send("Client/LoginWithCustomID", R"({"CustomId":"calm","CreateAccount":true})", "", "POST", "10.0.0.2")
            .body["SessionTicket"]
            .AsString();
    ASSERT_FALSE(calm.empty());

    // A ticket is limited too, from however many addresses it comes.
    const std::string busy = Guest("busy")["SessionTicket"].AsString();
    limited = 0;
    for (int index = 0; index < 100; ++index)
        limited += Send("Client/Ping", "{}", busy, "POST", fmt::format("10.2.0.{}", index)).status == 429;
    EXPECT_GE(limited, 50);
    EXPECT_EQ(Send("Client/Ping", "{}", calm, "POST", "10.0.0.2").status, 200);
}

TEST_F(BackendTest, AnOperatorWhoRaisesTheAddressLimitLetsMoreSignInsThroughFromIt) {
    // Each sign-in uses its own id, so the limit on one repeated credential cannot be what refuses
    // them; only the address is shared.
    const auto refusedSignIns = [&](int count) {
        int refused = 0;
        for (int index = 0; index < count; ++index)
            refused +=
                Send("Client/LoginWithCustomID",
                     fmt::format(R"({{"CustomId":"venue-{}","CreateAccount":true}})", index), "", "POST", "10.7.0.1")
                    .status == 429;
        return refused;
    };
    EXPECT_GT(refusedSignIns(150), 0) << "the usual limit holds a flood of sign-ins back";
    backend.reset();
    // Built directly, since Start has no parameters for the address limits. With 10000 for both,
    // 150 sign-ins stay far below.
    backend = std::make_unique<Backend>(BackendOptions{.dataFolder = folder,
                                                       .configuration = R"({"NormalShop":{}})",
                                                       .now = [this] { return now; },
                                                       .addressRate = 10000,
                                                       .addressBurst = 10000});
    // The ids are the same as in the first round, so part of them now sign in to existing
    // accounts.
    EXPECT_EQ(refusedSignIns(150), 0);
}

// Per player there are 1 sign-in, 7 start-up calls, 7 resource queries and 10 polls. For 40
// players that makes 1000 requests from one address, none of which may get 429, while each account
// sends just 24 with its ticket.
TEST_F(BackendTest, ARoomOfFortyPlayersBehindOneAddressIsNeverHeldBackButEachOfThemIs) {
    // What a client sends from its sign-in to its main menu, as measured, and then its polls, every two seconds in
    // truth and all at once here.
    constexpr std::string_view kStartUp[] = {"Client/Lobby/CurrentLobbyState",
                                             "Client/Ping",
                                             "Esports/Player/Lobby",
                                             "Client/Config",
                                             "Services/Social/Activate",
                                             "Services/Push/Register",
                                             "Client/Profile/Info"};
    constexpr std::string_view kRoom = "10.9.0.1";
    const auto signIn = [&](const std::string& device) {
        return Send("Client/LoginWithCustomID", fmt::format(R"({{"CustomId":"{}","CreateAccount":true}})", device), "",
                    "POST", std::string(kRoom))
            .body["SessionTicket"]
            .AsString();
    };
    std::vector<std::string> tickets;
    int refused = 0;
    for (int player = 0; player < 40; ++player) {
        // The reference points into the vector and holds until the next emplace_back, which may
        // move the elements; it is not used beyond this round.
        const std::string& ticket = tickets.emplace_back(signIn(fmt::format("room-{}", player)));
        ASSERT_FALSE(ticket.empty()) << "player " << player;
        // Counts nothing but 429, so what these paths answer otherwise does not matter to the
        // result.
        for (std::string_view path : kStartUp)
            refused += Send(path, "{}", ticket, "POST", std::string(kRoom)).status == 429;
        for (int type = 0; type < 7; ++type)
            refused +=
                Send("Client/Resource/ByType", R"({"Type":"Currency"})", ticket, "POST", std::string(kRoom)).status ==
                429;
    }
    for (int poll = 0; poll < 10; ++poll) {
        for (const std::string& ticket : tickets)
            refused += Send("Client/Ping", "{}", ticket, "POST", std::string(kRoom)).status == 429;
    }
    EXPECT_EQ(refused, 0);

    // One of them floods, with a second ticket of the same account besides: only that account is held back.
    const std::string second = signIn("room-0");
    int limited = 0;
    for (int index = 0; index < 100; ++index)
        limited += Send("Client/Ping", "{}", index % 2 ? tickets[0] : second, "POST", std::string(kRoom)).status == 429;
    EXPECT_GE(limited, 60) << "two tickets of one account share its limit";
    EXPECT_EQ(Send("Client/Ping", "{}", tickets[1], "POST", std::string(kRoom)).status, 200);
}

TEST_F(BackendTest, OneClientSigningInOverAndOverBehindAnAddressLeavesTheRoomItsSignIns) {
    constexpr std::string_view kRoom = "10.9.0.2";
    const auto signIn = [&](std::string_view path, std::string_view field, const std::string& credential) {
        return Send(path, fmt::format(R"({{"{}":"{}","CreateAccount":true}})", field, credential), "", "POST",
                    std::string(kRoom))
            .status;
    };
    int flooderRefused = 0;
    int othersRefused = 0;
    // The flooder tries 200 times, and on each fifth round another device signs in: 40 devices,
    // numbers 0 to 39, the odd ones by CustomId and the even ones by Android id.
    for (int attempt = 0; attempt < 200; ++attempt) {
        flooderRefused += signIn("Client/LoginWithCustomID", "CustomId", "stuck-in-a-loop") == 429;
        if (attempt % 5 == 0) {
            const int other = attempt / 5;
            othersRefused += other % 2
                                 ? signIn("Client/LoginWithCustomID", "CustomId", fmt::format("seat-{}", other)) != 200
                                 : signIn("Client/LoginWithAndroidDeviceID", "AndroidDeviceId",
                                          fmt::format("phone-{}", other)) != 200;
        }
    }
    // Counts any status but 200. In all 240 sign-ins arrive from this address, and the test of the
    // raised limit shows that 150 can already be too many. So the flooder's refused attempts must
    // not use up what the address is allowed.
    EXPECT_EQ(othersRefused, 0);
    EXPECT_GE(flooderRefused, 150) << "the repeated sign-in is held back by its own bucket";
    // Its bucket is its own from this address: the same credential from elsewhere signs in.
    EXPECT_EQ(Send("Client/LoginWithCustomID", R"({"CustomId":"stuck-in-a-loop"})", "", "POST", "10.9.0.3").status,
              200);
}

// Only the exact pair 20 and 40 counts as the former default and is replaced by 400 and 2000. With
// a burst of 80 the same rate of 20 is a choice and stays.
TEST_F(BackendTest, TheAddressLimitsThatEarlierHostsWroteGiveWayToTodaysAndChosenOnesStay) {
    fs::create_directories(folder);
    const fs::path file = folder / "settings.json";
    const struct {
        const char* written;
        double rate, burst;
    } cases[] = {{R"({"RequestsPerSecondPerAddress": 20, "RequestBurstPerAddress": 40})", 400, 2000},
                 {R"({"RequestsPerSecondPerAddress": 20, "RequestBurstPerAddress": 80})", 20, 80},
                 {R"({"RequestsPerSecondPerAddress": 1000, "RequestBurstPerAddress": 1000})", 1000, 1000}};
    for (const auto& [written, rate, burst] : cases) {
        // The temporary stream is destroyed at the end of the statement, which closes the file
        // before it is read. Opening it again in the next round discards the old contents.
        std::ofstream(file) << written;
        const BackendHost::Settings settings = BackendHost::SettingsOf(file);
        EXPECT_EQ(settings.addressRate, rate) << written;
        EXPECT_EQ(settings.addressBurst, burst) << written;
        // Of the three cases only the replaced one ends with a rate of 400, so the comparison says
        // when the flag must be set.
        EXPECT_EQ(settings.hasFormerAddressLimits, rate == 400) << written;
    }
}

TEST_F(BackendTest, AFullDiskRefusesWritesAndLosesNothing) {
    backend.reset();
    // The last argument caps the database at 64 pages, which plays a full disk without filling
    // one.
    backend = Start(std::string(kAdminToken), 64);
    const Json first = Guest("first");
    Answer answer{200, {}};
    int made = 0;
    // Signs up new players until a write fails. The bound of 5000 ends the loop should the cap
    // never take effect, and the status check after it then fails. Each attempt has its own
    // address so that no rate limit ends the loop early.
    while (answer.status == 200 && made < 5000) {
        answer = Send("Client/LoginWithCustomID",
                      fmt::format(R"({{"CustomId":"filler-{}-{}","CreateAccount":true}})", made, std::string(100, 'x')),
                      "", "POST", fmt::format("10.1.{}.{}", made / 200, made % 200));
        // Adds 1 only on success, so made remains the number of accounts stored, and the failed
        // attempt is not counted.
        made += answer.status == 200;
    }
    EXPECT_EQ(answer.status, 507);
    EXPECT_EQ(answer.code(), 40000);
    // What is there still reads.
    const Answer read = Send("Client/Profile/Info", "", first["SessionTicket"].AsString(), "GET");
    EXPECT_EQ(read.body["AccountId"].AsInt(), first["AccountId"].AsInt());
    backend.reset();
    // Starts without the cap on the same folder, to see that the failed write has not harmed what
    // was stored before.
    backend = Start();
    EXPECT_EQ(Guest("first")["AccountId"].AsInt(), first["AccountId"].AsInt());
    // With CreateAccount false the status 200 proves that the first filler account is still there
    // and is not being made anew.
    EXPECT_EQ(Send("Client/LoginWithCustomID",
                   R"({"CustomId":"filler-0-)" + std::string(100, 'x') + R"(","CreateAccount":false})")
                  .status,
              200);
}

TEST_F(BackendTest, AnAccountNamesOnlyCharactersSkinsAndPosesThatItOwns) {
    // The fixture's usual host is given no loadout rules, so this test needs its own, made from
    // the shipped resources.
    backend = std::make_unique<Backend>(
        BackendOptions{.dataFolder = folder,
                       .adminToken = std::string(kAdminToken),
                       .loadout = LoadoutRules::FromShipped(engine::assets::ShippedFolder() / "resources"),
                       .now = [this] { return now; }});
    const std::string ticket = Guest("ana")["SessionTicket"].AsString();
    // Takes just the inside of the Public object; the doubled braces of the format string supply
    // the objects around it.
    const auto update = [&](std::string_view entries) {
        return Send("Client/Profile/UpdateAccountData",
                    fmt::format(R"({{"AccountData":{{"Public":{{{}}}}}}})", entries), ticket);
    };
    // A character that is not owned, one that does not exist, a skin that is not owned, and a skin
    // and a pose that belong to another character than the one in the key. Each gets the same
    // code.
    const struct {
        const char* entries;
        int code;
    } refused[] = {
        {R"("SelectedCharacterId":"Gorm")", 40018},
        {R"("SelectedCharacterId":"Nobody")", 40018},
        {R"("CharacterSkinEquipment_Tovo":"Skin_Tovo_Autumn")", 40018},
        {R"("CharacterSkinEquipment_Tovo":"Skin_Kovi_Default")", 40018},
        {R"("CharacterPoseEquipment_Tovo_Victory":"Pose_Serel_Victory")", 40018},
    };
    for (const auto& [entries, code] : refused) {
        SCOPED_TRACE(entries);
        const Answer answer = update(entries);
        EXPECT_EQ(answer.code(), code) << answer.body.Dump();
    }
    EXPECT_EQ(update(R"("SelectedCharacterId":"Tovo","CharacterSkinEquipment_Tovo":"Skin_Tovo_Default",)"
                     R"("CharacterPoseEquipment_Tovo_Victory":"Pose_Tovo_Victory","AvatarId":"Anything")")
                  .status,
              200)
        << "what everybody has, and keys that are no loadout";
    // Grant sends these with the type "Currency" although they are an unlock item and a skin, and
    // the update below passes all the same. Gorm was refused at the start of the table, so the
    // grant is what makes the difference.
    ASSERT_EQ(Grant(ticket, "CharacterUnlockItem_Gorm", 1), 200);
    ASSERT_EQ(Grant(ticket, "Skin_Gorm_Magma", 1), 200);
    EXPECT_EQ(update(R"("SelectedCharacterId":"Gorm","CharacterSkinEquipment_Gorm":"Skin_Gorm_Magma")").status, 200);
}

}  // namespace
}  // namespace kestrelfall::backend
