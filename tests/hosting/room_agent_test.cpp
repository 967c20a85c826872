/*
 * Talks to a RoomAgent over HTTP at its own address and compares the replies with what ReportOf
 * and the news callback have recorded. The fixture opens two rooms under different tokens, and its
 * posts name the first, so the second shows whether anything leaks across.
 */
#include "hosting/room_agent.h"

#include <gmock/gmock.h>
#include <httplib.h>

namespace kestrelfall {
namespace {

class RoomAgentTest : public testing::Test {
protected:
    RoomAgentTest() {
        agent.Open({.name = "a&b", .mode = "Duel", .teamB = {{7, "seven"}}}, "ours");
        agent.Open({.name = "other"}, "theirs");
    }

    httplib::Response Post(const std::string& path, httplib::Params fields, const std::string& token) {
        // Two paths name the room in another field than the rest. The ampersand in the name has to
        // survive form encoding, or the agent would look for a room "a".
        fields.emplace(path == "/players" || path == "/results" ? "room_id" : "roomName", "a&b");
        return *client.Post(path, {{"Authorization", "Bearer " + token}}, fields);
    }

    const std::string team = R"({"Status":3,"TeamInfo":[]})";
    std::vector<std::string> news;
    // Declared after news, which the callback fills, and before client, which needs the address.
    RoomAgent agent{[this](const std::string&, const std::string& line) { news.push_back(line); }};
    httplib::Client client{"http://" + agent.address()};
};

TEST_F(RoomAgentTest, OnlyTheRoomsOwnServerMayListPostAndExit) {
    const httplib::Params results{{"teamA_json", team}, {"teamB_json", team}};
    for (const char* path : {"/players", "/results", "/exit"}) {
        // No token, a prefix of the right one, and the right one of another room.
        for (const char* token : {"", "our", "theirs"}) {
            const httplib::Response refusal = Post(path, results, token);
            EXPECT_EQ(refusal.status, 401) << path << token;
            EXPECT_THAT(refusal.body, testing::Not(testing::HasSubstr("seven")));
        }
    }
    EXPECT_THAT(news, testing::IsEmpty());

    EXPECT_EQ(Post("/players", {}, "ours").body,
              R"({"status":200,"code":"OK","message":"","GameMode":"Duel","TeamA":[],)"
              R"("TeamB":[{"AccountId":7,"Token":"seven"}]})");
    EXPECT_EQ(Post("/results", results, "ours").status, 200);
    EXPECT_EQ(Post("/exit", {}, "ours").status, 200);
    // The report keeps teamB_json under "TeamB", and dumping it gives back the posted text.
    EXPECT_EQ(agent.ReportOf("a&b").results["TeamB"].Dump(), team);
    EXPECT_TRUE(agent.ReportOf("a&b").wantsExit);
    EXPECT_FALSE(agent.ReportOf("other").wantsExit);
}

TEST_F(RoomAgentTest, NonsenseChangesNothingAndCannotForgeALine) {
    EXPECT_EQ(Post("/status", {}, "").status, 400);
    // Team A is valid here, so the null below shows that a half-good post is not half stored.
    EXPECT_EQ(Post("/results", {{"teamA_json", team}, {"teamB_json", "{\xff"}}, "ours").status, 400);
    EXPECT_TRUE(agent.ReportOf("a&b").results.isNull());
    EXPECT_EQ(Post("/error", {{"errorMessage", "Oh\nexit"}}, "").status, 200);
    // The line break has become a space, and the refused /status has added no line.
    EXPECT_THAT(news, testing::ElementsAre("status Error: Oh exit"));

    agent.Close("a&b");
    EXPECT_EQ(Post("/ping", {}, "").status, 404);
}

TEST_F(RoomAgentTest, AMatchThatGaveUpWaitingSaysWhoHadCome) {
    EXPECT_FALSE(agent.ReportOf("a&b").present);
    // An empty list is still a report, unlike the unset value before the first post. In "7,x,12"
    // the x is skipped and both numbers are kept.
    const struct {
        const char* present;
        std::vector<int> ids;
    } cases[] = {{"", {}}, {"7", {7}}, {"7,x,12", {7, 12}}};
    for (const auto& [present, ids] : cases) {
        EXPECT_EQ(
            Post("/error", {{"errorMessage", "Match start timeout."}, {"unfilled", "1"}, {"present", present}}, "")
                .status,
            200);
        ASSERT_TRUE(agent.ReportOf("a&b").present) << present;
        EXPECT_EQ(*agent.ReportOf("a&b").present, ids) << present;
    }
}

}  // namespace
}  // namespace kestrelfall
