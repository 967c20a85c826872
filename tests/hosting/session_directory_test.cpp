/*
 * Runs a SessionDirectory on a free local port and checks who may change an entry, how long it
 * lasts and which requests are refused. Time comes from a counter that the tests set by hand, so
 * expiry needs no waiting. Refusals are confirmed by looking the entry up afterwards, not just by
 * the status.
 */
#include "hosting/session_directory.h"

#include <gmock/gmock.h>
#include <httplib.h>

#include <atomic>
#include <csignal>

#include "engine/core/data_error.h"

namespace kestrelfall {
namespace {

class SessionDirectoryTest : public testing::Test {
protected:
    static httplib::Headers Bearer(const std::string& key) { return {{"Authorization", "Bearer " + key}}; }

    int Put(const std::string& name, const std::string& key,
            const std::string& body = R"({"port": 7, "token": "0a"})") {
        return client.Put("/session?name=" + name, Bearer(key), body, "application/json")->status;
    }
    int Delete(const std::string& key) { return client.Delete("/session?name=room", Bearer(key))->status; }
    int Find() { return client.Get("/session?name=room")->status; }

    // Atomic because the server's threads read it while the test writes it. It is declared before
    // the directory, whose clock uses it.
    std::atomic<int> seconds = 0;
    SessionDirectory directory{"127.0.0.1:0", [this] { return SessionDirectory::Time(std::chrono::seconds(seconds)); }};
    httplib::Client client{"http://" + directory.address()};
};

TEST_F(SessionDirectoryTest, OnlyThePublisherCanReplaceOrRemoveItsEntry) {
    EXPECT_EQ(Put("room", "mine"), 200);
    // The wrong key has the right length and differs in its last letter only. A refused
    // replacement is a 409, a refused removal a 403.
    EXPECT_EQ(Put("room", "mint"), 409);
    EXPECT_EQ(Delete("mint"), 403);
    EXPECT_EQ(Delete(""), 403);
    EXPECT_EQ(Put("room", "mine", R"({"port": 8, "token": "ff"})"), 200);
    // One entry with port 8 shows that the second Put replaced the first and did not add to it.
    EXPECT_EQ(client.Get("/sessions")->body, R"({"sessions":[{"name":"room","address":"","port":8,"token":"ff"}]})");
    EXPECT_EQ(Delete("mine"), 200);
    EXPECT_EQ(Find(), 404);
}

TEST_F(SessionDirectoryTest, AnEntryLastsAsLongAsItIsRefreshed) {
    Put("room", "mine");
    seconds = 4;
    Put("room", "mine");
    // This is 8 s after the first Put but 4 s after the second, so the refresh is what keeps the
    // entry. At 10 s the refresh is 6 s old and the name is free for another key.
    seconds = 8;
    EXPECT_EQ(Find(), 200);
    seconds = 10;
    EXPECT_EQ(Find(), 404);
    EXPECT_EQ(Put("room", "another's"), 200);
}

TEST_F(SessionDirectoryTest, BadRequestsPublishNothing) {
    EXPECT_EQ(Put("room", ""), 401);
    // An empty name, a byte that is not valid UTF-8, and a name that is too long.
    for (const std::string& name : {std::string(), std::string("%FF"), std::string(200, 'n')})
        EXPECT_EQ(Put(name, "key"), 400);
    for (const char* body : {"", "[]", R"({"port": 70000, "token": ""})", R"({"port": 7, "token": "<b>"})"}) {
        EXPECT_EQ(Put("room", "key", body), 400) << body;
    }
    EXPECT_EQ(client.Get("/sessions")->body, R"({"sessions":[]})");
}

TEST_F(SessionDirectoryTest, ARequestCannotGetAroundTheSizeLimit) {
    std::signal(SIGPIPE, SIG_IGN);  // The directory hangs up on it half way.
    const std::string entry = R"({"port": 7, "token": "0a"})";
    // Trailing spaces leave the JSON valid, so nothing but its size can get this body refused.
    const std::string padded = entry + std::string(200'000, ' ');
    // A chunked body announces no length up front, so the limit has to hold for the bytes as they
    // arrive.
    const auto inChunks = [&](std::size_t, httplib::DataSink& sink) {
        sink.write(padded.data(), padded.size());
        sink.done();
        return true;
    };
    // The result is not read, since a connection cut half way may bring no response; Find tells
    // whether the entry was stored.
    client.Put("/session?name=room", Bearer("key"), inChunks, "application/json");
    EXPECT_EQ(Find(), 404);

    httplib::Headers headers = Bearer("key");
    // Here the body is small and the headers add up to about 200 kB.
    for (int count = 0; count < 200; ++count) headers.emplace("Padding", std::string(1000, 'x'));
    client.Put("/session?name=room", headers, entry, "application/json");
    EXPECT_EQ(Find(), 404);

    // Repeated spaces compress to very little, so a limit on the bytes sent would not be enough.
    client.set_compress(true);
    client.Put("/session?name=room", Bearer("key"), padded, "application/json");
    EXPECT_EQ(Find(), 404);
}

TEST_F(SessionDirectoryTest, AnAddressThatIsTakenOrMalformedIsAnError) {
    // In turn: a port already in use, an address without a host, and a port above 65535.
    for (const std::string& address : {directory.address(), std::string("7770"), std::string("127.0.0.1:99999")}) {
        EXPECT_THROW(SessionDirectory{address}, engine::DataError) << address;
    }
}

}  // namespace
}  // namespace kestrelfall
