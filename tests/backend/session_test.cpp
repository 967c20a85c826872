/*
 * Drives the client's session layer against a fake HTTP backend: the notification poll, the esport
 * lobby, the resource cache, sign-in and sign-out, the profile, recent players and mail. A typical
 * test scripts replies by path, starts a session and steps frames until a request count, a handled
 * id or a callback shows that the replies have come through. Requests travel on their own thread,
 * so the tests wait for a condition where they can and not for a fixed number of frames. A poll
 * acknowledges by sending the last id it has handled, which is why the scripted replies differ
 * between id 0 and later ids.
 */
#include <fmt/core.h>

#include <atomic>
#include <thread>

#include "backend/lobby/esport_lobby.h"
#include "backend/sdk/authentication.h"
#include "backend/sdk/friends.h"
#include "backend/sdk/mail_box.h"
#include "backend/sdk/player_profile.h"
#include "backend/sdk/vorq_server_notification.h"
#include "backend/sdk_fixture.h"
#include "backendschema/endpoints.h"
#include "engine/core/clock.h"
#include "engine/core/json.h"
#include "engine/storage/credentials.h"
#include "engine/storage/settings.h"

namespace kestrelfall {
namespace {

using support::FakeBackend;

// The id that a poll acknowledges: 0 asks for the queue from its start.
int PolledId(const FakeBackend::Received& poll) {
    return static_cast<int>(engine::Json::Parse(poll.body)["NotificationId"].AsInt());
}

class PollingTest : public support::SdkTest {
protected:
    /// Signs in without a reply of its own: the session alone starts the poll.
    void SignIn() {
        LoginResponse login;
        login.SessionTicket = "ticket";
        manager->CreateSession(login);
    }

    // Counts requests that the backend has received, not replies that the client has handled. A
    // test that needs the effect of a reply must wait for something more, such as the last
    // notification id.
    std::size_t polls() { return backend.ReceivedOn("Client/Ping").size(); }
};

TEST_F(PollingTest, AcknowledgesTheLastIdAndDispatchesByType) {
    std::vector<int> friendRequests;
    VorqServerNotification::OnFriendRequestNotifier().Add(
        [&](const FriendRequestNotification& request) { friendRequests.push_back(request.AccountId); });
    backend.Serve("Client/Ping", [](const FakeBackend::Received& poll) {
        // Only a poll from id 0 gets the batch. A client that failed to acknowledge would be sent
        // it again.
        if (PolledId(poll) != 0) return FakeBackend::Reply{200, R"({"Pong":true,"Notifications":[]})"};
        return FakeBackend::Reply{200, R"({"Pong":true,"Notifications":[
            {"NotificationId":5,"Type":"FriendRequest","Data":{"AccountId":1000000002,"DisplayName":"Ana"}},
            {"NotificationId":6,"Type":"EMatchmakingSuccess","Data":{}},
            {"NotificationId":7,"Type":"NoSuchType","Data":{}},
            {"NotificationId":8,"Type":"FriendRequest","Data":{"AccountId":1000000003}}]})"};
    });
    SignIn();
    // The second poll carries the id taken from the first reply, so once it has arrived the whole
    // batch has been handled and the checks below need no further wait.
    StepUntil([&] { return polls() == 2; });
    // The last id of the batch, 8, is acknowledged although 6 and 7 had no notifier: an
    // unsupported notification must not hold up the queue or be sent again for good.
    EXPECT_EQ(PolledId(backend.ReceivedOn("Client/Ping")[1]), 8);
    EXPECT_EQ(backend.ReceivedOn("Client/Ping")[0].Header("Authorization"), "Bearer ticket");
    EXPECT_EQ(friendRequests, (std::vector{1000000002, 1000000003}));
    // One type is a member of the enum without a notifier, the other is no member at all. Both end
    // in the same warning, and the friend request behind them still gets through.
    EXPECT_EQ(world.log.TakeWarnings(),
              (std::vector<std::string>{"[ServerNotification] Not supported type: "
                                        "EMatchmakingSuccess",
                                        "[ServerNotification] Not supported type: NoSuchType"}));
}

TEST_F(PollingTest, EachTypeReachesItsOwnNotifierAndNoOther) {
    std::vector<VorqNotificationType> heard;
    // The tuple is passed only for its list of types. The fold adds one listener for each entry,
    // so a type added to VorqNotificationPayloads is covered without a change here.
    [&]<class... Entries>(std::tuple<Entries...>) {
        (VorqServerNotification::On<Entries::type>().Add(
             [&](const typename Entries::PayloadType&) { heard.push_back(Entries::type); }),
         ...);
    }(VorqNotificationPayloads());
    PingResponse reply;
    std::vector<VorqNotificationType> handled;
    for (const auto& [name, type] : engine::kEnumMembers<VorqNotificationType>) {
        // Ids count up from 1 as the list grows, so none of them looks like a notification handed
        // out before.
        const int id = int(reply.Notifications.size()) + 1;
        reply.Notifications.push_back(
            {.NotificationId = id, .Type = std::string(name), .Data = engine::Json::Object()});
        // This type has no payload entry and so no listener; it is expected among the warnings
        // instead.
        if (type != VorqNotificationType::EMatchmakingSuccess) handled.push_back(type);
    }
    // The reply is handed over directly, so the test needs no session, no request and no waiting.
    VorqServerNotification::ReceivedNotification(reply);
    // Comparing whole lists also catches a wrong order, a notifier raised twice and a payload that
    // reached a second notifier.
    EXPECT_EQ(heard, handled);
    EXPECT_EQ(world.log.TakeWarnings(),
              std::vector<std::string>{"[ServerNotification] Not supported type: EMatchmakingSuccess"});
}

// A record that reads a member the host never writes, or reads it as another kind, would keep its default for good.
TEST(NotificationRecordsTest, EachPayloadRecordReadsWhatTheHostSendsForItsType) {
    EXPECT_THAT(VorqServerNotification::PayloadRecordMismatches(), testing::IsEmpty());
}

TEST_F(PollingTest, WaitsTwoSecondsOfGameTimeUnlessAskedForAnInstantPoll) {
    SignIn();
    StepUntil([&] { return polls() == 1; });
    world.Step(3);  // The reply is in, and the next poll waits.
    // 1.5 s falls short of the 2 s wait, so no second poll may have gone out yet.
    world.Run(1.5f);
    EXPECT_EQ(polls(), 1u);
    VorqServerNotification::ScheduleInstantPingOnNextUpdate();
    StepUntil([&] { return polls() == 2; });

    world.Step(3);
    // With the game clock stopped, running on for 5 s must bring no third poll: the wait counts
    // scaled time, not real time.
    engine::Clock::setTimeScale(0.0f);
    world.Run(5.0f);
    EXPECT_EQ(polls(), 2u);
    engine::Clock::setTimeScale(1.0f);
    // 2.5 s covers the whole 2 s wait, however little of it had passed before the clock was
    // stopped.
    world.Run(2.5f);
    StepUntil([&] { return polls() == 3; });
}

TEST_F(PollingTest, AStopAndAStartPollAgainFromIdZeroAndHandOutNothingTwice) {
    // The backend sends again what a poll of id 0 has not acknowledged.
    backend.Serve("Client/Ping", [](const FakeBackend::Received& poll) {
        // The poll that acknowledges 3 gets an empty object without a Notifications member, which
        // must read as no news. A poll with another id gets 2 and 3 once more.
        return FakeBackend::Reply{200, PolledId(poll) == 3 ? "{}" : R"({"Notifications":[
            {"NotificationId":2,"Type":"NewMail","Data":{}},{"NotificationId":3,"Type":"NewMail","Data":{}}]})"};
    });
    int mails = 0;
    VorqServerNotification::OnNewMailNotifier().Add([&](const NewMailNotification&) { ++mails; });
    SignIn();
    StepUntil([&] { return VorqServerNotification::lastNotificationId() == 3; });
    VorqServerNotification::StopNotification();
    EXPECT_FALSE(VorqServerNotification::isLiveNotification());
    VorqServerNotification::StartNotification();
    // The count is met as soon as the backend has the request; the id climbing back to 3 says that
    // the repeated reply has been handled too.
    StepUntil([&] { return polls() == 2 && VorqServerNotification::lastNotificationId() == 3; });
    EXPECT_EQ(PolledId(backend.ReceivedOn("Client/Ping")[1]), 0);
    world.Run(2.5f);
    StepUntil([&] { return polls() == 3; });
    EXPECT_EQ(PolledId(backend.ReceivedOn("Client/Ping")[2]), 3);
    // Two replies brought four notifications but only two mails. The client must therefore
    // remember what it has handed out apart from the id it acknowledges, since that id went back
    // to 0.
    EXPECT_EQ(mails, 2);
}

TEST_F(PollingTest, AFailedPollShowsItsBoxAndPollingGoesOn) {
    backend.Serve("Client/Ping", 500, "");
    SignIn();
    // The request arrives before its failure is known to the client, so the wait covers the box as
    // well as the count.
    StepUntil([&] { return polls() == 1 && !ShownBox().empty(); });
    EXPECT_EQ(ShownBox(), "Server Error|Connection Failed.\nError Code: 500");
    world.Run(2.5f);
    StepUntil([&] { return polls() == 2; });
    world.log.TakeErrors();
}

TEST_F(PollingTest, AnOutageShowsOneBoxWhileThePlayersOwnCallsStillTellAndTheBackendIsPolledLessOften) {
    constexpr std::string_view kUnreachable =
        "Network Error|The game server cannot be reached. The game goes on without it, and reconnects when it is "
        "back.";
    // Counted from the log, because a backend that is away receives nothing and polls() would
    // stand still. Error 0 stands for no HTTP answer at all.
    const auto failedPolls = [&] {
        return std::ranges::count_if(world.log.lines(), [](const std::string& line) {
            return line.find("[VorqWebRequest.Ping] HTTP Error 0") != std::string::npos;
        });
    };
    // Looks for the box at each check on the way and not only at the end, so one that opened and
    // closed again in between still counts.
    const auto stepWatchingTheBox = [&](const std::function<bool()>& until) {
        bool isShown = false;
        StepUntil([&] {
            isShown = isShown || !ShownBox().empty();
            return until();
        });
        return isShown;
    };
    backend.Serve("Client/Resource/ByType", 200, R"({"Resources":[]})");
    SignIn();
    // The resources must be in before the backend goes. A load still in flight would fail as well,
    // and the box below might then be its doing and not the poll's.
    StepUntil([&] { return polls() >= 1 && manager->playerResources().has_value(); });
    backend.GoAway();
    StepUntil([&] { return !ShownBox().empty(); });
    EXPECT_EQ(ShownBox(), kUnreachable) << "in words, and without a code that means nothing to a player";
    // Closed by hand, so that the next text read is that of a new box and not a left-over.
    MessageBox_Standard::instance()->CloseImmediately();

    // The player opens the friends: that call tells them too.
    std::string boxOfTheCall = "none";
    // The text is read inside the error callback, which shows that the box is already up when the
    // caller hears of the failure. The start value "none" tells a callback that has not run from
    // one that found no box.
    Friend::GetFriendList({}, [&](const VorqError&) { boxOfTheCall = ShownBox(); });
    StepUntil([&] { return boxOfTheCall != "none"; });
    EXPECT_EQ(boxOfTheCall, kUnreachable);
    MessageBox_Standard::instance()->CloseImmediately();

    // The polls go on failing, further and further apart, and none brings the box back.
    const float closedAt = engine::Clock::time();
    EXPECT_FALSE(stepWatchingTheBox([&] { return failedPolls() >= 5; }));
    // The first failure came before closedAt, so four waits lie between it and the fifth: 4 + 8 +
    // 16 + 16 = 44 s. The bound is 40 because part of the first wait had passed by the time the
    // friends call was done.
    EXPECT_GE(engine::Clock::time() - closedAt, 40.0f) << "after waits of 4, 8, 16 and 16 s; 2 s each would be 8 s";

    // It answers again, but refuses the session: that is told once too, and polled for every two seconds.
    backend.Serve("Client/Ping", 401, R"({"errorCode":401,"errorName":"Unauthorized","errorMessage":"Signed out"})");
    // The refusal is set up before the backend returns, so the first poll that gets through
    // already meets it.
    backend.ComeBack();
    const std::size_t pollsBefore = polls();
    StepUntil([&] { return !ShownBox().empty(); });
    EXPECT_EQ(ShownBox(), "Network Error|Signed out.\nError Code: 401");
    MessageBox_Standard::instance()->CloseImmediately();
    const float refusedAt = engine::Clock::time();
    // The first of these three polls brought the box, and two more follow at 2 s each, about 4 s
    // in all. Had the longer waits of the outage stayed, even 4 s each would make 8 s and break
    // the bound of 6.
    EXPECT_FALSE(stepWatchingTheBox([&] { return polls() == pollsBefore + 3; }));
    EXPECT_LT(engine::Clock::time() - refusedAt, 6.0f);

    backend.Serve("Client/Ping", 200, "{}");
    StepUntil([&] {
        return std::ranges::any_of(world.log.lines(), [](const std::string& line) {
            return line.find("The backend answers again") != std::string::npos;
        });
    });
    world.log.TakeErrors();
}

TEST_F(PollingTest, AnEsportRolePollsOnItsOwnPathAndAFailingHandlerCostsOnlyItsNotification) {
    // The poll asks this function for its path and headers, so the observer's token replaces the
    // session's ticket and Client/Ping is never called.
    VorqServerNotification::RoleOfPoll() = [] {
        return VorqServerNotification::Role{&api::kObserverPing, {{"Authorization", "Bearer observer"}}};
    };
    backend.Serve("Esports/Observer/Ping", 200, R"({"Notifications":[
        {"NotificationId":1,"Type":"ELobbyEnter","Data":{"AccountId":7}},
        {"NotificationId":2,"Type":"ELobbyEnter","Data":{"AccountId":8}}]})");
    std::vector<int> entered;
    VorqServerNotification::OnELobbyEnterNotifier().Add([&](const ELobbyEnterNotification& enter) {
        entered.push_back(enter.AccountId);
        // Thrown for the first of two notifications, so the second shows whether the rest of the
        // batch survives.
        if (enter.AccountId == 7) throw std::runtime_error("a broken handler");
    });
    SignIn();
    // The id must reach 2 in spite of the exception: a notification whose handler failed still
    // counts as handled and is not asked for again.
    StepUntil([&] { return VorqServerNotification::lastNotificationId() == 2; });
    EXPECT_EQ(entered, (std::vector{7, 8}));
    EXPECT_EQ(backend.ReceivedOn("Esports/Observer/Ping").at(0).Header("Authorization"), "Bearer observer");
    EXPECT_TRUE(backend.ReceivedOn("Client/Ping").empty());
    EXPECT_THAT(world.log.TakeErrors(), testing::ElementsAre(testing::HasSubstr("a broken handler")));
    world.Run(2.5f);
    // A further poll shows that the exception has not ended the polling either.
    StepUntil([&] { return backend.ReceivedOn("Esports/Observer/Ping").size() == 2; });
}

// Each entry makes the observer a new member with a queue of its own, numbered from 1 again.
TEST_F(PollingTest, AnObserverWhoEntersAnotherLobbyReadsItsNewQueueFromTheStart) {
    int entries = 0;
    backend.Serve("Esports/Observer/Lobby/Join", [&](const FakeBackend::Received&) {
        // Each join gets values of its own: the first is member 2100000001 with ticket-1 in lobby
        // 1, the second member 2100000002 with ticket-2 in lobby 2. The doubled braces are fmt's
        // way of writing a single one.
        ++entries;
        return FakeBackend::Reply{200, fmt::format(R"({{"Id":{},"Type":"Observer","DisplayName":"Caster",
            "SessionTicket":"ticket-{}","LobbyId":{}}})",
                                                   2'100'000'000 + entries, entries, entries)};
    });
    backend.Serve("Esports/Observer/Lobby", [&](const FakeBackend::Received&) {
        return FakeBackend::Reply{200, fmt::format(R"({{"Id":{}}})", entries)};
    });
    backend.Serve("Esports/Observer/Ping", [](const FakeBackend::Received& poll) {
        // The ticket picks the queue. The first runs to id 3, the second only to 2. A client that
        // went on from 3 would get an empty list, and one that still remembered ids 1 to 3 as
        // handed out would drop the new 1 and 2; both would miss the start.
        const bool isFirst = poll.Header("Authorization") == "Bearer ticket-1";
        if (PolledId(poll) != 0) return FakeBackend::Reply{200, R"({"Notifications":[]})"};
        return FakeBackend::Reply{200, isFirst ? R"({"Notifications":[
            {"NotificationId":1,"Type":"ELobbyEnter","Data":{"AccountId":7}},
            {"NotificationId":2,"Type":"ELobbyEnter","Data":{"AccountId":8}},
            {"NotificationId":3,"Type":"ELobbyEnter","Data":{"AccountId":6}}]})"
                                               : R"({"Notifications":[
            {"NotificationId":1,"Type":"ELobbyEnter","Data":{"AccountId":9}},
            {"NotificationId":2,"Type":"ELobbyStart","Data":{"LobbyId":2,"RoomId":41,"Password":"p","Token":"t"}}]})"};
    });
    std::vector<int> started;
    EsportLobbyManager::OnLobbyStartEvent().Add(
        [&](int room, const std::string&, const std::string&) { started.push_back(room); });
    EsportAPI::ObserverEnterLobby("1234", "5678", "Caster");
    // The first queue must be read to its end before the second entry, so that the old id is
    // higher than any in the new queue.
    StepUntil([&] { return VorqServerNotification::lastNotificationId() == 3; });
    EsportAPI::ObserverEnterLobby("4321", "8765", "Caster");
    StepUntil([&] { return !started.empty(); });
    EXPECT_EQ(started, (std::vector{41}));
    EXPECT_EQ(EsportLobbyManager::currentResult().room_id, "41");
    const auto polls = backend.ReceivedOn("Esports/Observer/Ping");
    // Searched by ticket and not by position, because the number of polls made with the first
    // ticket depends on timing.
    const auto second = std::ranges::find_if(
        polls, [](const FakeBackend::Received& poll) { return poll.Header("Authorization") == "Bearer ticket-2"; });
    // Fatal on failure, since the next line dereferences the iterator.
    ASSERT_NE(second, polls.end());
    EXPECT_EQ(PolledId(*second), 0);
}

// An observer who enters while the match runs is told of it in the first poll, which may answer before the
// lobby's state does: whoever follows the start must find the lobby it belongs to.
TEST_F(PollingTest, AStartThatComesBeforeTheLobbysStateWaitsForIt) {
    // Atomic because the test sets it while the backend's handler reads it on another thread.
    std::atomic<bool> isStartTaken = false;
    backend.Serve("Esports/Observer/Lobby/Join", 200,
                  R"({"Id":2100000009,"Type":"Observer","DisplayName":"Late","SessionTicket":"late","LobbyId":3})");
    // Holds the lobby's reply back until the poll's reply has been taken, which forces the order
    // this test is about instead of leaving it to chance.
    backend.Serve("Esports/Observer/Lobby", [&](const FakeBackend::Received&) {
        while (!isStartTaken) std::this_thread::yield();
        return FakeBackend::Reply{200, R"({"Id":3,"Name":"Red|Blue","Status":"Playing"})"};
    });
    backend.Serve("Esports/Observer/Ping", [](const FakeBackend::Received& poll) {
        if (PolledId(poll) != 0) return FakeBackend::Reply{200, R"({"Notifications":[]})"};
        return FakeBackend::Reply{200, R"({"Notifications":[
            {"NotificationId":1,"Type":"ELobbyStart","Data":{"LobbyId":3,"RoomId":41,"Password":"p","Token":"t"}}]})"};
    });
    // Both events write to one list, so it shows their order as well as their arrival.
    std::vector<std::string> heard;
    EsportLobbyManager::LobbySetupCompletedEvent().Add([&] { heard.push_back("lobby"); });
    EsportLobbyManager::OnLobbyStartEvent().Add([&](int room, const std::string&, const std::string&) {
        // Records whether the lobby is known at the very moment the start is heard.
        heard.push_back(fmt::format("start {} in lobby {}", room, EsportLobbyManager::IsInEsportLobby()));
    });
    EsportAPI::ObserverEnterLobby("1234", "5678", "Late");
    StepUntil([&] {
        // The id moves on to 1 as soon as the notification is taken, although its event is still
        // waiting for the lobby. That makes it the signal to let the lobby's reply go.
        if (VorqServerNotification::lastNotificationId() == 1) isStartTaken = true;
        return heard.size() == 2;
    });
    // A failed ASSERT in StepUntil returns from StepUntil alone, so this line is reached after a
    // timeout too.
    isStartTaken = true;  // Whatever happened, the backend's thread must not wait for good.
    EXPECT_THAT(heard, testing::ElementsAre("lobby", "start 41 in lobby true"));
    EXPECT_EQ(EsportLobbyManager::currentResult().room_id, "41");
    // The listeners refer to the local list, so they are removed before it goes out of scope.
    EsportLobbyManager::LobbySetupCompletedEvent().Clear();
    EsportLobbyManager::OnLobbyStartEvent().Clear();
}

// The host answers a rename with the member's id, role and new name: the session keeps its ticket.
TEST_F(PollingTest, AnObserverWhoRenamesKeepsItsSessionUnderItsNewName) {
    backend.Serve("Esports/Observer/Lobby/Join", 200,
                  R"({"Id":2100000009,"Type":"Observer","DisplayName":"Late","SessionTicket":"late","LobbyId":3})");
    backend.Serve("Esports/Observer/Lobby", 200, R"({"Id":3,"Name":"Red|Blue","Status":"Open"})");
    backend.Serve("Esports/Observer/Ping", 200, R"({"Notifications":[]})");
    // This reply has no SessionTicket and no LobbyId. Taking it over as the whole session would
    // leave the observer with an empty ticket, so only what it carries may be merged in.
    backend.Serve("Esports/Observer/Update", 200, R"({"Id":2100000009,"Type":"Observer","DisplayName":"Caster"})");
    EsportAPI::ObserverEnterLobby("1234", "5678", "Late");
    StepUntil([&] { return EsportAPI::observerSession().SessionTicket == "late"; });
    bool isRenamed = false;
    EsportAPI::ObserverUpdateName("Caster", [&](const EsportBroadcastMemberInfoResponse&) { isRenamed = true; }, {});
    StepUntil([&] { return isRenamed; });
    EXPECT_EQ(EsportAPI::observerSession().DisplayName, "Caster");
    EXPECT_EQ(EsportAPI::observerSession().SessionTicket, "late");
    EXPECT_EQ(backend.ReceivedOn("Esports/Observer/Update").at(0).Header("Authorization"), "Bearer late");
}

TEST_F(PollingTest, TheSessionLoadsTheEsportLobbyAndOnlyItsNotInALobbyAnswerIsNoError) {
    // The backend's answer to a player who is in no esport lobby, as every sign-in gets it: its lines are information.
    constexpr const char* kNotInLobby =
        R"({"errorCode":40030,"errorName":"NotInLobby","errorMessage":"You are in no esport lobby","errorStack":""})";
    // Each case gives the reply, the text of the box and the number of errors logged. Only status
    // 400 with code 40030 passes without either: 40031 shows no box but logs two errors, while
    // 40000 with the same name and 40030 under status 500 also bring the box. The name alone
    // therefore decides nothing.
    const struct {
        int status;
        const char* body;
        const char* box;
        std::size_t errors;
    } cases[] = {
        {400, kNotInLobby, "", 0},
        {400, R"({"errorCode":40031,"errorName":"NotInLobby"})", "", 2},
        {400, R"({"errorCode":40000,"errorName":"NotInLobby"})", "Server Error|Connection Failed.\nError Code: 40000",
         2},
        {500, kNotInLobby, "Server Error|Connection Failed.\nError Code: 40030", 2},
    };
    std::size_t asked = 0;
    for (const auto& [status, body, box, errors] : cases) {
        SCOPED_TRACE(body);
        backend.Serve("Esports/Player/Lobby", status, body);
        SignIn();
        StepUntil([&] {
            // The log keeps growing from case to case, so the wait is for one line more than
            // before: in the third case asked is 2 and the third line is due. The line appears in
            // the quiet case too, only not as an error.
            return std::ranges::count_if(world.log.lines(), [](const std::string& line) {
                       return line.starts_with("[VorqWebRequest.Lobby] Server Error");
                   }) == static_cast<std::ptrdiff_t>(asked + 1);
        });
        const auto requests = backend.ReceivedOn("Esports/Player/Lobby");
        // Each sign-in must ask for the lobby exactly once, and the counter steps here for the
        // next case.
        ASSERT_EQ(requests.size(), ++asked);
        EXPECT_EQ(requests.back().method, "GET");
        EXPECT_EQ(requests.back().Header("Authorization"), "Bearer ticket");
        EXPECT_EQ(ShownBox(), box);
        EXPECT_EQ(world.log.TakeErrors().size(), errors);
        EXPECT_FALSE(EsportLobbyManager::IsInEsportLobby());
        // An open box would be read as the next case's own.
        if (auto* shown = MessageBox_Standard::instance()) shown->CloseImmediately();
    }
}

TEST_F(PollingTest, ResourceNotificationsUpdateTheCacheOnlyAfterTheFullLoad) {
    backend.Serve("Client/Resource/ByType", [](const FakeBackend::Received& request) {
        // Only currencies come with a list. The other types get an empty object, which must count
        // as loaded with nothing in it, or the full load would never be complete.
        const bool isCurrency = engine::Json::Parse(request.body)["Type"].AsString() == "Currency";
        return FakeBackend::Reply{
            200, isCurrency ? R"({"Resources":[{"ResourceId":"Zelts","Type":"Currency","Quantity":10}]})" : "{}"};
    });
    std::vector<std::string> updates;
    VorqManager::ResourcesUpdatedEvent().Add(
        [&](const ResourceUpdateNotification& update) { updates.push_back(update.ResourceId); });
    const auto notify = [](const std::string& id, int final) {
        // Raises the notifier directly, so the test chooses the moment of an update without a
        // poll.
        ResourceUpdateNotification update;
        update.ResourceId = id;
        update.Final = final;
        VorqServerNotification::OnResourceUpdateNotifier().Raise(update);
    };
    // Nothing is loaded yet, so this update is dropped: no event is raised, and the 99 must not
    // show up after the load.
    notify("Zelts", 99);
    EXPECT_TRUE(updates.empty());

    SignIn();
    StepUntil([&] { return manager->playerResources().has_value(); });
    // The load sends one request for each of seven resource types.
    EXPECT_EQ(backend.ReceivedOn("Client/Resource/ByType").size(), 7u);
    EXPECT_EQ(manager->GetPlayerResourceQuantity("Zelts"), 10);
    // Final is the new total and not a change: the quantity goes from 10 to 25, not to 35.
    notify("Zelts", 25);
    notify("Gems", 3);
    EXPECT_EQ(manager->GetPlayerResourceQuantity("Zelts"), 25);
    ASSERT_TRUE(manager->GetPlayerResource("Gems"));
    // Gems was not in the load, so the update creates the entry. This notification sets no type,
    // which leaves it Undefined.
    EXPECT_EQ(manager->GetPlayerResource("Gems")->Type, PlayerResourceType::Undefined);
    EXPECT_EQ(updates, (std::vector<std::string>{"Zelts", "Gems"}));
}

class SignInTest : public support::SdkTest {};

TEST_F(SignInTest, AGuestSignsInByTheDeviceAndKeepsNoToken) {
    backend.Serve("Client/LoginWithAndroidDeviceID", 200, R"({"AccountId":1000012345,"SessionTicket":"t"})");
    bool isSignedIn = false;
    Authentication::Login([&](const LoginResponse&) { isSignedIn = true; });
    StepUntil([&] { return isSignedIn; });
    const auto request = backend.ReceivedOn("Client/LoginWithAndroidDeviceID").at(0);
    // There is no session yet, so there is no ticket to send.
    EXPECT_FALSE(request.HasHeader("Authorization"));
    const engine::Json body = engine::Json::Parse(request.body);
    EXPECT_TRUE(body["CreateAccount"].AsBool());
    EXPECT_EQ(body["AndroidDeviceId"].AsString().size(), 32u);
    EXPECT_TRUE(Authentication::IsGuestLogin());
    // The display form is the account id less 1000000000, padded to nine digits: 1000012345 gives
    // 12345 and so 000-012-345.
    EXPECT_EQ(PlayerProfile::DisplayAccountId(), "000-012-345");
    // A guest signs in with nothing but this id, so it must not appear in any line of the log,
    // even with the fixture's verbose logging on.
    for (const std::string& line : world.log.lines())
        EXPECT_EQ(line.find(body["AndroidDeviceId"].AsString()), std::string::npos);
}

TEST_F(SignInTest, ATokenSignInStoresTheNewTokenAndASignOutForgetsItAtOnce) {
    backend.Serve("Client/LoginWithToken", 200, R"({"AccountId":1000000001,"SessionTicket":"old","Token":"next"})");
    // The address lives in the settings and the token in the credential store. With both present,
    // Login takes the token path and not the guest's.
    engine::settings::SetString(Authentication::SavedLoginEmailKey, "a@b.c");
    engine::credentials::Set(Authentication::SavedLoginTokenKey, "first");
    bool isSignedIn = false;
    Authentication::Login([&](const LoginResponse&) { isSignedIn = true; });
    StepUntil([&] { return isSignedIn; });
    EXPECT_EQ(engine::Json::Parse(backend.ReceivedOn("Client/LoginWithToken").at(0).body)["Token"].AsString(), "first");
    // The reply brings a new token with each sign-in, and it must replace the one just sent: a
    // kept "first" would be offered again next time.
    EXPECT_EQ(engine::credentials::Get(Authentication::SavedLoginTokenKey), "next");

    Authentication::Logout();
    // Checked without stepping a frame: the sign-out is complete on the client before the backend
    // has heard of it.
    EXPECT_FALSE(manager->session());
    EXPECT_FALSE(engine::credentials::Get(Authentication::SavedLoginTokenKey));
    EXPECT_FALSE(engine::settings::HasKey(Authentication::SavedLoginEmailKey));
    StepUntil([&] { return backend.ReceivedOn("Client/Logout").size() == 1; });
    // The session is already gone when the request arrives, so its ticket must have been taken
    // before the session was dropped.
    EXPECT_EQ(backend.ReceivedOn("Client/Logout")[0].Header("Authorization"), "Bearer old");
}

TEST_F(SignInTest, AGuestSignOutSendsNothing) {
    Authentication::Logout();
    // A few frames give a stray request time to go out before the check that there was none.
    world.Step(5);
    EXPECT_TRUE(backend.received().empty());
}

class ProfileTest : public support::SdkTest {};

TEST_F(ProfileTest, AccountDataIsPostedWholeAndReadBack) {
    LoginResponse login;
    login.SessionTicket = "t";
    PlayerProfile::Initialize(login);
    PlayerProfile::EquipCharacterGear("Tovo", 2, "Gear_A");
    PlayerProfile::EquipCharacterPose("Tovo", EntityPoseType::Victory, "Pose_A");
    PlayerProfile::UnequipCharacterGear("Tovo", 2);
    StepUntil([&] { return backend.ReceivedOn("Client/Profile/UpdateAccountData").size() == 3; });
    std::vector<std::string> posted;  // Calls in flight may arrive in any order.
    for (const auto& post : backend.ReceivedOn("Client/Profile/UpdateAccountData")) {
        // Only the Public part is compared, as text, so each post shows the full set of keys it
        // carried.
        posted.push_back(engine::Json::Parse(post.body)["AccountData"]["Public"].Dump());
    }
    // Gear on gives the first body, the pose added to it the second, and gear off leaves the pose
    // alone in the third. Each post must hold the data as it stood at its own call; built later,
    // the earlier ones would show a newer state.
    EXPECT_THAT(posted,
                testing::UnorderedElementsAre(
                    R"({"CharacterGearEquipment_Tovo_2":"Gear_A"})",
                    R"({"CharacterGearEquipment_Tovo_2":"Gear_A","CharacterPoseEquipment_Tovo_Victory":"Pose_A"})",
                    R"({"CharacterPoseEquipment_Tovo_Victory":"Pose_A"})"));

    PlayerAccountData data;
    data.SetCharacterGear("Tovo", 2, "Gear_B");
    // Two keys that do not read back: a pose whose type is Undefined, and below it a gear key
    // without a slot number. Both are passed over, so stored data of a bad shape neither fails the
    // read nor makes an empty entry.
    data.Public["CharacterPoseEquipment_Tovo_Undefined"] = "Pose_X";
    data.Public["CharacterGearEquipment_Kovi"] = "Gear_Y";
    EXPECT_EQ(*data.GetAllCharacterGearEquipments().Find("Tovo")->Find(2), "Gear_B");
    EXPECT_FALSE(data.GetAllCharacterGearEquipments().Find("Kovi"));
    EXPECT_TRUE(data.GetAllCharacterPoseEquipments().empty());
}

TEST_F(ProfileTest, AnEditWithoutSessionOrABadAddressFailsWithoutSending) {
    std::vector<std::string> errors;
    const VorqErrorCallback onError = [&](const VorqError& error) { errors.push_back(error.errorMessage); };
    PlayerProfile::UpdateAvatar("Avatar_2", {}, onError);
    // An address with a line break is refused on the client, before it can reach a mail header.
    // Nobody is signed in here either, yet the error names the address, so that check comes before
    // the one for a session.
    PlayerProfile::LinkEmail("a@b.c\r\nBcc: x@y.z", {}, onError);
    PlayerProfile::VerifyEmail("a@b.c\n", "123456", {}, onError);
    world.Step(5);
    EXPECT_EQ(errors, (std::vector<std::string>{"Not signed in", "The e-mail address is not valid",
                                                "The e-mail address is not valid"}));
    EXPECT_TRUE(backend.received().empty());
    if (auto* shown = MessageBox_Standard::instance()) shown->CloseImmediately();
}

TEST_F(ProfileTest, DisplayIdsReadBothWays) {
    // Without a session the account id is the base value, which displays as all zeros.
    EXPECT_EQ(PlayerProfile::AccountId(), 1000000000);
    EXPECT_EQ(PlayerProfile::DisplayAccountId(), "000-000-000");
    EXPECT_EQ(PlayerProfile::ConvertToDisplayAccountId(1000012345), "000-012-345");
    EXPECT_EQ(PlayerProfile::ConvertToAccountId("000-012-345"), 1000012345);
    // Text without digits gives no id, and neither does the ten-digit number below, as the display
    // form holds nine.
    EXPECT_FALSE(PlayerProfile::ConvertToAccountId("abc-def"));
    EXPECT_FALSE(PlayerProfile::ConvertToAccountId("999-999-9999"));
}

TEST(FriendTest, RecentPlayersKeepTwentyNewestFirstWithoutMovingAKnownOne) {
    support::TestWorld world;
    Friend::Initialize();
    // Added in rising order, so 20 stands at the front and 1 at the back. Adding 21 to the full
    // list then pushes out 1, which leaves 2 as the last.
    for (int id = 1; id <= 20; ++id) Friend::AddRecentPlayerId(id);
    Friend::AddRecentPlayerId(21);
    EXPECT_EQ(Friend::recentPlayerIds().size(), 20u);
    EXPECT_EQ(Friend::recentPlayerIds().front(), 21);
    EXPECT_EQ(Friend::recentPlayerIds().back(), 2);
    Friend::AddRecentPlayerId(10);
    EXPECT_EQ(Friend::recentPlayerIds().size(), 19u);
    EXPECT_EQ(Friend::recentPlayerIds().front(), 21);
}

TEST(MailTest, StatusesReadByNameAndOnlyUnreadBecomesRead) {
    Mail mail;
    mail.Status = "Claimed";
    // Marking as read changes an Unread mail only. If it overwrote Claimed, the mail would lose
    // the fact that its reward has been taken.
    mail.MarkAsRead();
    EXPECT_EQ(mail.MailStatus(), MailStatusType::Claimed);
    // Names are matched by case, so "read" is no known status and falls back to Unread. MarkAsRead
    // then applies and writes the proper name.
    mail.Status = "read";
    EXPECT_EQ(mail.MailStatus(), MailStatusType::Unread);
    mail.MarkAsRead();
    EXPECT_EQ(mail.Status, "Read");
    EXPECT_FALSE(mail.GetRewards());
}

}  // namespace
}  // namespace kestrelfall
