/*
 * Feeds JSON notices to the static lobby manager and checks its table of players, the events it
 * raises and how team names and scores are parsed. No server takes part: Read turns a JSON text
 * into the record a handler expects, and the test calls the handler directly. The manager's state
 * outlives a single test, so each test that uses the table begins with SetupLobby to put its own
 * players in place.
 */
#include <gmock/gmock.h>

#include <fmt/core.h>

#include "backend/lobby/esport_lobby.h"
#include "backend/sdk/vorq_server_notification.h"
#include "engine/core/json.h"
#include "engine/core/json_data.h"

namespace kestrelfall {
namespace {

// The caller names the record type, since the text cannot tell it. The type needs a default
// constructor and has to be known to engine::Reflect.
template <class Record>
Record Read(std::string_view json) {
    Record record;
    engine::ReadJson(engine::Json::Parse(json), engine::Reflect(record));
    return record;
}

/// The lobby is static: what a test subscribes to it goes with the test.
class EsportLobbyTest : public testing::Test {
protected:
    // The handlers added below hold references to locals of a test body, which are gone once that
    // body returns, so none may stay subscribed.
    ~EsportLobbyTest() override {
        EsportLobbyManager::OnPlayerReadyEvent().Clear();
        EsportLobbyManager::OnLobbyStartEvent().Clear();
    }
};

TEST_F(EsportLobbyTest, TeamNamesAndScoresReadAsTheMarshalWritesThem) {
    // Surrounding quotes are dropped, but spaces inside a two-part name are kept. Anything that
    // does not split into exactly two parts falls back to A and B: "a|b|c" has three parts and
    // "Red" has one.
    const struct {
        const char* text;
        const char* teamA;
        const char* teamB;
    } names[] = {{"\"Red|Blue\"", "Red", "Blue"},
                 {"Red", "A", "B"},
                 {"a|b|c", "A", "B"},
                 {"  ", "A", "B"},
                 {" Red | Blue", " Red ", " Blue"}};
    for (const auto& [text, teamA, teamB] : names) {
        const ELobbyName name(text);
        EXPECT_EQ(name.Name_TeamA, teamA) << text;
        EXPECT_EQ(name.Name_TeamB, teamB) << text;
    }
    // Spaces and quotes are ignored here. A half that is no number reads as 0 while the other is
    // kept, so "x,2" gives 0 and 2; a text with one number gives 0 and 0, not 5 and 0.
    const struct {
        const char* text;
        int teamA;
        int teamB;
    } scores[] = {{" 3 , 4 ", 3, 4}, {"x,2", 0, 2}, {"5", 0, 0}, {"", 0, 0}, {"\"1,2\"", 1, 2}};
    for (const auto& [text, teamA, teamB] : scores) {
        const ELobbyScores score(text);
        EXPECT_EQ(score.Score_TeamA, teamA) << text;
        EXPECT_EQ(score.Score_TeamB, teamB) << text;
    }
}

TEST_F(EsportLobbyTest, TheLobbyFollowsItsNoticesAndIgnoresStrangers) {
    // Account 9 stands under Observers and under TeamA, so four entries make three players.
    EsportLobbyManager::SetupLobby(Read<EsportLobbyFullInfoResponse>(
        R"({"Id":4,"Name":"Red|Blue","Observers":[{"Id":9,"Type":"Observer"}],)"
        R"("TeamA":[{"Id":9,"Type":"TeamA"},{"Id":11,"Type":"TeamA","Ready":1}],"TeamB":[{"Id":12,"Type":"TeamB"}]})"));
    ASSERT_EQ(EsportLobbyManager::GetJoinedPlayers()->size(), 3u);
    EXPECT_EQ(EsportLobbyManager::GetJoinedPlayer(9)->Type, "Observer");  // The first entry of an account wins.

    std::vector<std::string> heard;
    EsportLobbyManager::OnPlayerReadyEvent().Add(
        [&](int id, bool isReady) { heard.push_back(std::to_string(id) + (isReady ? "+" : "-")); });
    EsportLobbyManager::OnLobbyStartEvent().Add(
        [&](int room, const std::string&, const std::string&) { heard.push_back("start " + std::to_string(room)); });
    EsportLobbyManager::OnStart(Read<ELobbyStartNotification>(R"({"RoomId":57,"Password":"p","Token":"t"})"));
    // Starting resets readiness before the start itself is told, and 11, which came in ready, is
    // reported as not ready like the others.
    EXPECT_THAT(heard, testing::ElementsAre("9-", "11-", "12-", "start 57"));
    EXPECT_EQ(EsportLobbyManager::currentResult().room_id, "57");

    // Account data for a stranger without its data adds nobody.
    EsportLobbyManager::OnAccountData(Read<ELobbyAccountDataNotification>(R"({"AccountId":30})"));
    EXPECT_FALSE(EsportLobbyManager::PlayerExist(30));
    // The same notice with its data does add the stranger, and marks it as online.
    EsportLobbyManager::OnAccountData(
        Read<ELobbyAccountDataNotification>(R"({"AccountId":31,"AccountData":{"Type":"TeamB"}})"));
    EXPECT_TRUE(EsportLobbyManager::GetJoinedPlayer(31)->IsOnline);
}

TEST_F(EsportLobbyTest, AReadyNoticeTellsTheParticipantItselfHoweverTheTableChangedSince) {
    EsportLobbyManager::SetupLobby(
        Read<EsportLobbyFullInfoResponse>(R"({"Id":5,"TeamA":[{"Id":20,"Type":"TeamA"},{"Id":21,"Type":"TeamA"}]})"));
    int told = 0;
    EsportLobbyManager::GetJoinedPlayer(21)->OnPlayerInfoUpdated.Add([&] { ++told; });
    // The table grows past its room and loses the one before: a panel that follows 21 must still hear it.
    for (int newcomer = 40; newcomer < 48; ++newcomer) {
        // Doubled braces are fmt's escape for single ones, so only the lone pair takes the account
        // number.
        EsportLobbyManager::OnAccountData(Read<ELobbyAccountDataNotification>(
            fmt::format(R"({{"AccountId":{},"AccountData":{{"Type":"TeamB"}}}})", newcomer)));
    }
    EsportLobbyManager::OnLeave(Read<ELobbyLeaveNotification>(R"({"AccountId":20})"));
    EsportLobbyManager::OnReady(Read<ELobbyReadyNotification>(R"({"AccountId":21})"));
    EXPECT_TRUE(EsportLobbyManager::GetJoinedPlayer(21)->IsReady());
    EsportLobbyManager::OnNotReady(Read<ELobbyNotReadyNotification>(R"({"AccountId":21})"));
    EXPECT_FALSE(EsportLobbyManager::GetJoinedPlayer(21)->IsReady());
    // One call for ready and one for not ready; the eight newcomers and the leaving of 20 must not
    // raise this participant's event.
    EXPECT_EQ(told, 2);
}

}  // namespace
}  // namespace kestrelfall
