/*
 * Drives the backend in process, calling Backend::Handle and Backend::Tick directly, and checks
 * what players, marshals and observers are told, paid and refused as lobbies turn into matches.
 * Requests go in through Player::Post; what a game server would report goes in through the told
 * list of ScriptedRooms, which has no effect until the backend takes it. The usual path is sign
 * in, form a lobby, ready, start, tick to open a room, queue news for it and tick again. Each
 * Player keeps its own read position, so reading notifications consumes them, and tests read up
 * first to drop what they do not assert on. A test that needs other timings, rewards or a clock
 * resets the backend and makes a new one before signing anybody in.
 */
#include <gmock/gmock.h>

#include <fmt/core.h>
#include <filesystem>
#include <functional>
#include <regex>
#include <set>
#include <thread>

#include "engine/core/json.h"
#include "engine/scene/assets.h"
#include "hosting/backend/backend.h"
#include "hosting/backend/client_api/notifications.h"
#include "hosting/backend/client_api/secrets.h"
#include "hosting/backend/economy/configuration.h"
#include "hosting/backend/lobby/rooms.h"
#include "hosting/backend/mail/mailbox.h"
#include "hosting/backend/store/database.h"

namespace kestrelfall::backend {
namespace {

using engine::Json;
using testing::ElementsAre;
namespace fs = std::filesystem;

// Make gives this token to the backend and AdminGrant puts it in the request body, so both sides
// of the comparison come from this one constant.
constexpr std::string_view kAdmin = "lobby-test-admin-token-0123456789";

/// Rooms whose servers say whatever the test makes them say.
struct ScriptedRooms : Rooms {
    // Opening only records the room. It counts as neither ready nor failed until the test queues
    // news about it, which lets a test look at the state in between.
    void Open(HostedRoom room) override { opened.push_back(std::move(room)); }
    void Close(const std::string& name) override { closed.push_back(name); }
    // The exchange hands over the queue and leaves it empty, so each piece of news is delivered
    // once. A test that wants a server to repeat itself has to push the news again, as the one
    // about results does.
    std::vector<News> TakeNews() override { return std::exchange(told, {}); }

    // Rooms in the order they were opened, and nothing here removes one, so back() is the newest
    // and an index stays valid in meaning. A reference into it does not survive the opening of
    // another room, because the vector may reallocate; tests that open more rooms copy the entry
    // or its name.
    std::vector<HostedRoom> opened;
    // Names that the backend itself asked to close. A room whose end arrived as news is not listed
    // here, which is how the tests tell the two endings apart.
    std::vector<std::string> closed;
    // What the servers have to say next, in the order the test pushes it. Ready and Results may be
    // queued together for a single tick, provided Ready comes first.
    std::vector<News> told;
};

/// One signed-in player, with the notifications that it has not read yet.
struct Player {
    // Not owned. It points into the fixture's backend, so a Player made before backend.reset()
    // must not be used afterwards; tests that remake the backend do so before they sign anybody
    // in.
    Backend* backend;
    // Empty for someone who has not signed in, as when a marshal logs in or an observer enters
    // with a pass. The Authorization header is sent even then, with nothing after "Bearer ".
    std::string ticket;
    std::int64_t id = 0;
    // The id of the last notification read. Each ping sends it, and 0 asks for everything from the
    // start.
    std::int64_t lastSeen = 0;
    // The peer address that Post reports. Tests change it to tell limits counted by address from
    // limits counted by lobby.
    std::string address = "127.0.0.1";

    // The path comes without its leading slash, which is added here. The result is the status with
    // the parsed body, so a refusal can be inspected as well as a success.
    std::pair<int, Json> Post(std::string_view path, std::string body = "{}") const {
        http::Request request{
            .method = "POST", .path = "/" + std::string(path), .body = std::move(body), .peer = address};
        request.headers.emplace_back("Authorization", "Bearer " + ticket);
        const http::Response response = backend->Handle(request);
        // A poll that the backend holds has nothing to tell yet.
        if (response.later) return {200, Json::Parse(Notifications::PollReply(""))};
        return {response.status, Json::Parse(response.body)};
    }
    /// A poll as its connection sees it: the reply now, or one that comes later.
    http::Response Poll() const {
        // Leaves lastSeen alone, unlike Unread: what this reply contains is still unread for the
        // next ping. That is why tests call Unread after a poll before they expect the following
        // poll to be held.
        http::Request request{.method = "POST",
                              .path = "/Client/Ping",
                              .body = fmt::format(R"({{"NotificationId":{}}})", lastSeen),
                              .peer = "127.0.0.1"};
        request.headers.emplace_back("Authorization", "Bearer " + ticket);
        return backend->Handle(request);
    }
    /// The error's name, or "OK".
    std::string Try(std::string_view path, std::string body = "{}") const {
        // Folds status and body into one string that a single EXPECT_EQ can check. A start while
        // somebody is not ready gives "NotReady", for example, and a status of 200 gives "OK"
        // whatever the body says.
        const auto [status, reply] = Post(path, std::move(body));
        return status == 200 ? "OK" : reply["errorName"].AsString();
    }
    /// Each unread notification as "Type" or "Type Data".
    std::vector<Json> Unread() {
        // Returns the whole notices, Type and Data together, in the order of the reply. The loop
        // leaves lastSeen at the last id it met: after ids 4 and 5 the next ping sends 5 and gets
        // only what follows. An empty reply leaves the position where it was.
        const Json reply = Post("Client/Ping", fmt::format(R"({{"NotificationId":{}}})", lastSeen)).second;
        std::vector<Json> list;
        for (const Json& notice : reply["Notifications"].items()) {
            lastSeen = notice["NotificationId"].AsInt();
            list.push_back(notice);
        }
        return list;
    }
    // Consumes the notices just as Unread does, so a second call right after it returns an empty
    // list. Use Unread where the Data matters too.
    std::vector<std::string> UnreadTypes() {
        std::vector<std::string> types;
        for (const Json& notice : Unread()) types.push_back(notice["Type"].AsString());
        return types;
    }
    // Asks for one type of resource and searches the reply for the id. A resource that the player
    // does not hold gives 0, so a check for 0 cannot tell a missing entry from an empty one.
    std::int64_t Quantity(std::string_view resource, std::string_view type) const {
        const Json reply = Post("Client/Resource/ByType", fmt::format(R"({{"Type":"{}"}})", type)).second;
        for (const Json& entry : reply["Resources"].items())
            if (entry["ResourceId"].AsString() == resource) return entry["Quantity"].AsInt();
        return 0;
    }
    /// The level, and the experience within it.
    std::pair<std::int64_t, std::int64_t> Standing() const {
        // Experience is what remains after the levels already reached, not a running total. A
        // total of 120 with a first level of 100 therefore reads as level 2 and 20.
        return {Quantity("PlayerLevel", "Progression"), Quantity("PlayerExp", "Progression")};
    }
};

// Builds the PlayerData object. The doubled braces are how fmt writes a literal brace, so
// Character("Tovo") gives {"Asset":{"characterId":"Tovo","skinId":""},"Config":{}}. Without a skin
// the field is still sent, as an empty string.
std::string Character(std::string_view character, std::string_view skin = "") {
    return fmt::format(R"({{"Asset":{{"characterId":"{}","skinId":"{}"}},"Config":{{}}}})", character, skin);
}

// Fixture for all the tests here. GoogleTest constructs a new one for each test, so accounts,
// rooms and settings do not carry over from one test to the next.
class LobbyTest : public testing::Test {
protected:
    // The backend goes first because it works on files in the folder; removing the folder under a
    // live backend would take its database away while it may still use it.
    ~LobbyTest() override {
        backend.reset();
        fs::remove_all(folder);
    }

    // CreateAccount is true, so an unknown device name becomes a new account and a known one signs
    // in to its existing account. Names within one test must therefore differ wherever different
    // players are meant.
    Player SignIn(std::string_view device) {
        http::Request request{.method = "POST",
                              .path = "/Client/LoginWithCustomID",
                              .body = fmt::format(R"({{"CustomId":"{}","CreateAccount":true}})", device),
                              .peer = "127.0.0.1"};
        const Json reply = Json::Parse(backend->Handle(request).body);
        return {backend.get(), reply["SessionTicket"].AsString(), reply["AccountId"].AsInt()};
    }
    /// A host and friends in one lobby, all read up.
    std::vector<Player> Party(std::string_view name, int size) {
        // The size counts the host: Party("full", 3) signs in full-host, full-1 and full-2. The
        // host is always at index 0, which ReadyAndStart and the tests rely on.
        std::vector<Player> party{SignIn(fmt::format("{}-host", name))};
        EXPECT_EQ(party[0].Try("Client/Lobby/Create", Body(Character("Tovo"))), "OK");
        for (int index = 1; index < size; ++index) {
            party.push_back(SignIn(fmt::format("{}-{}", name, index)));
            EXPECT_EQ(party[0].Try("Client/Lobby/Invite", fmt::format(R"({{"PlayerId":{}}})", party.back().id)), "OK");
            // A new account has nothing else queued, so its first notice is the invitation. With
            // no notice at all, at(0) throws and the test fails here rather than on a join with
            // empty values.
            const Json invite = party.back().Unread().at(0)["Data"];
            EXPECT_EQ(party.back().Try("Client/Lobby/Join", JoinBody(invite)), "OK");
        }
        // Drops the notices of creating, inviting and joining, so that a test sees only what its
        // own steps cause.
        for (Player& player : party) player.Unread();
        return party;
    }
    // The player data is inserted as raw JSON and must already be a complete object. The mode sent
    // here as "Captured" shows up on the opened room as "TeamCaptureZone_3v3".
    static std::string Body(const std::string& playerData) {
        return fmt::format(R"({{"GameMode":"Captured","Region":"Singapore","PlayerData":{}}})", playerData);
    }
    // Takes the Data of a LobbyInvite notice, not the notice itself. Lobby id and ticket have to
    // belong together; the test of bad requests mixes them to get "NotInvited".
    static std::string JoinBody(const Json& invite, const std::string& playerData = Character("Tovo")) {
        return fmt::format(R"({{"LobbyId":{},"LobbyTicket":"{}","PlayerData":{}}})", invite["LobbyId"].AsInt(),
                           invite["LobbyTicket"].AsString(), playerData);
    }
    void ReadyAndStart(std::vector<Player>& party) {
        // Everybody readies before the start, since one unready member makes it fail with
        // "NotReady". The start is sent by party[0] because only the host may send it.
        for (Player& player : party) EXPECT_EQ(player.Try("Client/Lobby/Ready"), "OK");
        EXPECT_EQ(party[0].Try("Client/Lobby/Start"), "OK");
        // Throws away the ready and start notices, so what a test reads next was caused by the
        // matchmaking. A test that checks those notices has to send the requests itself.
        for (Player& player : party) player.Unread();
    }
    /// The party plays a match that its team wins.
    void Win(std::vector<Player>& party) {
        // Needs a fill wait of zero, or a small party would still be queued after the first tick
        // and back() would not be its room. The first tick opens the room; the second takes Ready
        // and then Results.
        ReadyAndStart(party);
        backend->Tick();
        // The name is copied out of the newest room, since the news pushed below has to carry
        // exactly this name to be matched to the match.
        const std::string room = rooms->opened.back().name;
        // Collects the seats as a JSON list, with a comma before each entry but the first. Players
        // 7 and 8 give {"AccountId":"7"},{"AccountId":"8"}; the ids are quoted because the results
        // carry them as strings.
        std::string seats;
        for (const Player& player : party)
            seats += fmt::format(R"({}{{"AccountId":"{}"}})", seats.empty() ? "" : ",", player.id);
        rooms->told.push_back({.room = room, .kind = Rooms::News::Kind::Ready});
        rooms->told.push_back(
            {.room = room,
             .kind = Rooms::News::Kind::Results,
             .results = Json::Parse(fmt::format(
                 R"({{"TeamA":{{"Status":1,"TeamInfo":[{}]}},"TeamB":{{"Status":2,"TeamInfo":[]}}}})", seats))});
        backend->Tick();
    }
    // The grant goes to the player who sends the request, as no player is named in the body. The
    // administrator's token travels in the body, next to the player's own ticket in the header.
    static std::string AdminGrant(std::string_view resource, std::string_view type, std::int64_t adjustment) {
        return fmt::format(R"({{"AdminAPIToken":"{}","ResourceId":"{}","Type":"{}","Adjustment":{}}})", kAdmin,
                           resource, type, adjustment);
    }
    /// A mail from the operator that gives experience.
    std::int64_t MailExperience(const Player& player, std::int64_t amount) {
        // Opens the backend's own database file a second time and writes the mail there, without a
        // request. The returned id is what Client/Mailbox/Claim needs as its MailboxId.
        Database database(Backend::DatabaseFile(folder));
        return Mailbox::Send(
            database, player.id, "Welcome back", "A little push",
            Json::Parse(fmt::format(R"([{{"ResourceId":"PlayerExp","Type":"Progression","Adjustment":{}}}])", amount)),
            1'800'000'000);
    }
    // Keeps the seat order, so ElementsAre on the result checks who sits where and not just who is
    // on the team.
    std::vector<std::int64_t> Seats(const std::vector<HostedRoom::Player>& team) {
        std::vector<std::int64_t> ids;
        for (const auto& seat : team) ids.push_back(seat.accountId);
        return ids;
    }

    /// Over a fresh data folder.
    std::unique_ptr<Backend> Make(std::chrono::milliseconds fillWait,
                                  std::chrono::milliseconds readyTimeout = std::chrono::seconds(30),
                                  std::chrono::milliseconds pollHold = std::chrono::milliseconds(0),
                                  std::function<std::int64_t()> now = {}) {
        // Any earlier backend must be gone before this line runs, because its files are deleted.
        // Accounts and tickets from before do not exist in the new one.
        fs::remove_all(folder);
        // The tests run on the shipped tables. Expected figures such as 120 Zelts, 40 experience
        // or a first level of 100 come from them and have to change along with them.
        const fs::path shipped = engine::assets::ShippedFolder();
        MatchRules matchRules =
            MatchRules::Load(shipped / "resources", shipped.parent_path() / "hosting/match_rewards.json");
        // Zero means that the shipped reward stays. Only the experience for a win is replaced;
        // currency and the other outcomes keep the table's values.
        if (winExperience > 0) matchRules.rewards[MatchOutcome::Win].experience = winExperience;
        // The backend shares the rooms with the fixture, so a test can read what was opened. At
        // most two run at once, which the queue test depends on. The fill wait decides how long a
        // match may wait for more players, the ready timeout how long a server may take, and the
        // poll hold how long an empty poll is kept.
        return std::make_unique<Backend>(BackendOptions{
            .dataFolder = folder,
            .adminToken = std::string(kAdmin),
            .configuration = ShippedConfiguration(shipped / "resources"),
            .now = std::move(now),
            .addressRate = 1e6,
            .addressBurst = 1e6,
            // Lobbies are under test here, not the flood limits: a test may send as fast as it likes.
            .requestLimits = {.ticketRate = 1e6, .ticketBurst = 1e6, .accountRate = 1e6, .accountBurst = 1e6},
            .matchRules = std::move(matchRules),
            .matchmaking = {.rooms = rooms, .maxRooms = 2, .fillWait = fillWait, .readyTimeout = readyTimeout},
            .marshals = {{"Referee", secrets::HashPassword("whistle-and-flag")}},
            .pollHold = pollHold});
    }

    // The process id keeps test processes that run side by side out of each other's files. Tests
    // within one process use the same path one after another, which works because Make empties it.
    const fs::path folder = fs::temp_directory_path() / fmt::format("lobby_test_{}", getpid());
    // Held by the fixture as well as by the backend, so the record of opened and closed rooms
    // outlives backend.reset().
    std::shared_ptr<ScriptedRooms> rooms = std::make_shared<ScriptedRooms>();
    /// What a win pays in experience, when not the shipped table's.
    int winExperience = 0;
    // Declared last on purpose. Members are initialised in the order of declaration, and Make
    // reads the folder, the rooms and winExperience; placed above them, it would use members that
    // are not yet constructed.
    std::unique_ptr<Backend> backend = Make(std::chrono::milliseconds(0));
};

// Follows two players from an empty lobby to a seat in a match, checking after each request who is
// told and in what order.
TEST_F(LobbyTest, APartyIsToldEachStepInOrderAndPlaysOnOneTeam) {
    Player host = SignIn("host");
    Player friendly = SignIn("friend");
    EXPECT_EQ(host.Try("Client/Lobby/Create", Body(Character("Tovo", "Skin_Tovo_Default"))), "OK");
    // Creating a lobby tells the host two things, first who hosts it and then the host's own data.
    // The size is asserted before the indexing so that a missing notice stops the test cleanly.
    const std::vector<Json> opened = host.Unread();
    ASSERT_EQ(opened.size(), 2u);
    EXPECT_EQ(opened[0]["Type"].AsString(), "LobbyHost");
    EXPECT_EQ(opened[0]["Data"]["PlayerId"].AsInt(), host.id);
    EXPECT_EQ(opened[1]["Type"].AsString(), "LobbyPlayerData");
    // The skin goes in as a plain string and comes back as an object with a ResourceId, so the two
    // forms must not be compared directly.
    EXPECT_EQ(opened[1]["Data"]["PlayerData"]["Asset"]["skinId"]["ResourceId"].AsString(), "Skin_Tovo_Default");

    EXPECT_EQ(host.Try("Client/Lobby/Invite", fmt::format(R"({{"PlayerId":{}}})", friendly.id)), "OK");
    const Json invite = friendly.Unread().at(0);
    EXPECT_EQ(invite["Type"].AsString(), "LobbyInvite");
    EXPECT_EQ(invite["Data"]["Invitor"].AsInt(), host.id);
    const auto [status, joined] = friendly.Post("Client/Lobby/Join", JoinBody(invite["Data"]));
    ASSERT_EQ(status, 200);
    ASSERT_EQ(joined["LobbyPlayers"].items().size(), 2u);
    EXPECT_EQ(joined["LobbyPlayers"].items()[0]["IsHost"].AsInt(), 1);
    // A join is told to those already in the lobby, while the one who joins gets the full list in
    // the reply and no notice. An updated configuration, by contrast, is told to its sender too.
    EXPECT_THAT(host.UnreadTypes(), ElementsAre("LobbyPlayerData"));
    EXPECT_THAT(friendly.UnreadTypes(), ElementsAre());
    EXPECT_EQ(friendly.Try("Client/Lobby/UpdateConfig",
                           fmt::format(R"({{"PlayerData":{}}})", Character("Tovo", "Skin_Tovo_Default"))),
              "OK");
    const Json changed = host.Unread().at(0);
    EXPECT_EQ(changed["Data"]["PlayerId"].AsInt(), friendly.id);
    EXPECT_EQ(changed["Data"]["PlayerData"]["Asset"]["skinId"]["ResourceId"].AsString(), "Skin_Tovo_Default");
    EXPECT_THAT(friendly.UnreadTypes(), ElementsAre("LobbyPlayerData"));

    EXPECT_EQ(friendly.Try("Client/Lobby/Ready"), "OK");
    EXPECT_THAT(friendly.UnreadTypes(), ElementsAre("LobbyReady"));  // The sender hears it too.
    EXPECT_EQ(friendly.Try("Client/Lobby/NotReady"), "OK");
    EXPECT_EQ(host.Try("Client/Lobby/Ready"), "OK");
    // The friend has withdrawn its ready, so the host's own ready is not enough. The refusal
    // leaves the lobby open, and the same request succeeds once both are ready; a further start is
    // then "LobbyStarted".
    EXPECT_EQ(host.Try("Client/Lobby/Start"), "NotReady");
    EXPECT_EQ(friendly.Try("Client/Lobby/Ready"), "OK");
    EXPECT_EQ(host.Try("Client/Lobby/Start"), "OK");
    EXPECT_EQ(host.Try("Client/Lobby/Start"), "LobbyStarted");
    // Five notices for five accepted requests: ready and not ready from the friend, ready from the
    // host, ready again from the friend, and the start. The two refused starts add nothing.
    EXPECT_THAT(host.UnreadTypes(),
                ElementsAre("LobbyReady", "LobbyNotReady", "LobbyReady", "LobbyReady", "LobbyStart"));

    // A party's start only queues it; the room is opened on the next tick. With a fill wait of
    // zero, two players are enough.
    backend->Tick();
    ASSERT_EQ(rooms->opened.size(), 1u);
    const HostedRoom& room = rooms->opened[0];
    EXPECT_THAT(Seats(room.teamA), ElementsAre(host.id, friendly.id));
    EXPECT_TRUE(room.teamB.empty());  // The server's backfill seats bots there.
    EXPECT_EQ(room.mode, "TeamCaptureZone_3v3");
    // Nothing until the server is ready.
    EXPECT_THAT(friendly.UnreadTypes(), ElementsAre("LobbyNotReady", "LobbyReady", "LobbyReady", "LobbyStart"));

    // Only this news makes the match reachable. Room, password and tokens exist already but are
    // not given to the players before the server is ready.
    rooms->told.push_back({.room = room.name, .kind = Rooms::News::Kind::Ready});
    backend->Tick();
    for (Player* player : {&host, &friendly}) {
        const Json success = player->Unread().at(0);
        EXPECT_EQ(success["Type"].AsString(), "MatchmakingSuccess");
        // The notice carries the room as a number, while the room's name is the same number as
        // text. The profile further down gives it as text, so it is compared without converting.
        EXPECT_EQ(std::to_string(success["Data"]["RoomId"].AsInt()), room.name);
        EXPECT_EQ(success["Data"]["Password"].AsString(), room.password);
        // Seats follow the order of the party, host first. Each seat has its own token, so taking
        // the wrong index here would compare one player with the other's token.
        const auto& seat = player == &host ? room.teamA[0] : room.teamA[1];
        EXPECT_EQ(success["Data"]["Token"].AsString(), seat.token);
        const Json profile = player->Post("Client/Profile/Info").second;
        EXPECT_EQ(profile["RoomId"].AsString(), room.name);
        EXPECT_EQ(profile["RoomToken"].AsString(), seat.token);
    }
}

// Seats a party of two against a lone player and sends the same results twice. Winners, loser and
// a stranger in the list are told apart by what they are paid.
TEST_F(LobbyTest, ResultsPayEachSeatedHumanOnceAndEndTheMatch) {
    std::vector<Player> party = Party("winners", 2);
    Player loner = SignIn("loner");
    ReadyAndStart(party);
    // The loner starts after the party and before the tick, so both are in the queue together and
    // the loner ends up on the opposite team.
    EXPECT_EQ(loner.Try("Client/Lobby/Create", Body(Character("Tovo"))), "OK");
    EXPECT_EQ(loner.Try("Client/Lobby/Ready"), "OK");
    EXPECT_EQ(loner.Try("Client/Lobby/Start"), "OK");
    loner.Unread();
    backend->Tick();
    ASSERT_EQ(rooms->opened.size(), 1u);
    // A copy, because the loop at the end of this test opens more rooms and the vector may move
    // its elements.
    const HostedRoom room = rooms->opened[0];
    EXPECT_THAT(Seats(room.teamB), ElementsAre(loner.id));
    rooms->told.push_back({.room = room.name, .kind = Rooms::News::Kind::Ready});
    backend->Tick();

    // The server lists a stranger too; only the seated are paid.
    const Json results = Json::Parse(
        fmt::format(R"({{"TeamA":{{"Status":1,"TeamInfo":[{{"AccountId":"{}"}},{{"AccountId":"{}"}}]}},)"
                    R"("TeamB":{{"Status":2,"TeamInfo":[{{"AccountId":"{}"}},{{"AccountId":"1999999999"}}]}}}})",
                    party[0].id, party[1].id, loner.id));
    EXPECT_EQ(party[1].Try("Client/Lobby/Abandon"), "OK");  // Late: it still pays.
    // The second round repeats the results for a match already paid. The amounts checked below are
    // those of one payment.
    for (int sent = 0; sent < 2; ++sent) {
        rooms->told.push_back({.room = room.name, .kind = Rooms::News::Kind::Results, .results = results});
        backend->Tick();
    }
    for (const Player& winner : party) {
        EXPECT_EQ(winner.Quantity("Zelts", "Currency"), 120);
        EXPECT_EQ(winner.Quantity("PlayerExp", "Progression"), 40);
        EXPECT_EQ(winner.Quantity("MatchCount_Win", "Statistic"), 1);
        EXPECT_EQ(winner.Post("Client/Profile/Info").second["RoomId"].AsString(), "");
    }
    EXPECT_EQ(loner.Quantity("Zelts", "Currency"), 60);
    EXPECT_EQ(loner.Quantity("MatchCount_Lose", "Statistic"), 1);
    EXPECT_EQ(loner.Quantity("MatchCount_Win", "Statistic"), 0);
    // The comparison adds 1 for each ResourceUpdate and 0 for any other notice. Three updates
    // belong to one payment; paying the repeated results as well would give more.
    int updates = 0;
    for (const Json& notice : loner.Unread()) updates += notice["Type"].AsString() == "ResourceUpdate";
    EXPECT_EQ(updates, 3);

    // Enough matches for a level: the backend raises it.
    for (int match = 0; match < 2; ++match) {
        // The match has been paid, but the party stays bound to its room until the room ends, and
        // only then can it ready and start again. In the second round this room has long ended,
        // and the news that counts is the one queued at the bottom of the loop for the match just
        // played.
        rooms->told.push_back({.room = room.name, .kind = Rooms::News::Kind::Ended, .why = "played out"});
        backend->Tick();
        ReadyAndStart(party);
        backend->Tick();
        const std::string name = rooms->opened.back().name;
        rooms->told.push_back({.room = name, .kind = Rooms::News::Kind::Ready});
        // The same results serve again although the loner is not in these matches; an entry for an
        // account that holds no seat in the room is not paid.
        rooms->told.push_back({.room = name, .kind = Rooms::News::Kind::Results, .results = results});
        backend->Tick();
        rooms->told.push_back({.room = name, .kind = Rooms::News::Kind::Ended, .why = "played out"});
    }
    // Three wins of 40: the first level takes 100, and 20 count towards the next.
    EXPECT_EQ(party[0].Quantity("PlayerLevel", "Progression"), 2);
    EXPECT_EQ(party[0].Quantity("PlayerExp", "Progression"), 20);
}

// Adds experience from three sources to one player and checks that a surplus is carried into the
// next level, whichever source completes it.
TEST_F(LobbyTest, ExperienceFromTheAdministratorAMailAndAMatchCarriesOverTwoLevelsAndEarnsBothRewards) {
    std::vector<Player> party = Party("climber", 1);
    Player& player = party[0];
    const auto claim = [&] { return player.Try("Client/Progression/Claim"); };
    using Standing = std::pair<std::int64_t, std::int64_t>;
    // Levels take 100, then 150: 120 reach level 2 with 20 into it.
    EXPECT_EQ(player.Try("Client/Admin/AddResources", AdminGrant("PlayerExp", "Progression", 120)), "OK");
    EXPECT_EQ(player.Standing(), Standing(2, 20));
    EXPECT_EQ(claim(), "OK");
    // One claim is due for each level gained. Level 2 has been claimed just above, so the next
    // attempt is refused until level 3 is reached.
    EXPECT_EQ(claim(), "TooSoon");

    const std::int64_t mailId = MailExperience(player, 100);
    EXPECT_EQ(player.Try("Client/Mailbox/Claim", fmt::format(R"({{"MailboxId":{}}})", mailId)), "OK");
    // The 100 from the mail join the 20 already there. That makes 120 of the 150 that this level
    // takes, so the level stays at 2.
    EXPECT_EQ(player.Standing(), Standing(2, 120));

    // The win adds 40: 120 and 40 make 160, of which 150 complete level 2 and 10 are left for
    // level 3.
    Win(party);
    EXPECT_EQ(player.Standing(), Standing(3, 10));
    EXPECT_EQ(claim(), "OK");
    EXPECT_EQ(claim(), "TooSoon");
    EXPECT_EQ(player.Quantity("ExpRewardClaimCount", "Progression"), 2);
    // The rewards of levels 2 and 3.
    EXPECT_EQ(player.Quantity("Gear_FalconTalon", "Gear"), 1);
    EXPECT_EQ(player.Quantity("CharacterUnlockItem_Serel", "Hero"), 1);
}

TEST_F(LobbyTest, OneGrantThatCompletesTwoLevelsRaisesBothAndEarnsBothRewards) {
    backend.reset();
    // Must be set before Make, which copies it into the match rules. Changing it afterwards has no
    // effect on a backend already built.
    winExperience = 300;
    backend = Make(std::chrono::milliseconds(0));
    // The three sources end in the same standing, so they share one set of checks and differ only
    // in how the 300 arrive.
    const struct {
        const char* source;
        std::function<void(std::vector<Player>&)> grant;
    } cases[] = {
        {"administrator",
         [&](std::vector<Player>& party) {
             EXPECT_EQ(party[0].Try("Client/Admin/AddResources", AdminGrant("PlayerExp", "Progression", 300)), "OK");
         }},
        {"mail",
         [&](std::vector<Player>& party) {
             const std::int64_t mailId = MailExperience(party[0], 300);
             EXPECT_EQ(party[0].Try("Client/Mailbox/Claim", fmt::format(R"({{"MailboxId":{}}})", mailId)), "OK");
         }},
        {"match", [&](std::vector<Player>& party) { Win(party); }},
    };
    for (const auto& [source, grant] : cases) {
        // Adds the name of the source to the message of any check that fails in this round;
        // without it the three rounds would look alike.
        SCOPED_TRACE(source);
        // The source also names the party, so each round starts with a new account that has no
        // experience and no claims.
        std::vector<Player> party = Party(source, 1);
        const Player& player = party[0];
        grant(party);
        // Levels take 100, then 150: 300 from the start reach level 3 with 50 into it.
        EXPECT_EQ(player.Standing(), std::make_pair(std::int64_t{3}, std::int64_t{50}));
        // Two levels at once leave two claims open, and each request takes one of them. The third
        // finds nothing left.
        EXPECT_EQ(player.Try("Client/Progression/Claim"), "OK");
        EXPECT_EQ(player.Try("Client/Progression/Claim"), "OK");
        EXPECT_EQ(player.Try("Client/Progression/Claim"), "TooSoon");
        EXPECT_EQ(player.Quantity("Gear_FalconTalon", "Gear"), 1);
        EXPECT_EQ(player.Quantity("CharacterUnlockItem_Serel", "Hero"), 1);
    }
}

// Sends requests that must fail and then checks that the lobbies involved still work and that
// their members heard nothing.
TEST_F(LobbyTest, ABadRequestIsRefusedAndChangesNothingForOthers) {
    std::vector<Player> party = Party("party", 2);
    std::vector<Player> full = Party("full", 3);
    Player stranger = SignIn("stranger");
    // Three is the size of a full lobby, so the refusal comes with the invitation and the stranger
    // never receives a ticket for this one.
    EXPECT_EQ(full[0].Try("Client/Lobby/Invite", fmt::format(R"({{"PlayerId":{}}})", stranger.id)), "LobbyFull");
    EXPECT_EQ(party[0].Try("Client/Lobby/Invite", fmt::format(R"({{"PlayerId":{}}})", stranger.id)), "OK");
    const Json invite = stranger.Unread().at(0)["Data"];
    // Right lobby, wrong ticket. The object below it is the other mix: a lobby that exists, with a
    // ticket issued for a different one.
    Json forged = invite;
    forged.Set("LobbyTicket", "not-the-ticket");
    const Json fullLobby = Json::Object{
        {"LobbyId", full[0].Post("Client/Lobby/CurrentLobbyState").second["LobbyPlayers"].items()[0]["LobbyId"]},
        {"LobbyTicket", invite["LobbyTicket"]}};

    // Each row names the sender, the request and the expected refusal. The rows share the same
    // lobbies, so a row that changed one of them would disturb the rows after it and the checks
    // below.
    const struct {
        const Player& who;
        std::string path;
        std::string body;
        std::string refusal;
    } cases[] = {
        {stranger, "Client/Lobby/Join", JoinBody(forged), "NotInvited"},
        {stranger, "Client/Lobby/Join", JoinBody(fullLobby), "NotInvited"},  // Someone else's lobby's ticket.
        {stranger, "Client/Lobby/Join", R"({"LobbyId":999,"LobbyTicket":"x"})", "LobbyClosed"},
        {stranger, "Client/Lobby/Join", JoinBody(invite, Character("Gorm")), "InvalidRequest"},  // Not bought.
        {stranger, "Client/Lobby/Join", JoinBody(invite, Character("Tovo", "Skin_Tovo_Autumn")), "InvalidRequest"},
        {stranger, "Client/Lobby/Join", JoinBody(invite, Character("Tovo", "Skin_Kovi_Default")), "InvalidRequest"},
        {stranger, "Client/Lobby/Join", JoinBody(invite, R"({"Asset":{"gold":"1"}})"), "InvalidRequest"},
        {stranger, "Client/Lobby/Ready", "{}", "NotInLobby"},
        {party[1], "Client/Lobby/Kick", fmt::format(R"({{"PlayerId":{}}})", party[0].id), "NotLobbyHost"},
        {party[1], "Client/Lobby/Start", "{}", "NotLobbyHost"},
        {party[0], "Client/Lobby/Kick", fmt::format(R"({{"PlayerId":{}}})", full[1].id), "NotFound"},
        {party[0], "Client/Lobby/Create", R"({"GameMode":"Deathmatch","Region":"Singapore"})", "InvalidRequest"},
        {stranger, "Client/Friend/RejectLobbyInvite", fmt::format(R"({{"PlayerId":{}}})", full[0].id), "NoSuchRequest"},
    };
    for (const auto& [who, path, body, refusal] : cases) EXPECT_EQ(who.Try(path, body), refusal) << path << " " << body;
    // A ready for another player has no field to name it: the ticket names the player.
    EXPECT_EQ(party[1].Try("Client/Lobby/Ready", fmt::format(R"({{"PlayerId":{}}})", party[0].id)), "InvalidRequest");
    // Leaving is accepted even from someone who is in no lobby, and as often as it is sent, so a
    // client may repeat it without handling an error.
    for (const char* path : {"Client/Lobby/Quit", "Client/Lobby/Abandon"})
        for (int twice = 0; twice < 2; ++twice) EXPECT_EQ(stranger.Try(path), "OK");

    // The party has sent one invitation and has been the target of several refused requests, yet
    // no member has anything to read.
    for (Player& player : party) EXPECT_THAT(player.UnreadTypes(), ElementsAre());
    ReadyAndStart(full);
    backend->Tick();
    EXPECT_EQ(rooms->opened.size(), 1u);
    // The refused attempts above did not use up the invitation: its original ticket still admits
    // the stranger.
    EXPECT_EQ(stranger.Try("Client/Lobby/Join", JoinBody(invite)), "OK");
}

TEST_F(LobbyTest, KicksLeavesAndDeclinesReachTheRightPeople) {
    std::vector<Player> party = Party("party", 3);
    EXPECT_EQ(party[0].Try("Client/Lobby/Kick", fmt::format(R"({{"PlayerId":{}}})", party[2].id)), "OK");
    // The one who is kicked gets the same notice as those who stay, and learns of it that way. Its
    // next lobby request is "NotInLobby".
    for (Player& player : party) EXPECT_THAT(player.UnreadTypes(), ElementsAre("LobbyKick"));
    EXPECT_EQ(party[2].Try("Client/Lobby/Ready"), "NotInLobby");

    Player declining = SignIn("declining");
    EXPECT_EQ(party[0].Try("Client/Lobby/Invite", fmt::format(R"({{"PlayerId":{}}})", declining.id)), "OK");
    declining.Unread();
    // The request names the one who invited, and the notice that reaches the inviter names the one
    // who declined. PlayerId therefore means a different person in each direction.
    EXPECT_EQ(declining.Try("Client/Friend/RejectLobbyInvite",
                            fmt::format(R"({{"PlayerId":{},"Reason":"busy"}})", party[0].id)),
              "OK");
    const Json declined = party[0].Unread().at(0);
    EXPECT_EQ(declined["Type"].AsString(), "RejectInvite");
    EXPECT_EQ(declined["Data"]["PlayerId"].AsInt(), declining.id);

    EXPECT_EQ(party[1].Try("Client/Lobby/Quit"), "OK");
    // A leave is told to the leaver as well as to the host who remains.
    for (Player* player : {&party[0], &party[1]}) EXPECT_THAT(player->UnreadTypes(), ElementsAre("LobbyLeave"));
    EXPECT_EQ(party[0].Post("Client/Lobby/CurrentLobbyState").second["LobbyPlayers"].items().size(), 1u);

    std::vector<Player> other = Party("other", 2);
    EXPECT_EQ(other[0].Try("Client/Lobby/Quit"), "OK");  // The host leaving dissolves the lobby.
    for (Player& player : other) {
        EXPECT_THAT(player.UnreadTypes(), ElementsAre("LobbyLeave"));
        // Outside a lobby the state lists no players, so an empty list is what a client sees after
        // its lobby has dissolved.
        EXPECT_EQ(player.Post("Client/Lobby/CurrentLobbyState").second["LobbyPlayers"].items().size(), 0u);
    }
}

// The server dies before it was ever ready, and the lobby has to become usable again without
// anybody leaving it.
TEST_F(LobbyTest, AMatchWhoseServerFailsLetsItsPartyStartAgain) {
    std::vector<Player> party = Party("party", 2);
    ReadyAndStart(party);
    backend->Tick();
    ASSERT_EQ(rooms->opened.size(), 1u);
    rooms->told.push_back({.room = rooms->opened[0].name, .kind = Rooms::News::Kind::Ended, .why = "died"});
    backend->Tick();
    for (Player& player : party) {
        // Readiness is withdrawn for each member and told to the whole lobby, so two members mean
        // two notices for each of them. Both must ready again before the next start, as
        // ReadyAndStart does.
        EXPECT_THAT(player.UnreadTypes(), ElementsAre("LobbyNotReady", "LobbyNotReady"));
        EXPECT_EQ(player.Post("Client/Profile/Info").second["RoomId"].AsString(), "");
    }
    ReadyAndStart(party);
    backend->Tick();
    EXPECT_EQ(rooms->opened.size(), 2u);
}

TEST_F(LobbyTest, AServerThatNeverBecomesReadyIsClosedAndItsPartyMayStartAgain) {
    backend.reset();
    // A ready timeout of zero has run out by the tick after the one that opens the room, so the
    // test needs neither a sleep nor a clock of its own.
    backend = Make(std::chrono::milliseconds(0), std::chrono::milliseconds(0));
    std::vector<Player> party = Party("party", 1);
    ReadyAndStart(party);
    backend->Tick();
    ASSERT_EQ(rooms->opened.size(), 1u);
    backend->Tick();
    // Here the backend gives up by itself, so the room appears in the closed list. The late news
    // about it further down must not bring the match back.
    EXPECT_THAT(rooms->closed, ElementsAre(rooms->opened[0].name));
    EXPECT_THAT(party[0].UnreadTypes(), ElementsAre("LobbyNotReady"));
    rooms->told.push_back({.room = rooms->opened[0].name, .kind = Rooms::News::Kind::Ready});  // Too late.
    backend->Tick();
    EXPECT_THAT(party[0].UnreadTypes(), ElementsAre());
    ReadyAndStart(party);
    backend->Tick();
    EXPECT_EQ(rooms->opened.size(), 2u);
}

TEST_F(LobbyTest, TheQueueFillsBothTeamsAndWaitsForAFreeRoom) {
    backend.reset();
    // An hour's fill wait means that no match opens with empty seats during the test, so a room
    // opens here only when both teams are complete.
    backend = Make(std::chrono::hours(1));
    std::vector<std::vector<Player>> parties;
    // Eighteen players make three full matches: a against b and c, d against e, and f against g.
    // With two rooms allowed, the third match has to wait.
    for (const auto& [name, size] : {std::pair("a", 3), std::pair("b", 1), std::pair("c", 2), std::pair("d", 3),
                                     std::pair("e", 3), std::pair("f", 3), std::pair("g", 3)}) {
        parties.push_back(Party(name, size));
        ReadyAndStart(parties.back());
    }
    backend->Tick();
    // At most two rooms at once; each party whole on one team.
    ASSERT_EQ(rooms->opened.size(), 2u);
    EXPECT_EQ(rooms->opened[0].teamA.size() + rooms->opened[0].teamB.size(), 6u);
    EXPECT_THAT(Seats(rooms->opened[0].teamA), ElementsAre(parties[0][0].id, parties[0][1].id, parties[0][2].id));
    EXPECT_THAT(Seats(rooms->opened[0].teamB), ElementsAre(parties[1][0].id, parties[2][0].id, parties[2][1].id));
    // Ending the first room frees a place, and the next tick gives it to the pair still waiting,
    // so the third room is led by the host of f. The players of the first room have lost their
    // ready and are not queued again.
    rooms->told.push_back({.room = rooms->opened[0].name, .kind = Rooms::News::Kind::Ended, .why = "died"});
    backend->Tick();
    ASSERT_EQ(rooms->opened.size(), 3u);
    EXPECT_EQ(Seats(rooms->opened[2].teamA)[0], parties[5][0].id);
}

/// What the connection of a held poll is given, once it is.
std::shared_ptr<std::optional<http::Response>> GivenTo(const http::Response& poll) {
    // Shared between the caller and the callback, because the reply may arrive long after this
    // function has returned. It stays empty while the poll is held, and also when the poll was
    // answered at once and has nothing to come later.
    auto given = std::make_shared<std::optional<http::Response>>();
    if (poll.later) poll.later->SendThrough([given](http::Response reply) { *given = std::move(reply); });
    return given;
}

// Reads the types straight from a raw reply. No player's read position moves.
std::vector<std::string> TypesIn(const http::Response& reply) {
    std::vector<std::string> types;
    const Json parsed = Json::Parse(reply.body);
    for (const Json& notice : parsed["Notifications"].items()) types.push_back(notice["Type"].AsString());
    return types;
}

TEST_F(LobbyTest, AnEmptyPollInALobbyWaitsForItsNewsOrItsTime) {
    backend.reset();
    // Polls are held for 300 ms here, while the fixture's default of zero answers them at once.
    // That is what gives the polls below a later reply.
    backend = Make(std::chrono::milliseconds(0), std::chrono::seconds(30), std::chrono::milliseconds(300));
    std::vector<Player> party = Party("waiting", 2);
    Player& host = party[0];
    Player& member = party[1];
    // Out of any lobby, and with news queued, a poll is answered at once.
    Player outsider = SignIn("outsider");
    EXPECT_FALSE(outsider.Poll().later);
    EXPECT_EQ(host.Try("Client/Lobby/Ready"), "OK");
    EXPECT_THAT(TypesIn(host.Poll()), ElementsAre("LobbyReady"));
    // The poll above only showed the notice; this read moves the host's position past it.
    host.Unread();

    // The member hears of the host's start as it happens, not at its next poll.
    member.Unread();
    // Held only because the member has just read up and is in a lobby. If either were missing, the
    // poll would be answered at once and the assertion below would stop the test.
    const http::Response waiting = member.Poll();
    ASSERT_TRUE(waiting.later);
    const auto told = GivenTo(waiting);
    EXPECT_FALSE(told->has_value());
    EXPECT_EQ(member.Try("Client/Lobby/Ready"), "OK");  // The member's own request wakes it too.
    ASSERT_TRUE(told->has_value());
    EXPECT_THAT(TypesIn(**told), ElementsAre("LobbyReady"));
    member.Unread();

    // A second poll answers the first at once, empty; the second waits its time and is answered empty.
    const auto first = GivenTo(member.Poll());
    // The member has one poll waiting at a time, so this one releases the one before. Keeping both
    // results apart shows that the first is answered now and the second is not.
    const auto second = GivenTo(member.Poll());
    ASSERT_TRUE(first->has_value());
    EXPECT_THAT(TypesIn(**first), ElementsAre());
    EXPECT_FALSE(second->has_value());
    // Longer than the 300 ms hold, on the real clock. The tick that follows is needed as well,
    // since it is what answers a poll whose time is up.
    std::this_thread::sleep_for(std::chrono::milliseconds(350));
    backend->Tick();
    ASSERT_TRUE(second->has_value());
    EXPECT_EQ((*second)->status, 200);
    EXPECT_THAT(TypesIn(**second), ElementsAre());

    // Once its match is found, a poll is answered at once: nothing waits to break into the match.
    EXPECT_EQ(host.Try("Client/Lobby/Start"), "OK");
    backend->Tick();
    ASSERT_EQ(rooms->opened.size(), 1u);
    rooms->told.push_back({.room = rooms->opened[0].name, .kind = Rooms::News::Kind::Ready});
    backend->Tick();
    EXPECT_THAT(member.UnreadTypes(), ElementsAre("LobbyStart", "MatchmakingSuccess"));
    // The member is read up and still in its lobby, which would normally hold the poll; the match
    // it has been sent to makes the difference.
    EXPECT_FALSE(member.Poll().later);
}

// With a fill wait of zero, one player is enough to open a room, and the other team is left empty
// rather than the start being refused.
TEST_F(LobbyTest, ALonePartyPlaysWithBotsWhenNobodyComes) {
    std::vector<Player> party = Party("alone", 1);
    ReadyAndStart(party);
    backend->Tick();
    ASSERT_EQ(rooms->opened.size(), 1u);
    EXPECT_THAT(Seats(rooms->opened[0].teamA), ElementsAre(party[0].id));
    EXPECT_TRUE(rooms->opened[0].teamB.empty());
}

}  // namespace
}  // namespace kestrelfall::backend

namespace kestrelfall::backend {
namespace {

// Takes a tournament lobby through its whole life with a marshal, two players and an observer,
// checking at each step which ticket may do what.
TEST_F(LobbyTest, AMarshalRunsAnEsportLobbyThatStartsOnOneEsportServer) {
    Player anonymous{backend.get(), ""};
    EXPECT_EQ(anonymous.Try("Esports/GameMarshall/Login", R"({"Username":"Referee","Password":"wrong"})"),
              "InvalidCredentials");
    const auto [status, login] =
        anonymous.Post("Esports/GameMarshall/Login", R"({"Username":"Referee","Password":"whistle-and-flag"})");
    ASSERT_EQ(status, 200);
    // A marshal is handled as a Player for convenience, with ticket and id taken from the login.
    // Its ticket works on the marshal's paths and is refused on the client's.
    Player marshal{backend.get(), login["SessionTicket"].AsString(), login["Id"].AsInt()};
    EXPECT_GE(marshal.id, 2'000'000'000);  // Not an account.
    EXPECT_EQ(marshal.Try("Client/Lobby/CurrentLobbyState"), "InvalidTicket");
    const Json lobby = marshal.Post("Esports/GameMarshall/Lobby/Create", R"({"Name":"Red|Blue"})").second;
    // Code and passes are four digits kept as text, so a leading zero is not lost.
    for (const char* key : {"Code", "ObserverPass", "TeamAPass", "TeamBPass"})
        EXPECT_TRUE(std::regex_match(lobby[key].AsString(), std::regex("[0-9]{4}"))) << key;
    const std::string code = lobby["Code"].AsString();
    // Takes the name of a field, not a pass: join("TeamAPass") looks the pass up in the created
    // lobby. Which pass is given decides the team.
    const auto join = [&](const char* pass) {
        return fmt::format(R"({{"Code":"{}","Pass":"{}","PlayerData":{}}})", code, lobby[pass].AsString(),
                           Character("Tovo"));
    };

    Player red = SignIn("red");
    Player blue = SignIn("blue");
    // The first two rows fail on the form of the code, five digits and a letter. The third has the
    // right code, but an observer's pass does not let a player in.
    const struct {
        std::string body;
        std::string refusal;
    } wrong[] = {
        {R"({"Code":"12345","Pass":"1234"})", "InvalidRequest"},
        {R"({"Code":"12a4","Pass":"1234"})", "InvalidRequest"},
        {fmt::format(R"({{"Code":"{}","Pass":"{}"}})", code, lobby["ObserverPass"].AsString()), "InvalidCredentials"}};
    for (const auto& [body, refusal] : wrong) EXPECT_EQ(red.Try("Esports/Player/Lobby/Join", body), refusal) << body;
    EXPECT_EQ(red.Try("Esports/Player/Lobby"), "NotInLobby");
    EXPECT_EQ(red.Try("Esports/Player/Lobby/Join", join("TeamAPass")), "OK");
    EXPECT_EQ(blue.Try("Esports/Player/Lobby/Join", join("TeamBPass")), "OK");
    const Json asPlayer = red.Post("Esports/Player/Lobby").second;
    EXPECT_EQ(asPlayer["TeamB"].items().at(0)["Id"].AsInt(), blue.id);
    EXPECT_EQ(asPlayer["TeamBPass"].AsString(), "");  // A player does not learn the other team's pass.
    // Every character may be played in a tournament, owned or not; a skin still must be the player's.
    const auto update = [](const std::string& playerData) { return fmt::format(R"({{"PlayerData":{}}})", playerData); };
    // An ordinary lobby refuses this same character to a player who has not bought it, as the test
    // of bad requests shows.
    EXPECT_EQ(red.Try("Esports/Player/Lobby/Update", update(Character("Gorm", "Skin_Gorm_Default"))), "OK");
    const Json unknown = red.Post("Esports/Player/Lobby/Update", update(Character("Nobody"))).second;
    EXPECT_EQ(unknown["errorName"].AsString(), "InvalidRequest");
    EXPECT_EQ(unknown["errorMessage"].AsString(), "There is no such character");
    EXPECT_EQ(red.Try("Esports/Player/Lobby/Update", update(Character("Tovo", "Skin_Tovo_Autumn"))), "InvalidRequest");

    // An observer needs no account, only the code and the observers' pass. The reply brings a
    // ticket of its own for the observer's paths.
    const auto [observed, viewer] = anonymous.Post(
        "Esports/Observer/Lobby/Join",
        fmt::format(R"({{"Code":"{}","Pass":"{}","DisplayName":"Caster"}})", code, lobby["ObserverPass"].AsString()));
    ASSERT_EQ(observed, 200);
    Player observer{backend.get(), viewer["SessionTicket"].AsString(), viewer["Id"].AsInt()};
    const Json seen = observer.Post("Esports/Observer/Lobby").second;
    EXPECT_EQ(seen["TeamA"].items().at(0)["Id"].AsInt(), red.id);
    EXPECT_EQ(seen["TeamB"].items().at(0)["Id"].AsInt(), blue.id);
    EXPECT_EQ(seen["TeamAPass"].AsString(), "");  // The passes go to the marshal only.
    const Json renamed = observer.Post("Esports/Observer/Update", R"({"DisplayName":"Caster Two"})").second;
    EXPECT_EQ(renamed["DisplayName"].AsString(), "Caster Two");
    EXPECT_EQ(marshal.Post("Esports/GameMarshall/Lobby").second["Observers"].items().at(0)["DisplayName"].AsString(),
              "Caster Two");
    EXPECT_EQ(marshal.Post("Esports/GameMarshall/Lobby").second["TeamAPass"].AsString(), lobby["TeamAPass"].AsString());

    EXPECT_EQ(marshal.Try("Esports/GameMarshall/Lobby/Update", R"({"Name":"Falcons|Wolves","Score":"1,0"})"), "OK");
    EXPECT_EQ(marshal.Try("Esports/GameMarshall/Lobby/Start"), "NotReady");
    for (Player* player : {&red, &blue}) EXPECT_EQ(player->Try("Esports/Player/Lobby/Ready"), "OK");
    EXPECT_EQ(blue.Try("Esports/Player/Lobby/NotReady"), "OK");
    EXPECT_EQ(marshal.Try("Esports/GameMarshall/Lobby/Start"), "NotReady");
    EXPECT_EQ(blue.Try("Esports/Player/Lobby/Ready"), "OK");
    EXPECT_EQ(red.Try("Esports/GameMarshall/Lobby/Start"), "InvalidTicket");
    EXPECT_EQ(marshal.Try("Esports/GameMarshall/Lobby/Start"), "OK");
    EXPECT_EQ(marshal.Try("Esports/GameMarshall/Lobby/Start"), "LobbyStarted");
    // No tick has run since the start: a tournament lobby opens its room within the request,
    // whereas a party waits in the queue for the next tick.
    ASSERT_EQ(rooms->opened.size(), 1u);
    const HostedRoom room = rooms->opened[0];
    EXPECT_TRUE(room.isEsport);
    EXPECT_THAT(Seats(room.teamA), ElementsAre(red.id));
    EXPECT_THAT(Seats(room.teamB), ElementsAre(blue.id));
    rooms->told.push_back({.room = room.name, .kind = Rooms::News::Kind::Ready});
    backend->Tick();

    std::vector<std::string> names;
    // Asks from id 0, so the reply covers everything the observer was told since it came in. The
    // four changes of readiness appear in the order they were made, and the marshal's refused
    // starts do not appear.
    const Json polled = observer.Post("Esports/Observer/Ping", R"({"NotificationId":0})").second;
    for (const Json& notice : polled["Notifications"].items()) names.push_back(notice["Type"].AsString());
    EXPECT_THAT(names, ElementsAre("ELobbyAccountData", "ELobbyUpdate", "ELobbyReady", "ELobbyReady", "ELobbyNotReady",
                                   "ELobbyReady", "ELobbyStart"));
    Json start;
    for (const Json& notice : red.Unread())
        if (notice["Type"].AsString() == "ELobbyStart") start = notice["Data"];
    EXPECT_EQ(std::to_string(start["RoomId"].AsInt()), room.name);
    EXPECT_EQ(start["Token"].AsString(), room.teamA[0].token);
    EXPECT_EQ(start["Password"].AsString(), room.password);
    // The observer watches with a token of its own, which seats nobody as a player.
    const std::string watching = polled["Notifications"].items().back()["Data"]["Token"].AsString();
    EXPECT_FALSE(watching.empty());
    EXPECT_NE(watching, room.teamA[0].token);
    EXPECT_NE(watching, room.teamB[0].token);
    // While the match lives, the players' profiles name it, for a player who drops out to come back.
    const Json profile = red.Post("Client/Profile/Info").second;
    EXPECT_EQ(profile["EsportsRoomId"].AsString(), room.name);
    EXPECT_EQ(profile["RoomToken"].AsString(), room.teamA[0].token);
    EXPECT_EQ(observer.Try("Client/Profile/Info"), "InvalidTicket");
    rooms->told.push_back({.room = room.name, .kind = Rooms::News::Kind::Ended, .why = "played out"});
    backend->Tick();
    EXPECT_EQ(red.Post("Client/Profile/Info").second["EsportsRoomId"].AsString(), "");

    EXPECT_EQ(marshal.Try("Esports/GameMarshall/Lobby/Kick", fmt::format(R"({{"Id":{}}})", blue.id)), "OK");
    EXPECT_EQ(blue.Try("Esports/Player/Lobby"), "NotInLobby");
    // The second quit finds the player in no lobby and is still accepted, as with ordinary
    // lobbies.
    for (int twice = 0; twice < 2; ++twice) EXPECT_EQ(red.Try("Esports/Player/Lobby/Quit"), "OK");
    EXPECT_EQ(observer.Try("Esports/Observer/Lobby/Quit"), "OK");
    EXPECT_EQ(observer.Try("Esports/Observer/Lobby"), "NotInLobby");
    EXPECT_EQ(marshal.Try("Esports/GameMarshall/Lobby/Quit"), "OK");  // Which closes the lobby.
    EXPECT_EQ(marshal.Try("Esports/GameMarshall/Lobby"), "NotInLobby");
}

// The seats are settled when the marshal starts, not when the server is ready. This test puts a
// join exactly between the two.
TEST_F(LobbyTest, APlayerWhoJoinsWhileTheEsportServerOpensWaitsForTheNextMatch) {
    const auto [status, login] = Player{backend.get(), ""}.Post(
        "Esports/GameMarshall/Login", R"({"Username":"Referee","Password":"whistle-and-flag"})");
    ASSERT_EQ(status, 200);
    Player marshal{backend.get(), login["SessionTicket"].AsString(), login["Id"].AsInt()};
    const Json lobby = marshal.Post("Esports/GameMarshall/Lobby/Create").second;
    const auto join = [&](const char* pass) {
        return fmt::format(R"({{"Code":"{}","Pass":"{}","PlayerData":{}}})", lobby["Code"].AsString(),
                           lobby[pass].AsString(), Character("Tovo"));
    };
    Player red = SignIn("red");
    Player late = SignIn("late");
    EXPECT_EQ(red.Try("Esports/Player/Lobby/Join", join("TeamAPass")), "OK");
    EXPECT_EQ(red.Try("Esports/Player/Lobby/Ready"), "OK");
    EXPECT_EQ(marshal.Try("Esports/GameMarshall/Lobby/Start"), "OK");
    ASSERT_EQ(rooms->opened.size(), 1u);
    EXPECT_EQ(late.Try("Esports/Player/Lobby/Join", join("TeamBPass")), "OK");

    rooms->told.push_back({.room = rooms->opened[0].name, .kind = Rooms::News::Kind::Ready});
    backend->Tick();
    // Returns the Data of the start notice, or an empty object when none came. A missing Token
    // reads as an empty string, so both players can be checked in the same way.
    const auto startOf = [](Player& player) {
        for (const Json& notice : player.Unread())
            if (notice["Type"].AsString() == "ELobbyStart") return notice["Data"];
        return Json(Json::Object{});
    };
    EXPECT_EQ(startOf(red)["Token"].AsString(), rooms->opened[0].teamA[0].token);
    EXPECT_EQ(red.Post("Client/Profile/Info").second["EsportsRoomId"].AsString(), rooms->opened[0].name);
    // The server does not seat who came after the start, so nothing offers that match to them.
    EXPECT_EQ(startOf(late)["Token"].AsString(), "");
    EXPECT_EQ(late.Post("Client/Profile/Info").second["EsportsRoomId"].AsString(), "");
}

TEST_F(LobbyTest, FiveWrongMarshalPasswordsInARowSlowThatAddressAlone) {
    std::int64_t now = 1'800'000'000;
    backend.reset();
    // The clock is captured by reference, so adding to now moves the backend's time without
    // sleeping.
    backend = Make(std::chrono::milliseconds(0), std::chrono::seconds(30), std::chrono::milliseconds(0),
                   [&now] { return now; });
    Player guessing{backend.get(), ""};
    const std::string wrong = R"({"Username":"Referee","Password":"guess"})";
    const std::string right = R"({"Username":"Referee","Password":"whistle-and-flag"})";
    // Uses the backend's own constant, so the loop spends exactly the free tries, and the next
    // attempt is the first that has to wait.
    for (int attempt = 0; attempt < EsportLobbies::kFreeSignInTries; ++attempt)
        EXPECT_EQ(guessing.Try("Esports/GameMarshall/Login", wrong), "InvalidCredentials");
    // Even the right password waits now, and says for how long.
    const auto [status, refusal] = guessing.Post("Esports/GameMarshall/Login", right);
    EXPECT_EQ(status, 429);
    EXPECT_THAT(refusal["errorMessage"].AsString(), testing::HasSubstr("try again in 30 s"));
    // After 29 of the 30 seconds one is left. The attempts refused meanwhile do not lengthen the
    // wait, for one second later the right password is accepted.
    now += 29;
    EXPECT_THAT(guessing.Post("Esports/GameMarshall/Login", right).second["errorMessage"].AsString(),
                testing::HasSubstr("try again in 1 s"));
    now += 1;
    EXPECT_EQ(guessing.Try("Esports/GameMarshall/Login", right), "OK");

    Player elsewhere{backend.get(), ""};
    // A different address has its own count, so it is let in whatever the first address did. A
    // single wrong password there does not slow the right one that follows.
    elsewhere.address = "192.0.2.7";
    EXPECT_EQ(elsewhere.Try("Esports/GameMarshall/Login", right), "OK");
    EXPECT_EQ(elsewhere.Try("Esports/GameMarshall/Login", wrong), "InvalidCredentials");
    EXPECT_EQ(elsewhere.Try("Esports/GameMarshall/Login", right), "OK");  // One wrong is not in a row.
}

/// A marshal's lobby, with the code and passes of its creation.
struct EsportLobby {
    Player marshal;
    Json info;

    // Takes the field's name, such as "TeamAPass", and looks up the pass kept from the creation of
    // the lobby.
    std::string Join(const char* pass) const {
        return fmt::format(R"({{"Code":"{}","Pass":"{}","PlayerData":{}}})", info["Code"].AsString(),
                           info[pass].AsString(), Character("Tovo"));
    }
    // Returns the text of the ELobbyNotice messages alone, but moves past each notice in the
    // reply. Notices of other types are gone after the call, so read them first where they matter.
    // The marshal has its own ping path.
    std::vector<std::string> Notices() {
        std::vector<std::string> lines;
        const Json reply =
            marshal.Post("Esports/GameMarshall/Ping", fmt::format(R"({{"NotificationId":{}}})", marshal.lastSeen))
                .second;
        for (const Json& notice : reply["Notifications"].items()) {
            marshal.lastSeen = notice["NotificationId"].AsInt();
            if (notice["Type"].AsString() == "ELobbyNotice") lines.push_back(notice["Data"]["Message"].AsString());
        }
        return lines;
    }
};

// The bar separates the two team names, the first for team A; the message about a missing player
// later names "Wolves" for someone on team B. The lobby is returned together with its signed-in
// marshal.
EsportLobby OpenEsportLobby(Backend* backend, std::string_view names = "Falcons|Wolves") {
    const auto [status, login] = Player{backend, ""}.Post("Esports/GameMarshall/Login",
                                                          R"({"Username":"Referee","Password":"whistle-and-flag"})");
    EXPECT_EQ(status, 200);
    Player marshal{backend, login["SessionTicket"].AsString(), login["Id"].AsInt()};
    const Json info =
        marshal.Post("Esports/GameMarshall/Lobby/Create", fmt::format(R"({{"Name":"{}"}})", names)).second;
    return {marshal, info};
}

// Ends one match from the server's side and one by the marshal, and checks that the lobby can
// start again after each.
TEST_F(LobbyTest, AnEsportMatchThatNeverFillsGivesTheLobbyBackAndTellsTheMarshalWhoNeverCame) {
    EsportLobby lobby = OpenEsportLobby(backend.get());
    Player red = SignIn("red");
    Player blue = SignIn("blue");
    EXPECT_EQ(red.Try("Esports/Player/Lobby/Join", lobby.Join("TeamAPass")), "OK");
    EXPECT_EQ(blue.Try("Esports/Player/Lobby/Join", lobby.Join("TeamBPass")), "OK");
    // The marshal's message refers to players by display name, so the name is read from the lobby
    // instead of being assumed.
    const std::string blueName =
        lobby.marshal.Post("Esports/GameMarshall/Lobby").second["TeamB"].items().at(0)["DisplayName"].AsString();
    // Usable for each match in turn, because readiness is cleared when a match ends and back() is
    // always the room just opened.
    const auto readyAndStart = [&] {
        for (Player* player : {&red, &blue}) EXPECT_EQ(player->Try("Esports/Player/Lobby/Ready"), "OK");
        EXPECT_EQ(lobby.marshal.Try("Esports/GameMarshall/Lobby/Start"), "OK");
        rooms->told.push_back({.room = rooms->opened.back().name, .kind = Rooms::News::Kind::Ready});
        backend->Tick();
    };

    readyAndStart();
    const HostedRoom first = rooms->opened.back();
    EXPECT_EQ(first.waitSeconds, 600);  // The host's setting reaches the server.
    EXPECT_EQ(lobby.marshal.Try("Esports/GameMarshall/Lobby/Start"), "LobbyStarted");
    lobby.Notices();
    // Its server gave up waiting, with red there and blue never come.
    rooms->told.push_back(
        {.room = first.name, .kind = Rooms::News::Kind::Ended, .present = std::vector<int>{int(red.id)}});
    backend->Tick();
    // Only red was listed as present, so blue is the one named as missing. The 10 minutes are the
    // 600 seconds that the room was opened with.
    EXPECT_THAT(lobby.Notices(),
                ElementsAre(fmt::format("The match gave up after 10 min without {} (Wolves).", blueName)));
    const Json after = lobby.marshal.Post("Esports/GameMarshall/Lobby").second;
    EXPECT_EQ(after["Status"].AsString(), "Open");
    EXPECT_EQ(after["Score"].AsString(), "0,0");
    for (const char* team : {"TeamA", "TeamB"}) EXPECT_EQ(after[team].items().at(0)["Ready"].AsInt(), 0) << team;
    EXPECT_EQ(red.Post("Client/Profile/Info").second["EsportsRoomId"].AsString(), "");

    // The next match starts in the same lobby; the marshal may end it, waiting or running.
    readyAndStart();
    const std::string second = rooms->opened.back().name;
    EXPECT_NE(second, first.name);
    // An observer who comes in while it runs is sent into it.
    const auto [entered, watcher] = Player{backend.get(), ""}.Post(
        "Esports/Observer/Lobby/Join",
        fmt::format(R"({{"Code":"{}","Pass":"{}","DisplayName":"Late"}})", lobby.info["Code"].AsString(),
                    lobby.info["ObserverPass"].AsString()));
    ASSERT_EQ(entered, 200);
    Player late{backend.get(), watcher["SessionTicket"].AsString(), watcher["Id"].AsInt()};
    // The observer has missed the earlier notices of this lobby. Its single one is the start,
    // which tells it where the running match is.
    const Json told = late.Post("Esports/Observer/Ping", R"({"NotificationId":0})").second["Notifications"];
    ASSERT_EQ(told.items().size(), 1u);
    EXPECT_EQ(told.items()[0]["Type"].AsString(), "ELobbyStart");
    EXPECT_EQ(std::to_string(told.items()[0]["Data"]["RoomId"].AsInt()), second);
    EXPECT_EQ(red.Try("Esports/GameMarshall/Lobby/EndMatch"), "InvalidTicket");
    lobby.Notices();
    red.Unread();
    EXPECT_EQ(lobby.marshal.Try("Esports/GameMarshall/Lobby/EndMatch"), "OK");
    // Only the second room was closed by the backend. The first ended through news from its server
    // and is not in the list.
    EXPECT_THAT(rooms->closed, ElementsAre(second));
    // Everybody in the lobby is told, whether ready or not, playing or watching.
    const auto noticesIn = [](const Json& notifications) {
        std::vector<std::string> lines;
        for (const Json& notice : notifications.items())
            if (notice["Type"].AsString() == "ELobbyNotice") lines.push_back(notice["Data"]["Message"].AsString());
        return lines;
    };
    const auto ended = ElementsAre("The marshal ended the match: everybody is back in the lobby.");
    EXPECT_THAT(lobby.Notices(), ended);
    EXPECT_THAT(noticesIn(Json(red.Unread())), ended);
    // Blue has read nothing until now, so a single message here also shows that the one about the
    // missing player did not go to it.
    EXPECT_THAT(noticesIn(Json(blue.Unread())), ended);
    EXPECT_THAT(noticesIn(late.Post("Esports/Observer/Ping", R"({"NotificationId":0})").second["Notifications"]),
                ended);
    // With no match left to end, the request is refused, and the lobby stays open for the start
    // that follows.
    EXPECT_EQ(lobby.marshal.Try("Esports/GameMarshall/Lobby/EndMatch"), "NotFound");
    EXPECT_EQ(red.Post("Client/Profile/Info").second["EsportsRoomId"].AsString(), "");
    readyAndStart();
    EXPECT_EQ(rooms->opened.size(), 3u);
}

TEST_F(LobbyTest, AnEsportServerThatNeverStartsGivesTheLobbyBackAndTellsTheMarshal) {
    backend.reset();
    // With a ready timeout of zero, the first tick after a start finds the server overdue.
    backend = Make(std::chrono::milliseconds(0), std::chrono::milliseconds(0));
    EsportLobby lobby = OpenEsportLobby(backend.get());
    Player red = SignIn("red");
    EXPECT_EQ(red.Try("Esports/Player/Lobby/Join", lobby.Join("TeamAPass")), "OK");
    const auto readyAndStart = [&] {
        EXPECT_EQ(red.Try("Esports/Player/Lobby/Ready"), "OK");
        EXPECT_EQ(lobby.marshal.Try("Esports/GameMarshall/Lobby/Start"), "OK");
        // Clears what the marshal has been told so far, so each check below sees just the message
        // about the match that was started last.
        lobby.Notices();
    };
    // One server is never ready in time, the next fails before it is: the marshal hears of each.
    readyAndStart();
    backend->Tick();
    EXPECT_THAT(rooms->closed, ElementsAre(rooms->opened.back().name));
    EXPECT_THAT(lobby.Notices(), ElementsAre(testing::HasSubstr("server did not start")));
    readyAndStart();
    rooms->told.push_back({.room = rooms->opened.back().name, .kind = Rooms::News::Kind::Ended, .why = "died"});
    backend->Tick();
    EXPECT_THAT(lobby.Notices(), ElementsAre(testing::HasSubstr("server did not start")));
    // A match that the marshal ends says only that.
    readyAndStart();
    EXPECT_EQ(lobby.marshal.Try("Esports/GameMarshall/Lobby/EndMatch"), "OK");
    // The tick gives the timeout its chance to act on a room that the marshal has already ended. A
    // second message would show up in the check below.
    backend->Tick();
    EXPECT_THAT(lobby.Notices(), ElementsAre(testing::HasSubstr("marshal ended the match")));
}

// Counts wrong passes for the lobby as a whole. The senders use different addresses and accounts,
// so no other count can explain the refusals.
TEST_F(LobbyTest, WrongPassesForALobbySlowEveryTryForItAndTheMarshalIsTold) {
    std::int64_t now = 1'800'000'000;
    backend.reset();
    backend = Make(std::chrono::milliseconds(0), std::chrono::seconds(30), std::chrono::milliseconds(0),
                   [&now] { return now; });
    EsportLobby lobby = OpenEsportLobby(backend.get());
    const std::string code = lobby.info["Code"].AsString();
    const std::string rightA = lobby.info["TeamAPass"].AsString();
    const auto guess = [&](const Player& from, const std::string& pass) {
        return from.Try("Esports/Player/Lobby/Join",
                        fmt::format(R"({{"Code":"{}","Pass":"{}","PlayerData":{}}})", code, pass, Character("Tovo")));
    };
    // Gives a four-digit pass that is wrong for certain. Index 7 becomes "0007"; if the lobby
    // happens to use that as one of its three passes, 5007 is taken instead. Without this the test
    // would fail now and then, as the passes differ from run to run.
    const auto wrongPass = [&](int index) {
        std::string pass = fmt::format("{:04}", index);
        for (const char* key : {"ObserverPass", "TeamAPass", "TeamBPass"})
            if (pass == lobby.info[key].AsString()) pass = fmt::format("{:04}", (index + 5000) % 10'000);
        return pass;
    };
    // Each guess from an address of its own: only the lobby's count holds them back.
    std::vector<Player> guessers;
    // Two more than the free tries, so the last two have not guessed yet when the lobby starts to
    // hold everyone back.
    for (int index = 0; index < EsportLobbies::kFreePassTries + 2; ++index) {
        guessers.push_back(SignIn(fmt::format("guesser-{}", index)));
        guessers.back().address = fmt::format("198.51.100.{}", index + 1);
    }
    for (int index = 0; index < EsportLobbies::kFreePassTries; ++index)
        EXPECT_EQ(guess(guessers[index], wrongPass(index)), "InvalidCredentials");
    EXPECT_THAT(lobby.Notices(), ElementsAre(testing::HasSubstr("5 wrong passes")));
    // Now every try waits, the right pass too, so that a guess learns nothing; observers' tries count as well.
    Player player = SignIn("player");
    EXPECT_EQ(guess(guessers[5], rightA), "TooManyRequests");
    EXPECT_EQ(guess(player, rightA), "TooManyRequests");
    const Player caster{backend.get(), ""};
    EXPECT_EQ(
        caster.Try("Esports/Observer/Lobby/Join", fmt::format(R"({{"Code":"{}","Pass":"{}","DisplayName":"Caster"}})",
                                                              code, lobby.info["ObserverPass"].AsString())),
        "TooManyRequests");
    // Once the pause is over, the next try is judged again. The right pass does not start a new
    // pause, so the wrong one after it is still answered; that one does, and the try after it has
    // to wait.
    now += EsportLobbies::kPassPauseSeconds;
    EXPECT_EQ(guess(player, rightA), "OK");
    EXPECT_EQ(guess(guessers[6], wrongPass(6)), "InvalidCredentials");
    EXPECT_EQ(guess(guessers[5], wrongPass(5)), "TooManyRequests");
    // A player who has entered comes back with its pass at once, but waits like anyone for any other pass.
    EXPECT_EQ(guess(player, rightA), "OK");
    EXPECT_EQ(guess(player, wrongPass(7)), "TooManyRequests");

    // A guesser who tries as fast as it may is answered a few times a minute, hour after hour...
    int answered = 0;
    // Advances the test's clock and the loop together, with one try each five seconds and the
    // guessers taking turns. At second 35 it is the turn of guesser 0 again, with pass "0107".
    // Only tries that were judged are counted, not those told to wait.
    for (int second = 0; second < 2 * EsportLobbies::kPassWindowSeconds; second += 5, now += 5)
        answered += guess(guessers[second / 5 % guessers.size()], wrongPass(100 + second / 5)) == "InvalidCredentials";
    // One answer for each pause that fits into a window, and one more at its edge, over two
    // windows.
    EXPECT_LE(answered, 2 * (EsportLobbies::kPassWindowSeconds / EsportLobbies::kPassPauseSeconds + 1));
    now += EsportLobbies::kPassPauseSeconds;
    EXPECT_EQ(guess(guessers[0], wrongPass(9999)), "InvalidCredentials");
    EXPECT_EQ(guess(SignIn("eager"), rightA), "TooManyRequests");
    EXPECT_THAT(lobby.Notices().back(), testing::HasSubstr("players may have to wait"));
    // ...and once the guessing stops, the window empties and the lobby takes every try again.
    now += EsportLobbies::kPassWindowSeconds;
    EXPECT_EQ(guess(SignIn("late"), rightA), "OK");
}

// Each type that the host sends is sent somewhere on a party's, a friend's and a tournament's way, with the payload
// that its record describes (under test the host stops on any other); the types that it never sends are not.
TEST_F(LobbyTest, EveryNotificationTypeThatTheHostSendsIsSentOnThePlayersWaysAndNoOther) {
    std::int64_t now = 1'800'000'000;
    backend.reset();
    backend = Make(std::chrono::milliseconds(0), std::chrono::seconds(30), std::chrono::milliseconds(0),
                   [&now] { return now; });
    // Collects the names of the types heard by anyone in this test. A set, because it matters
    // whether a type was sent and not how often.
    std::set<std::string> told;
    // Works like Unread, but also records each type and returns the Data alone. The path can be
    // chosen because a marshal pings elsewhere than a player.
    const auto hear = [&](Player& who, std::string_view ping = "Client/Ping") {
        std::vector<Json> heard;
        const Json reply = who.Post(ping, fmt::format(R"({{"NotificationId":{}}})", who.lastSeen)).second;
        for (const Json& notice : reply["Notifications"].items()) {
            who.lastSeen = notice["NotificationId"].AsInt();
            told.insert(notice["Type"].AsString());
            heard.push_back(notice["Data"]);
        }
        return heard;
    };
    const auto player = [](const Player& who) { return fmt::format(R"({{"PlayerId":{}}})", who.id); };

    // A party that invites, is turned down, fills, readies, kicks, loses a player and is matched into a room.
    Player host = SignIn("host");
    Player guest = SignIn("guest");
    Player other = SignIn("other");
    EXPECT_EQ(host.Try("Client/Lobby/Create", Body(Character("Tovo"))), "OK");
    EXPECT_EQ(host.Try("Client/Lobby/Invite", player(guest)), "OK");
    // The guest has nothing else unread, so the first entry is the invitation's Data, which
    // JoinBody takes as it is.
    EXPECT_EQ(guest.Try("Client/Lobby/Join", JoinBody(hear(guest).at(0))), "OK");
    EXPECT_EQ(host.Try("Client/Lobby/Invite", player(other)), "OK");
    EXPECT_EQ(other.Try("Client/Friend/RejectLobbyInvite", player(host)), "OK");
    EXPECT_EQ(host.Try("Client/Lobby/Invite", player(other)), "OK");
    EXPECT_EQ(other.Try("Client/Lobby/Join", JoinBody(hear(other).at(0))), "OK");
    EXPECT_EQ(other.Try("Client/Lobby/Quit"), "OK");
    EXPECT_EQ(guest.Try("Client/Lobby/Ready"), "OK");
    EXPECT_EQ(guest.Try("Client/Lobby/NotReady"), "OK");
    EXPECT_EQ(host.Try("Client/Lobby/Kick", player(guest)), "OK");
    // One guest has quit and the other has been kicked, so the host is alone and its own ready is
    // enough to start.
    EXPECT_EQ(host.Try("Client/Lobby/Ready"), "OK");
    EXPECT_EQ(host.Try("Client/Lobby/Start"), "OK");
    backend->Tick();
    rooms->told.push_back({.room = rooms->opened.back().name, .kind = Rooms::News::Kind::Ready});
    backend->Tick();
    // A friend request, a grant and a mail.
    EXPECT_EQ(host.Try("Client/Friend/SendFriendRequest", player(guest)), "OK");
    EXPECT_EQ(host.Try("Client/Admin/AddResources", AdminGrant("PlayerExp", "Progression", 10)), "OK");
    MailExperience(host, 10);
    // Notices wait until they are read, so a single read at the end collects all that happened to
    // the three above.
    for (Player* each : {&host, &guest, &other}) hear(*each);

    // A tournament's lobby, through a match that gives up, a player back online, a kick, a leave and its close.
    EsportLobby lobby = OpenEsportLobby(backend.get());
    Player red = SignIn("red");
    Player blue = SignIn("blue");
    EXPECT_EQ(red.Try("Esports/Player/Lobby/Join", lobby.Join("TeamAPass")), "OK");
    EXPECT_EQ(blue.Try("Esports/Player/Lobby/Join", lobby.Join("TeamBPass")), "OK");
    EXPECT_EQ(lobby.marshal.Try("Esports/GameMarshall/Lobby/Update", R"({"Name":"Red|Blue","Score":"1,0"})"), "OK");
    // Sent before red was ever ready, since the ready requests that follow must be the last word
    // before the start.
    EXPECT_EQ(red.Try("Esports/Player/Lobby/NotReady"), "OK");
    for (Player* each : {&red, &blue}) EXPECT_EQ(each->Try("Esports/Player/Lobby/Ready"), "OK");
    EXPECT_EQ(lobby.marshal.Try("Esports/GameMarshall/Lobby/Start"), "OK");
    rooms->told.push_back({.room = rooms->opened.back().name, .kind = Rooms::News::Kind::Ready});
    backend->Tick();
    rooms->told.push_back({.room = rooms->opened.back().name,
                           .kind = Rooms::News::Kind::Ended,
                           .present = std::vector<int>{int(red.id)}});
    backend->Tick();
    // Moves the clock just past the time for which a player counts as online, so that red's next
    // ping is a return and is told as one.
    now += EsportLobbies::kOnlineSeconds + 1;
    hear(red);
    // The order matters: the marshal's quit closes the lobby, so the kick and the leave have to
    // come before it.
    EXPECT_EQ(lobby.marshal.Try("Esports/GameMarshall/Lobby/Kick", fmt::format(R"({{"Id":{}}})", blue.id)), "OK");
    EXPECT_EQ(red.Try("Esports/Player/Lobby/Quit"), "OK");
    EXPECT_EQ(lobby.marshal.Try("Esports/GameMarshall/Lobby/Quit"), "OK");
    hear(lobby.marshal, "Esports/GameMarshall/Ping");
    for (Player* each : {&red, &blue}) hear(*each);

    // Built from the table of notification types, taking those marked as sent. The comparison
    // works in both directions: a type newly marked needs a step in this test that triggers it,
    // and a type heard without the mark fails as well.
    std::set<std::string> sent;
    for (const api::Notification& notification : api::kNotifications)
        if (notification.isSent) sent.emplace(NotificationName(notification.type));
    EXPECT_EQ(told, sent);
}

}  // namespace
}  // namespace kestrelfall::backend
