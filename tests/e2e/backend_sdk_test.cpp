/*
 * Runs the client SDK in the test process against a real host process and checks sign-in, friends,
 * mail, resources, notifications and error boxes from end to end. The fixture starts the host,
 * learns its addresses from its output, and then builds a world whose settings point there.
 * Replies arrive while the world steps, so tests make a call and step until its callback has run,
 * mostly through Await. StartOn restarts the client on one of two devices, while CreateSession
 * switches the account inside a running client. The host keeps its data across client restarts.
 */
#include <regex>

#include "backend/sdk/application_update_checker.h"
#include "backend/sdk/authentication.h"
#include "backend/sdk/config.h"
#include "backend/sdk/friends.h"
#include "backend/sdk/mail_box.h"
#include "backend/sdk/player_profile.h"
#include "backend/sdk/vorq_manager.h"
#include "backend/sdk/vorq_server_notification.h"
#include "content/playerdata/level_progression.h"
#include "content/resources/equipment_definition.h"
#include "content/resources/inventory_resources.h"
#include "content/resources/player_resources_game_data_map.h"
#include "content/resources/resources_data_preloader.h"
#include "content/resources/reward_resources.h"
#include "content/resources/shop_resources.h"
#include "engine/core/clock.h"
#include "engine/core/json.h"
#include "engine/core/json_data.h"
#include "engine/core/text.h"
#include "engine/storage/device.h"
#include "engine/storage/files.h"
#include "support/process.h"
#include "support/test_world.h"
#include "support/wait.h"
#include "ui/menus/kit/message_boxes.h"

namespace kestrelfall {
namespace {

using testing::HasSubstr;
using testing::Not;

// The host's settings file and the client's options both carry this token, which is why the tests'
// grants are accepted.
constexpr std::string_view kAdminToken = "e2eAdminToken0123456789abcdefXYZ";

/// The real SDK in this process, against a real host with its own data, and two devices to sign in from.
class BackendSdkTest : public testing::Test {
protected:
    // The order matters: the world's settings contain the backend's address, so the world can be
    // made only after the host has printed it.
    BackendSdkTest() {
        const std::string backendLine = host.WaitForLine("Backend at").value_or("");
        const std::smatch found = Match(backendLine, R"(Backend at (\S+) \(data in .*, mail in (.*)\))");
        backendUrl = found[1];
        outbox = found[2].str();
        storageUrl = Match(host.WaitForLine("Public storage at").value_or(""), R"(Public storage at (\S+))")[1];
        world.emplace(On(deviceA));
    }

    static std::smatch Match(const std::string& line, const char* pattern) {
        std::smatch match;
        // A match result points into the text that was searched, and the line passed in is often a
        // temporary. The static copy keeps the result readable, but only until the next call
        // replaces it, so take out the groups before matching again.
        static std::string kept;
        kept = line;
        EXPECT_TRUE(std::regex_search(kept, match, std::regex(pattern))) << line;
        return match;
    }

    // The data folder belongs to the device, so starting on the same device again finds what an
    // earlier client stored there, such as its login token.
    engine::Options On(const support::TemporaryFolder& device) {
        engine::Options options;
        options.dataFolder = device.path();
        options.settings = {"VorqConfig.DevelopmentUrl=" + backendUrl, "VorqConfig.UseVerboseLog=true",
                            "VorqConfig.UseServerNotificationLog=true",
                            "VorqConfig.AdminAPIToken=" + std::string(kAdminToken)};
        return options;
    }

    /// The SDK of a client that has just started on that device.
    VorqManager& StartOn(const support::TemporaryFolder& device) {
        // The old client is gone after this: references to its manager must not be used, and a
        // test takes the new one from the return value.
        world->Restart(On(device));
        auto& manager = world->Add<VorqManager>();
        world->Step();
        return manager;
    }

    // A timeout fails the test but leaves just this helper, because ASSERT returns from the
    // function it stands in. The caller goes on and must cope with a condition that does not hold.
    void StepUntil(const std::function<bool()>& condition) {
        ASSERT_TRUE(support::WaitFor(condition, [&] { world->Step(); }));
    }

    /// Makes the call with `call(onSuccess, onError)` and answers whether it succeeded.
    template <class Reply>
    std::optional<Reply> Await(const std::function<void(VorqResponseCallback<Reply>, VorqErrorCallback)>& call,
                               VorqError* failure = nullptr) {
        std::optional<Reply> reply;
        // Kept apart from the reply because a refusal ends the wait too, with the reply still
        // empty. On success the failure argument is left alone, so a variable used for several
        // calls keeps its earlier error.
        bool isDone = false;
        call([&](const Reply& answer) { reply = answer, isDone = true; },
             [&](const VorqError& error) {
                 if (failure) *failure = error;
                 isDone = true;
             });
        StepUntil([&] { return isDone; });
        return reply;
    }

    LoginResponse SignIn() {
        const auto reply = Await<LoginResponse>([](auto ok, auto error) { Authentication::Login(ok, error); });
        EXPECT_TRUE(reply);
        // After a failed sign-in the test goes on with an empty response and its later checks
        // fail, instead of reading a missing value.
        return reply.value_or(LoginResponse());
    }

    // Title and content are joined by a bar, so one comparison covers both. A box that was not
    // made yet and a closed one both give an empty string.
    std::string ShownBox() {
        const auto* box = MessageBox_Standard::instance();
        if (!box || box->viewState() == ViewState::Closed) return {};
        return box->title() + "|" + box->content();
    }

    /// The host's settings, written before it starts: it reads them once, at its start. The tests call far faster
    /// than a player, so the address limit is raised out of their way.
    static const support::TemporaryFolder& Configured(const support::TemporaryFolder& folder) {
        // Hands back the folder it was given, so that the write can sit inside the initializer of
        // the host and happen before the process starts.
        engine::storage::WriteFile(folder.path() / "settings.json",
                                   fmt::format(R"({{"AdminAPIToken": "{}", "RequestsPerSecondPerAddress": 1000,)"
                                               R"( "RequestBurstPerAddress": 1000}})",
                                               kAdminToken));
        return folder;
    }

    // The order of these members is needed. The host's initializer uses hostData, and destruction
    // runs backwards: first the client's world, then the host, then the folders they worked in.
    support::TemporaryFolder hostData, deviceA, deviceB;
    support::Process host{{support::ProgramPath("kestrelfall-host").string(), "--data-dir",
                           Configured(hostData).path().string(), "--directory", "127.0.0.1:0", "--backend",
                           "127.0.0.1:0", "--storage", "127.0.0.1:0"}};
    std::string backendUrl, storageUrl;
    std::filesystem::path outbox;
    // Optional because it cannot be built with the other members, before the host's address is
    // known.
    std::optional<support::TestWorld> world;
};

TEST_F(BackendSdkTest, TwoPlayersBefriendAndHearOfIt) {
    // B signs in first just to have an account. Its response is kept, and its session is resumed
    // further down without another sign-in.
    StartOn(deviceB);
    const LoginResponse b = SignIn();
    auto& manager = StartOn(deviceA);
    const LoginResponse a = SignIn();
    ASSERT_NE(a.AccountId, b.AccountId);
    EXPECT_EQ(PlayerProfile::DisplayAccountId().size(), 11u);

    const auto found =
        Await<PlayerAccountResponse>([&](auto ok, auto error) { Friend::FindPlayer(b.AccountId, ok, error); });
    ASSERT_TRUE(found);
    EXPECT_EQ(found->AccountId, b.AccountId);
    VorqError refusal;
    EXPECT_FALSE(
        Await<PlayerAccountResponse>([](auto ok, auto error) { Friend::FindPlayer(1999999999, ok, error); }, &refusal));
    // An unknown player is an ordinary answer for the caller to handle, so it brings up no box.
    EXPECT_EQ(refusal.httpCode, 400);
    EXPECT_EQ(ShownBox(), "");

    bool isSent = true;
    // This call reports failures alone, so its success is read from the log's status line.
    Friend::SendFriendRequest(b.AccountId, [&](const VorqError&) { isSent = false; });
    StepUntil([&] {
        return std::ranges::any_of(world->log.lines(), [](const std::string& line) {
            return line.find("[VorqWebRequest.SendFriendRequest] Status Code: 200") != std::string::npos;
        });
    });
    // Then the operator mails B.
    support::Process mail({support::ProgramPath("kestrelfall-host").string(), "mail", "--data-dir",
                           hostData.path().string(), "--to", std::to_string(b.AccountId), "--title", "Hello"});
    // The mailer has finished before B starts to listen, and the friend request was answered
    // before that. This fixes the order in which the two notifications are expected.
    ASSERT_EQ(mail.Wait(), 0) << mail.output();

    // B's side: the request and the mail arrive by the poll, in the order they happened, then a grant of B's own.
    std::vector<int> requests;
    std::vector<std::string> heard;
    // The running client now acts as B. Both handlers are added before the world steps again, so
    // that B's first poll finds them in place.
    manager.CreateSession(b);
    Friend::OnFriendRequestNotfication().Add([&](int id, const std::string&) { requests.push_back(id); });
    const engine::Subscription listening =
        VorqServerNotification::NotificationReceivedEvent().Add([&](const PingResponse& reply) {
            for (const PingNotification& notification : reply.Notifications) heard.push_back(notification.Type);
        });
    StepUntil([&] { return heard.size() >= 2; });
    // Grants go to the account of the current session, which is B's here.
    EXPECT_TRUE(Await<VorqResponse>(
        [](auto ok, auto error) { Admin::AddResource("Zelts", PlayerResourceType::Currency, 7, ok, error); }));
    // Asks for the next poll at once instead of waiting out the polling interval.
    VorqServerNotification::ScheduleInstantPingOnNextUpdate();
    StepUntil([&] { return heard.size() >= 3; });
    // The friendship changes below may bring further notifications, which do not belong in the
    // list compared here.
    VorqServerNotification::NotificationReceivedEvent().Remove(listening);
    EXPECT_EQ(heard, (std::vector<std::string>{"FriendRequest", "NewMail", "ResourceUpdate"}));
    EXPECT_TRUE(isSent);
    EXPECT_EQ(requests, std::vector{a.AccountId});
    const auto pending =
        Await<FriendRequestResponse>([](auto ok, auto error) { Friend::GetFriendRequestList(ok, error); });
    ASSERT_EQ(pending->RequestList.size(), 1u);
    // Not awaited: the call has no success callback, so the friend list is read again until the
    // change shows.
    Friend::AcceptFriendRequest(a.AccountId);
    const auto friendCount = [&] {
        const auto friends = Await<FriendListResponse>([](auto ok, auto error) { Friend::GetFriendList(ok, error); });
        // The -1 keeps a failed read from passing for an empty list when the test waits for 0.
        return friends ? int(friends->FriendList.size()) : -1;
    };
    StepUntil([&] { return friendCount() == 1; });

    // B ends the friendship; A asks again, and B says no.
    bool isFailed = false;
    const VorqErrorCallback failed = [&](const VorqError&) { isFailed = true; };
    Friend::DeleteFriend(a.AccountId, failed);
    StepUntil([&] { return friendCount() == 0; });
    // The client is A for just this one call. B's session is back before the world steps, so the
    // request has to take its ticket at the moment it is made; otherwise B would be asking itself.
    manager.CreateSession(a);
    Friend::SendFriendRequest(b.AccountId, failed);
    manager.CreateSession(b);
    StepUntil([&] {
        const auto asked =
            Await<FriendRequestResponse>([](auto ok, auto error) { Friend::GetFriendRequestList(ok, error); });
        return asked && asked->RequestList.size() == 1;
    });
    Friend::RejectFriendRequest(a.AccountId, failed);
    StepUntil([&] {
        const auto asked =
            Await<FriendRequestResponse>([](auto ok, auto error) { Friend::GetFriendRequestList(ok, error); });
        return asked && asked->RequestList.empty();
    });
    // The request is gone from the list, and this shows that it was turned down, not accepted.
    EXPECT_EQ(friendCount(), 0);
    EXPECT_FALSE(isFailed);
    world->log.TakeErrors();
}

TEST_F(BackendSdkTest, ProfileResourcesGrantsAndMailGoThroughAndAreRefusedWhenWrong) {
    auto& manager = StartOn(deviceA);
    const LoginResponse a = SignIn();
    // Signing in starts both loads, and they finish later, each in its own time.
    StepUntil([&] { return manager.playerResources().has_value() && Config::configData().has_value(); });

    EXPECT_TRUE(Await<VorqResponse>([](auto ok, auto error) { PlayerProfile::UpdateDisplayName("Rook", ok, error); }));
    // The name must also reach the local copy that the menus read, not just the host.
    StepUntil([] { return PlayerProfile::DisplayName() == "Rook"; });
    VorqError refusal;
    EXPECT_FALSE(Await<VorqResponse>(
        [](auto ok, auto error) { PlayerProfile::UpdateDisplayName(std::string(500, 'x'), ok, error); }, &refusal));
    // A name of 500 characters is refused for being a bad name. It is far below the body limit,
    // which another test meets with 70,000 characters and a 413.
    EXPECT_EQ(refusal.httpCode, 400);

    EXPECT_TRUE(Await<LoginResponse>(
        [](auto ok, auto error) { PlayerProfile::EquipCharacterGear("Tovo", 2, "Gear_SunDial", ok, error); }));
    // Reads the profile afresh, so that the gear is seen as the host stored it. Slot 2 of Tovo
    // becomes the key ending in Tovo_2.
    const auto info = Await<LoginResponse>([](auto ok, auto error) { PlayerProfile::GetInfo(ok, error); });
    ASSERT_TRUE(info && info->Data);
    EXPECT_EQ(info->Data->Public.ValueOr("CharacterGearEquipment_Tovo_2"), "Gear_SunDial");
    const auto profile = Await<PlayerProfileResponse>(
        [&](auto ok, auto error) { PlayerProfile::GetPlayerProfile(a.AccountId, ok, error); });
    ASSERT_TRUE(profile);
    EXPECT_EQ(profile->player.DisplayName, "Rook");

    // A grant arrives as a resource notification, at once when asked for.
    const int before = manager.GetPlayerResourceQuantity("Zelts");
    EXPECT_TRUE(Await<VorqResponse>(
        [](auto ok, auto error) { Admin::AddResource("Zelts", PlayerResourceType::Currency, 250, ok, error); }));
    VorqServerNotification::ScheduleInstantPingOnNextUpdate();
    // The grant's own reply does not have to carry the balance; the quantity is awaited because
    // the notification brings it.
    StepUntil([&] { return manager.GetPlayerResourceQuantity("Zelts") == before + 250; });
    const auto zelts = Await<GetResourceResponse>(
        [](auto ok, auto error) { PlayerResources::GetResourceByType(PlayerResourceType::Currency, ok, error); });
    ASSERT_TRUE(zelts);

    // The operator's mail, with a reward that is claimed.
    support::Process mail({support::ProgramPath("kestrelfall-host").string(), "mail", "--data-dir",
                           hostData.path().string(), "--to", std::to_string(a.AccountId), "--title", "Welcome",
                           "--message", "Hello", "--reward",
                           R"({"ResourceId":"GoldZelts","Type":"Currency","Adjustment":30})"});
    ASSERT_EQ(mail.Wait(), 0) << mail.output();
    // The mail is fetched only after a poll has announced it, the way a player would come to open
    // it.
    StepUntil([] { return MailBox::CheckNewMailNotice(); });
    const auto mails = Await<MailBoxResponse>([](auto ok, auto error) { MailBox::GetMails(ok, error); });
    ASSERT_TRUE(mails && mails->Mails.size() == 1);
    const Mail welcome = mails->Mails[0];
    // The status is the one from when the list was fetched; Read below does not alter this copy.
    EXPECT_EQ(welcome.MailStatus(), MailStatusType::Unread);
    ASSERT_TRUE(welcome.GetRewards());
    EXPECT_EQ(welcome.GetRewards()->size(), 1u);
    EXPECT_TRUE(Await<VorqResponse>([&](auto ok, auto error) { MailBox::Read(welcome.MailboxId, ok, error); }));
    EXPECT_TRUE(Await<VorqResponse>([&](auto ok, auto error) { MailBox::Claim(welcome.MailboxId, ok, error); }));
    // The same claim again must be refused, or one mail would pay out its reward repeatedly.
    EXPECT_FALSE(Await<VorqResponse>([&](auto ok, auto error) { MailBox::Claim(welcome.MailboxId, ok, error); }));
    VorqServerNotification::ScheduleInstantPingOnNextUpdate();
    // A lower bound, because the check does not rest on how much the account held before.
    StepUntil([&] { return manager.GetPlayerResourceQuantity("GoldZelts") >= 30; });
    EXPECT_TRUE(Await<VorqResponse>([&](auto ok, auto error) { MailBox::Delete(welcome.MailboxId, ok, error); }));
    // A deleted mail can no longer be read.
    EXPECT_FALSE(Await<VorqResponse>([&](auto ok, auto error) { MailBox::Read(welcome.MailboxId, ok, error); }));

    // Refusals: a grant with the wrong token, a mail of nobody's.
    world->Restart([&] {
        auto options = On(deviceA);
        // The options already hold the right token. The refusal below relies on the later entry
        // for the same setting winning.
        options.settings.push_back("VorqConfig.AdminAPIToken=wrong");
        return options;
    }());
    world->Add<VorqManager>();
    world->Step();
    // The same device signs in to the same account, so the token is what differs from the grants
    // that went through.
    SignIn();
    EXPECT_FALSE(Await<VorqResponse>(
        [](auto ok, auto error) { Admin::AddResource("Zelts", PlayerResourceType::Currency, 1, ok, error); },
        &refusal));
    EXPECT_GE(refusal.httpCode, 400);
    world->log.TakeErrors();
}

TEST_F(BackendSdkTest, AnEmailCodeEarnsALoginTokenThatSignsInAfterARestart) {
    StartOn(deviceA);
    SignIn();
    // A sign-in by device alone makes a guest; the token sign-in further down has to end that
    // state.
    EXPECT_TRUE(Authentication::IsGuestLogin());
    EXPECT_TRUE(
        Await<VorqResponse>([](auto ok, auto error) { PlayerProfile::LinkEmail("rook@example.org", ok, error); }));
    std::string code;
    // The mail may be written after the call was answered, so the folder is searched again on each
    // step until a code turns up.
    StepUntil([&] {
        for (const auto& file : std::filesystem::directory_iterator(outbox)) {
            std::smatch found;
            const std::string text = engine::storage::ReadFile(file.path());
            // The word boundaries demand exactly six digits, so a longer number in the mail is not
            // taken for the code.
            if (std::regex_search(text, found, std::regex(R"(\b(\d{6})\b)"))) code = found[1];
        }
        return !code.empty();
    });
    VorqError refusal;
    // The wrong code goes first: it must be refused without using up the right one.
    EXPECT_FALSE(Await<LoginResponse>(
        [](auto ok, auto error) { PlayerProfile::VerifyEmail("rook@example.org", "000000", ok, error); }, &refusal));
    const auto verified = Await<LoginResponse>(
        [&](auto ok, auto error) { PlayerProfile::VerifyEmail("rook@example.org", code, ok, error); });
    ASSERT_TRUE(verified && !verified->Token.empty());
    // Signing out first makes sure that the next sign-in rests on the token and not on the open
    // session.
    Authentication::Logout();
    EXPECT_TRUE(
        Await<LoginResponse>([&](auto ok, auto error) { Authentication::LoginWithToken(verified->Token, ok, error); }));
    EXPECT_FALSE(Authentication::IsGuestLogin());

    StartOn(deviceA);  // A restart signs in by the stored token.
    const LoginResponse again = SignIn();
    // The address proves that this is the linked account and not a new guest from the same device.
    EXPECT_EQ(again.Email, "rook@example.org");
    EXPECT_FALSE(Await<LoginResponse>([](auto ok, auto error) { Authentication::LoginWithToken("forged", ok, error); },
                                      &refusal));
    // A forged token is a bad request, 400, and not the 401 of an ended session; it also brings up
    // no box.
    EXPECT_EQ(refusal.httpCode, 400);
    EXPECT_EQ(ShownBox(), "");

    // Neither log names a secret.
    const std::string deviceId = engine::device::uniqueId();
    EXPECT_THAT(host.output(), Not(HasSubstr(deviceId)));
    for (const std::string& line : world->log.lines()) {
        EXPECT_THAT(line, Not(HasSubstr(deviceId)));
        EXPECT_THAT(line, Not(HasSubstr(verified->Token)));
        EXPECT_THAT(line, Not(HasSubstr(again.SessionTicket)));
        // Searched with a space before it, since six digits alone could also turn up inside a
        // longer number.
        EXPECT_THAT(line, Not(HasSubstr(" " + code)));
    }
    const std::string hostLog = host.output();
    EXPECT_THAT(hostLog, Not(HasSubstr(verified->Token)));
    EXPECT_THAT(hostLog, Not(HasSubstr(again.SessionTicket)));
    EXPECT_THAT(hostLog, Not(HasSubstr(code)));
    world->log.TakeErrors();
}

TEST_F(BackendSdkTest, PollingStopsAndStartsFromIdZeroAndALostHostShowsItsBoxFirst) {
    auto& manager = StartOn(deviceA);
    SignIn();
    StepUntil([&] { return manager.playerResources().has_value(); });
    // StartNotification sends a poll right away, so its request is in the log although the world
    // does not step in between.
    VorqServerNotification::StopNotification();
    VorqServerNotification::StartNotification();
    std::string lastPoll;
    for (const std::string& line : world->log.lines()) {
        // Later lines overwrite earlier ones, which leaves the poll made after the restart. The
        // polls before it may have carried a higher id.
        if (line.find("[VorqWebRequest.Ping] Request Json:") != std::string::npos) lastPoll = line;
    }
    EXPECT_THAT(lastPoll, HasSubstr(R"(Request Json: {"NotificationId":0,)"));

    // Waiting for the process to end makes sure that its port no longer answers when the call goes
    // out.
    host.Signal(SIGKILL);
    ASSERT_TRUE(host.Wait());
    std::string boxSeen;
    // The box is read inside the handler: this proves that it was already open when the caller
    // heard of the failure.
    Friend::GetFriendList({}, [&](const VorqError&) { boxSeen = ShownBox(); });
    StepUntil([&] { return !boxSeen.empty(); });
    EXPECT_THAT(boxSeen, testing::StartsWith("Network Error|"));
    EXPECT_THAT(boxSeen, HasSubstr("The game server cannot be reached."));
    EXPECT_THAT(boxSeen, Not(HasSubstr("Error Code"))) << "no code came back";
    world->log.TakeErrors();
}

TEST_F(BackendSdkTest, AHostThatIsGoneShowsOneBoxIsPolledLessOftenAndIsUsedAgainWhenBack) {
    auto& manager = StartOn(deviceA);
    SignIn();
    StepUntil([&] { return manager.playerResources().has_value(); });
    // Counts polls that got no HTTP answer at all, logged as status 0; a refusal by a live host
    // has a status of its own.
    const auto failedPolls = [&] {
        return std::ranges::count_if(world->log.lines(), [](const std::string& line) {
            return line.find("[VorqWebRequest.Ping] HTTP Error 0") != std::string::npos;
        });
    };

    host.Signal(SIGKILL);
    ASSERT_TRUE(host.Wait());
    // No call is made here: the failing poll alone has to bring up the box.
    StepUntil([&] { return !ShownBox().empty(); });
    constexpr std::string_view kUnreachable =
        "Network Error|The game server cannot be reached. The game goes on without it, and reconnects when it is "
        "back.";
    EXPECT_EQ(ShownBox(), kUnreachable) << "in words, not in the transport's";
    // Closed by hand, so that a box seen later must have been opened again.
    MessageBox_Standard::instance()->CloseImmediately();
    // The player opens the friends: that call tells them too.
    std::string boxOfTheCall = "none";
    Friend::GetFriendList({}, [&](const VorqError&) { boxOfTheCall = ShownBox(); });
    StepUntil([&] { return boxOfTheCall != "none"; });
    EXPECT_EQ(boxOfTheCall, kUnreachable);
    MessageBox_Standard::instance()->CloseImmediately();
    // A while without the host: the box stays closed, and the polls come further and further apart.
    const float lostAt = engine::Clock::time();
    bool isBoxBack = false;
    StepUntil([&] {
        // Once set it stays set, so a box that appears for a single step is still noticed.
        isBoxBack = isBoxBack || !ShownBox().empty();
        return failedPolls() >= 5;
    });
    EXPECT_FALSE(isBoxBack) << "one outage, one box";
    // Five failures have four gaps, 4 + 8 + 16 + 16 = 44 s. The bound is a little lower because
    // lostAt was read some time after the first failure.
    EXPECT_GE(engine::Clock::time() - lostAt, 40.0f) << "after waits of 4, 8, 16 and 16 s; 2 s each would be 8 s";

    // The host comes back where it was, with its data, and the session goes on.
    const std::string port =
        backendUrl.substr(backendUrl.rfind(':') + 1, backendUrl.size() - backendUrl.rfind(':') - 2);
    // The backend needs its old port because the client keeps its address, and the old data
    // because the client keeps its ticket. The storage may move, as nothing here asks for it.
    support::Process again{{support::ProgramPath("kestrelfall-host").string(), "--data-dir", hostData.path().string(),
                            "--directory", "127.0.0.1:0", "--backend", "127.0.0.1:" + port, "--storage",
                            "127.0.0.1:0"}};
    ASSERT_TRUE(again.WaitForLine("Backend at " + backendUrl));
    // The client finds out by its own polling, and the log line is the sign that it has.
    StepUntil([&] {
        return std::ranges::any_of(world->log.lines(), [](const std::string& line) {
            return line.find("The backend answers again") != std::string::npos;
        });
    });
    // There was no new sign-in, so the ticket from before the outage has to be good with the new
    // process.
    const auto friends = Await<FriendListResponse>([](auto ok, auto error) { Friend::GetFriendList(ok, error); });
    EXPECT_TRUE(friends) << "the menus' calls go through again";
    EXPECT_EQ(ShownBox(), "");
    world->log.TakeErrors();
}

TEST_F(BackendSdkTest, EachKindOfRefusalShowsItsBoxBeforeTheCallersHandler) {
    engine::Options withWrongToken = On(deviceA);
    // The wrong token matters to the grant row alone; the other rows do not use it.
    withWrongToken.settings.push_back("VorqConfig.AdminAPIToken=wrong");
    world->Restart(withWrongToken);
    world->Add<VorqManager>();
    world->Step();
    SignIn();
    using Call = std::function<void(VorqErrorCallback)>;
    // An empty box text means that no box may open, and a text ending in a bar means that only the
    // title is compared. The rows run in order in one client, and the last one closes the session.
    const struct {
        const char* name;
        Call call;
        int status;
        std::string box;
    } refusals[] = {
        {"a refusal of the game's", [](auto error) { Friend::FindPlayer(1999999999, {}, error); }, 400, ""},
        {"a grant without the token",
         [](auto error) { Admin::AddResource("Zelts", PlayerResourceType::Currency, 1, {}, error); }, 403,
         "Network Error|Granting resources is not allowed on this server.\nError Code: 40300"},
        {"a body over the limit",
         [](auto error) { PlayerProfile::UpdateDisplayName(std::string(70'000, 'a'), {}, error); }, 413,
         "Network Error|"},
        {"a call without a session",
         [](auto error) {
             // This leaves the client signed out, so rows that need a session have to stand before
             // this one.
             VorqManager::registered()->CloseSession();
             Friend::GetFriendList({}, error);
         },
         401, "Network Error|Sign in again: the session has ended.\nError Code: 40100"},
    };
    for (const auto& [name, call, status, box] : refusals) {
        SCOPED_TRACE(name);
        std::optional<std::string> boxSeen;
        int statusSeen = 0;
        // Read at the moment of the callback, since the box has to be open before the caller's
        // handler runs.
        call([&](const VorqError& error) { boxSeen = ShownBox(), statusSeen = int(error.httpCode); });
        StepUntil([&] { return boxSeen.has_value(); });
        EXPECT_EQ(statusSeen, status);
        if (box.ends_with('|')) {
            EXPECT_THAT(*boxSeen, testing::StartsWith(box));
        } else {
            EXPECT_EQ(*boxSeen, box);
        }
        // Otherwise the next row would find this box still open and take it for its own.
        if (auto* shown = MessageBox_Standard::instance()) shown->CloseImmediately();
    }
    world->log.TakeErrors();
}

/// The code that the host last mailed to that address.
std::string MailedCode(const std::filesystem::path& outbox, const std::string& address) {
    std::string code;
    for (const auto& file : std::filesystem::directory_iterator(outbox)) {
        const std::string text = engine::storage::ReadFile(file.path());
        std::smatch found;
        // The outbox may hold mails to several addresses, so both the address and a six-digit code
        // must be found in the same mail. Without such a mail the result is an empty string.
        if (text.find(address) != std::string::npos && std::regex_search(text, found, std::regex(R"(\b(\d{6})\b)"))) {
            code = found[1];
        }
    }
    return code;
}

TEST_F(BackendSdkTest, EveryCallGoesThroughAndIsRefusedWhenItMakesNoSense) {
    using Call = std::function<void(VorqResponseCallback<VorqResponse>, VorqErrorCallback)>;
    StartOn(deviceB);
    // This second account gives the profile row below another player to look up.
    const LoginResponse b = SignIn();
    StartOn(deviceA);
    const LoginResponse a = SignIn();
    // The calls answer with different reply types, but the table has one callback type. This wraps
    // the common callback in one that takes whatever reply comes and passes on its base part.
    const auto asResponse = [](auto ok) {
        return [ok](const auto& reply) { ok(static_cast<const VorqResponse&>(reply)); };
    };
    // A null entry skips that half of the row. The rows run in order in the same client, and some
    // sign in, so later rows act as the account that was signed in last.
    const struct {
        const char* name;
        Call succeeds;
        Call isRefused;
    } calls[] = {
        {"RequestEmailOTP", [](auto ok, auto error) { Authentication::RequestEmailOTP("kite@example.org", ok, error); },
         [](auto ok, auto error) { Authentication::RequestEmailOTP("no address", ok, error); }},
        {"RegisterAccount",
         [&](auto ok, auto error) {
             Authentication::RegisterAccount("Kite", "kite", "kite2@example.org", "long enough secret", asResponse(ok),
                                             error);
         },
         [&](auto ok, auto error) {
             Authentication::RegisterAccount("Kite", "kite", "no address", "long enough secret", asResponse(ok), error);
         }},
        {"LoginWithEmailAddress",
         [&](auto ok, auto error) {
             // Depends on the RegisterAccount row above, which made the account with this address
             // and password.
             Authentication::LoginWithEmailAddress("kite2@example.org", "long enough secret", asResponse(ok), error);
         },
         [&](auto ok, auto error) {
             Authentication::LoginWithEmailAddress("kite2@example.org", "wrong secret", asResponse(ok), error);
         }},
        {"LoginWithIOS", [&](auto ok, auto error) { Authentication::LoginWithIOS(asResponse(ok), error); }, nullptr},
        {"GetPlayerProfile",
         [&](auto ok, auto error) { PlayerProfile::GetPlayerProfile(b.AccountId, asResponse(ok), error); },
         [&](auto ok, auto error) { PlayerProfile::GetPlayerProfile(1999999999, asResponse(ok), error); }},
        {"UpdateSelectedCharacter",
         [&](auto ok, auto error) { PlayerProfile::UpdateSelectedCharacter("Tovo", asResponse(ok), error); }, nullptr},
        {"EquipCharacterSkin",
         [&](auto ok, auto error) {
             PlayerProfile::EquipCharacterSkin("Serel", "Skin_Serel_Default", asResponse(ok), error);
         },
         nullptr},
        {"EquipCharacterPose",
         [&](auto ok, auto error) {
             PlayerProfile::EquipCharacterPose("Serel", EntityPoseType::Victory, "Pose_Serel_Victory", asResponse(ok),
                                               error);
         },
         nullptr},
        {"UnequipCharacterGear",
         [&](auto ok, auto error) { PlayerProfile::UnequipCharacterGear("Serel", 0, asResponse(ok), error); }, nullptr},
        // A refused edit stays in the local copy until the profile is read again.
        {"UpdateAvatar", [&](auto ok, auto error) { PlayerProfile::UpdateAvatar("Avatar_2", asResponse(ok), error); },
         [&](auto ok, auto error) { PlayerProfile::UpdateAvatar(std::string(70'000, 'a'), asResponse(ok), error); }},
        // Only what the account owns: Serel is a level's reward.
        {"UpdateSelectedCharacter", nullptr,
         [&](auto ok, auto error) { PlayerProfile::UpdateSelectedCharacter("Serel", asResponse(ok), error); }},
        {"GetInfo", [&](auto ok, auto error) { PlayerProfile::GetInfo(asResponse(ok), error); }, nullptr},
        {"UpdateDisplayName", [](auto ok, auto error) { PlayerProfile::UpdateDisplayName("Kite", ok, error); },
         [](auto ok, auto error) { PlayerProfile::UpdateDisplayName("", ok, error); }},
        {"GetConfig", [](auto ok, auto error) { Config::GetConfig([ok](const ConfigResponse&) { ok({}); }, error); },
         nullptr},
        {"AddResource",
         [](auto ok, auto error) { Admin::AddResource("Zelts", PlayerResourceType::Currency, 5, ok, error); },
         [](auto ok, auto error) {
             // Takes away far more than the account holds, which the host must refuse.
             Admin::AddResource("Zelts", PlayerResourceType::Currency, -1'000'000'000, ok, error);
         }},
        {"LinkEmail", nullptr, [](auto ok, auto error) { PlayerProfile::LinkEmail("no address", ok, error); }},
        {"SendFriendRequest", nullptr, [&](auto, auto error) { Friend::SendFriendRequest(1999999999, error); }},
        {"AcceptFriendRequest", nullptr, [&](auto, auto error) { Friend::AcceptFriendRequest(1999999999, error); }},
        {"RejectFriendRequest", nullptr, [&](auto, auto error) { Friend::RejectFriendRequest(1999999999, error); }},
        {"DeleteFriend", nullptr, [&](auto, auto error) { Friend::DeleteFriend(1999999999, error); }},
        {"MailBox.Delete", nullptr, [](auto ok, auto error) { MailBox::Delete(999999, ok, error); }},
    };
    for (const auto& [name, succeeds, isRefused] : calls) {
        SCOPED_TRACE(name);
        if (succeeds) EXPECT_TRUE(Await<VorqResponse>(succeeds));
        if (isRefused) {
            // Made anew for each row, so a code from an earlier refusal cannot pass for this one.
            VorqError refusal;
            bool isAnswered = false;
            // An unexpected success also ends the wait. The refusal then stays as constructed, and
            // the check of its code reports the row.
            isRefused([&](const VorqResponse&) { isAnswered = true; },
                      [&](const VorqError& error) { refusal = error, isAnswered = true; });
            StepUntil([&] { return isAnswered; });
            EXPECT_GE(refusal.httpCode, 400);
            // The upper bound tells a refusal from a failure inside the host, which would be a
            // 5xx.
            EXPECT_LT(refusal.httpCode, 500);
        }
        // Some refusals open a box, which is cleared away before the next row.
        if (auto* box = MessageBox_Standard::instance()) box->CloseImmediately();
    }

    // The e-mail code earns a login token; the sign-out with it tells the backend, which then refuses the ticket.
    const std::string code = MailedCode(outbox, "kite@example.org");
    ASSERT_FALSE(code.empty());
    VorqError refusal;
    EXPECT_FALSE(Await<TokenRespone>(
        [](auto ok, auto error) { Authentication::RequestToken("kite@example.org", "999999", ok, error); }, &refusal));
    const auto token = Await<TokenRespone>(
        [&](auto ok, auto error) { Authentication::RequestToken("kite@example.org", code, ok, error); });
    ASSERT_TRUE(token && !token->Token.empty());
    ASSERT_TRUE(
        Await<LoginResponse>([&](auto ok, auto error) { Authentication::LoginWithToken(token->Token, ok, error); }));
    // Read before the sign-out, after which the client no longer has it.
    const std::string ticket = VorqManager::sessionTicket();
    Authentication::Logout();
    LoginResponse stale;
    // Only the ticket is filled in: it is enough to put the client back into the old session
    // without signing in.
    stale.SessionTicket = ticket;
    VorqManager::registered()->CreateSession(stale);
    // The sign-out is not awaited, so a call may overtake it.
    StepUntil([&] {
        return !Await<LoginResponse>([](auto ok, auto error) { PlayerProfile::GetInfo(ok, error); }, &refusal);
    });
    EXPECT_EQ(refusal.httpCode, 401);

    // Without a session, every call that needs one is refused for want of a ticket.
    StartOn(deviceA);
    const Call withoutSession[] = {
        [&](auto ok, auto error) { Friend::GetFriendList(asResponse(ok), error); },
        [&](auto ok, auto error) { Friend::GetFriendRequestList(asResponse(ok), error); },
        [&](auto ok, auto error) { MailBox::GetMails(asResponse(ok), error); },
        [](auto ok, auto error) { Config::GetConfig([ok](const ConfigResponse&) { ok({}); }, error); },
        [&](auto ok, auto error) { Friend::FindPlayer(1000000001, asResponse(ok), error); },
        [](auto ok, auto error) { MailBox::Read(1, ok, error); },
        [](auto ok, auto error) { MailBox::Claim(1, ok, error); },
        [&](auto ok, auto error) {
            PlayerResources::GetResourceByType(PlayerResourceType::Gear, asResponse(ok), error);
        },
        [](auto ok, auto error) { Admin::AddResource("Zelts", PlayerResourceType::Currency, 1, ok, error); },
        [](auto ok, auto error) { PlayerProfile::UpdateDisplayName("Nobody", ok, error); },
    };
    for (const Call& call : withoutSession) {
        // The arguments do not matter here, even ids that do not exist: the missing ticket has to
        // be noticed before they are looked at, or the code would not be 401.
        EXPECT_FALSE(Await<VorqResponse>(call, &refusal));
        EXPECT_EQ(refusal.httpCode, 401);
    }

    // Covers the password, the login token, the mailed code, the session ticket and the device id,
    // in the host's output as well as in the client's log.
    for (const std::string& secret :
         {std::string("long enough secret"), token->Token, code, ticket, engine::device::uniqueId()}) {
        EXPECT_THAT(host.output(), Not(HasSubstr(secret)));
        for (const std::string& line : world->log.lines()) EXPECT_THAT(line, Not(HasSubstr(secret)));
    }
    world->log.TakeErrors();
}

/// The content that the configuration rebuilds, written out so that two versions compare whole.
engine::Json ConfigurableContent() {
    // Reads the content that is loaded at the moment of the call and writes it to JSON, so the
    // result does not follow later changes. The test calls it before and after the served
    // configuration is applied.
    engine::Json content = engine::Json::Object();
    content.Set("curve", engine::WriteJson(engine::Reflect(PlayerProgressionResources::levelCurve())));
    // The configuration pairs every step of the curve with an entry, the step past the last level too, whose entry
    // holds nothing; the shipped table stops at the last level.
    ExpRewardTable rewards = *RewardResources::expRewardTable();
    while (!rewards.expRewards.empty() && rewards.expRewards.back()->rewards.empty()) rewards.expRewards.pop_back();
    content.Set("rewards", engine::WriteJson(engine::Reflect(rewards)));
    content.Set("materials", engine::WriteJson(engine::Reflect(*ShopResources::ShopProductCatalog_Materials())));
    content.Set("characters", engine::WriteJson(engine::Reflect(*ShopResources::ShopProductCatalog_Characters())));
    // A store product's title comes from the store, so the served configuration names none.
    const engine::Json currencies = engine::WriteJson(engine::Reflect(*ShopResources::ShopProductCatalog_Currencies()));
    engine::Json products = engine::Json::Array();
    // Each product is a copy, so clearing its title does not touch the list being read. Both
    // versions pass through here, which makes them agree on store products; the titles of the
    // others are still compared.
    for (engine::Json product : currencies["products"].items()) {
        if (product["isInAppPurchase"].AsBool()) product.Set("customTitle", "");
        products.Append(std::move(product));
    }
    // Sets the edited list in a copy, keeping the other members of the catalog as they were
    // written.
    content.Set("currencies", engine::Json(currencies).Set("products", std::move(products)));
    for (const auto* entry : PlayerResourcesGameDataLinker::GetEntriesOfResourceType(PlayerResourceType::Gear)) {
        const auto* gear = InventoryResources::LoadItemDefinition<GearDefinition>(entry->associatedId);
        // The item's id is the key, so a failure names the piece of gear whose table differs.
        content.Set(entry->associatedId, engine::WriteJson(engine::Reflect(gear->upgradeInfoTable)));
    }
    return content;
}

/// The first line in which each part of the content differs, so that a failure stays readable.
void ExpectSameContent(const engine::Json& rebuilt, const engine::Json& shipped) {
    for (const auto& [part, value] : shipped.members()) {
        // Indented output spreads the values over lines, so that a difference comes down to one
        // short line.
        const std::string rebuiltText = rebuilt[part].Dump(2), shippedText = value.Dump(2);
        const auto a = engine::text::Split(rebuiltText, '\n'), b = engine::text::Split(shippedText, '\n');
        // Runs to the end of the longer text. With 3 lines against 5, the fourth is compared with
        // "(end)" and reported as the difference.
        for (std::size_t line = 0; line < std::max(a.size(), b.size()); ++line) {
            const std::string_view left = line < a.size() ? a[line] : "(end)",
                                   right = line < b.size() ? b[line] : "(end)";
            if (left == right) continue;
            ADD_FAILURE() << part << ", line " << line + 1 << ": served " << left << ", shipped " << right;
            // One line for each part is enough, since a shift would make the lines after it differ
            // too. The outer loop goes on, so the other parts are still checked.
            break;
        }
    }
}

TEST_F(BackendSdkTest, TheServedConfigurationGivesBackTheShippedContent) {
    StartOn(deviceA);
    // Taken before anything from the host is applied, because InitializeResourcesData replaces the
    // content that this reads.
    const engine::Json shipped = ConfigurableContent();
    SignIn();
    StepUntil([] { return Config::configData().has_value(); });
    ResourcesDataPreloader::InitializeResourcesData(*Config::configData());
    ExpectSameContent(ConfigurableContent(), shipped);
}

TEST_F(BackendSdkTest, TheStoreInfoIsReadAndAMissingFileIsNoInfo) {
    auto& checker = world->Add<ApplicationUpdateChecker>();
    checker.Host = storageUrl;
    // The outer optional tells whether the answer has come, the inner one whether it held any
    // information. Without the outer one, a missing file would look like a call still under way.
    std::optional<std::optional<ApplicationStoreInfo>> result;
    checker.GetApplicationStoreInfo([&](std::optional<ApplicationStoreInfo> info) { result = info; });
    StepUntil([&] { return result.has_value(); });
    ASSERT_TRUE(*result);
    EXPECT_FALSE((*result)->version.empty());
    checker.Host = storageUrl + "/nowhere";
    // Without the reset, the first answer would end the second wait at once.
    result.reset();
    checker.GetApplicationStoreInfo([&](std::optional<ApplicationStoreInfo> info) { result = info; });
    StepUntil([&] { return result.has_value(); });
    EXPECT_FALSE(*result);
}

// Needs a host of its own: the fixture's listens on loopback, while this one listens on all
// interfaces, where it must offer https and name a certificate.
TEST(BackendTlsTest, OffLoopbackTheClientTrustsOnlyTheCertificateItIsGiven) {
    support::TemporaryFolder hostData;
    support::Process host({support::ProgramPath("kestrelfall-host").string(), "--data-dir", hostData.path().string(),
                           "--directory", "127.0.0.1:0", "--backend", "0.0.0.0:0", "--storage", "127.0.0.1:0"});
    std::smatch found;
    const std::string backendLine = host.WaitForLine("Backend at").value_or("");
    ASSERT_TRUE(std::regex_search(backendLine, found, std::regex(R"(Backend at https://[^:]+:(\d+)/)"))) << backendLine;
    const std::string url = "https://127.0.0.1:" + found[1].str() + "/";
    const std::string certificateLine = host.WaitForLine("Certificate for clients at").value_or("");
    // The path is what follows the first " at ", which is 4 characters long.
    const std::string certificate = certificateLine.substr(certificateLine.find(" at ") + 4);

    // The same host serves both passes, so the certificate setting is the one thing that differs
    // between them.
    for (const bool isTrusted : {false, true}) {
        SCOPED_TRACE(isTrusted);
        engine::Options options;
        options.settings = {"VorqConfig.DevelopmentUrl=" + url};
        if (isTrusted) options.settings.push_back("VorqConfig.TrustedCertificateFile=" + certificate);
        // A new world for each pass, so that the second client starts with its own options and
        // keeps nothing of the first.
        support::TestWorld world(options);
        world.Add<VorqManager>();
        world.Step();
        std::optional<bool> isSignedIn;
        Authentication::Login([&](const LoginResponse&) { isSignedIn = true; },
                              [&](const VorqError&) { isSignedIn = false; });
        ASSERT_TRUE(support::WaitFor([&] { return isSignedIn.has_value(); }, [&] { world.Step(); }));
        // Without the certificate the sign-in has to fail, and with it to succeed; either one
        // alone would not show that the check is made.
        EXPECT_EQ(*isSignedIn, isTrusted);
        world.log.TakeErrors();
    }
}

}  // namespace
}  // namespace kestrelfall
