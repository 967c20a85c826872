/*
 * Drives the older HTTP client, its repeating runner, the hash and string-stream helpers and the
 * socket handler. The HTTP tests point a ClientAPICall at a FakeBackend and step the world until
 * one of its events reports the reply; their order matters, as a sign-in or registration changes
 * the token later calls carry. For the socket tests a Python child process acts as server and
 * prints what it hears as JSON lines, so both ends of the connection can be checked. Both parts
 * also look through the log for tokens that must not appear there.
 */
#include <fmt/core.h>

#include <chrono>
#include <csignal>
#include <sstream>
#include <thread>

#include "backend/fake_backend.h"
#include "backend/older/client_api_call.h"
#include "backend/older/hash.h"
#include "backend/older/socket_io.h"
#include "backend/older/stream_string.h"
#include "engine/core/json.h"
#include "engine/storage/credentials.h"
#include "netmatch/api_method.h"
#include "support/process.h"
#include "support/test_world.h"
#include "support/wait.h"

namespace kestrelfall {
namespace {

using support::FakeBackend;
using testing::Contains;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::Not;

class OlderApiTest : public testing::Test {
protected:
    OlderApiTest() {
        client = &world.Add<ClientAPICall>();
        // Without a slash at its end, unlike FakeBackend::url().
        client->baseUrl = "http://127.0.0.1:" + std::to_string(backend.port);
    }

    void StepUntil(const std::function<bool()>& condition) {
        ASSERT_TRUE(support::WaitFor(condition, [&] { world.Step(); }));
    }

    // Declared before the world, so it is destroyed after it and outlives the client's last calls.
    FakeBackend backend;
    support::TestWorld world;
    // The world owns the component, so this pointer is good only until its node is destroyed.
    ClientAPICall* client = nullptr;
};

TEST_F(OlderApiTest, EachCallPostsItsFieldsAndTheSessionGoesAlongOnceSignedIn) {
    backend.Serve("api/user/auth/login", 200, R"({"status":200,"code":"OK","session_token":"s-1","name":"Ana"})");
    std::optional<ClientLoginAPIResult> signedIn;
    // Subscribed before the call, so the reply cannot be missed. The result is copied out because
    // it is looked at after the event is over.
    client->OnSuccessLoginResult.Add([&](const ClientLoginAPIResult& result) { signedIn = result; });
    client->LoginDeviceAPICall("device-7", "auth-7");
    StepUntil([&] { return signedIn.has_value(); });
    EXPECT_EQ(signedIn->name, "Ana");

    const auto login = backend.ReceivedOn("api/user/auth/login").at(0);
    EXPECT_EQ(login.body, "device_id=device-7&auth_token=auth-7");
    // The token comes with the reply to this very call, so the request has none to send yet.
    EXPECT_FALSE(login.HasHeader("Authorization"));

    // Each call waits for its own reply before the next goes, since a reply may change what the next one sends: a
    // registration hands out a session of its own.
    int answered = 0;
    // Takes any arguments, so one counter fits events of different signatures.
    const auto count = [&](auto&&...) { ++answered; };
    client->OnSuccessLoginAsGuestResult.Add(count);
    client->OnSuccessLoginAsAccountResult.Add(count);
    client->OnSuccessAccountRegisterResult.Add(count);
    client->OnSuccessSaveNameResult.Add(count);
    client->OnSuccessCheckRoomResult.Add(count);
    // The matchmaking path is not served in this test, so the default empty object comes back. It
    // has no code of OK and therefore counts as no match, which is why the failure event is
    // counted here.
    client->OnFailMatchmakingResult.Add(count);
    // The registration itself still goes out with s-1; its reply replaces the token, and the calls
    // after it carry s-2.
    backend.Serve("api/user/account/register", 200, R"({"code":"OK","session_token":"s-2"})");

    const struct {
        std::function<void()> call;
        const char* path;
        const char* body;
        const char* session;
    } cases[] = {
        {[&] { client->LoginAsGuestDeviceAPICall("d", "phone"); }, "api/user/auth/login-as-guest",
         "device_id=d&device_name=phone", "s-1"},
        {[&] { client->LoginAsAccountDeviceAPICall("d", "phone", "a@b.c", "pw 1"); }, "api/user/auth/login-as-account",
         "device_id=d&device_name=phone&email=a%40b.c&password=pw%201", "s-1"},
        {[&] { client->AccountRegisterAPICall("a@b.c", "pw"); }, "api/user/account/register",
         "Authorization=s-1&email=a%40b.c&password=pw", "s-1"},
        {[&] { client->AccountInfoAPICall(); }, "api/user/account/info", "Authorization=s-2", "s-2"},
        {[&] { client->SaveNameAPICall("Ana B"); }, "api/user/account/save_name", "name=Ana%20B", "s-2"},
        {[&] { client->CheckRoom(); }, "api/user/account/check_room", "Authorization=s-2", "s-2"},
        {[&] { client->MatchmakingAPICall("Tovo", "captured"); }, "api/user/match/single", "hero=Tovo&mode=captured",
         "s-2"},
    };
    for (const auto& [call, path, body, session] : cases) {
        SCOPED_TRACE(path);
        const int before = answered;
        call();
        StepUntil([&] { return answered > before; });
        // One reply raises exactly one of the counted events; a second would throw off the wait of
        // the next row.
        EXPECT_EQ(answered, before + 1);
        const auto received = backend.ReceivedOn(path);
        ASSERT_EQ(received.size(), 1u);
        EXPECT_EQ(received[0].method, "POST");
        EXPECT_EQ(received[0].body, body);
        EXPECT_EQ(received[0].Header("Authorization"), std::string("Bearer ") + session);
    }
    client->Ping();
    StepUntil([&] { return backend.received().size() > std::size(cases); });  // On the real clock.
    world.Step(3);
    EXPECT_EQ(backend.received().size(), std::size(cases) + 1);
}

TEST_F(OlderApiTest, RepliesGoToTheirEventsAndRefusalsAndSilenceToTheFailures) {
    std::vector<std::string> heard;
    // Makes a listener that fits any event and notes a fixed word. The word is copied into it,
    // since the listener outlives the call that made it, while the list is shared by reference.
    const auto note = [&](std::string what) { return [&heard, what](auto&&...) { heard.push_back(what); }; };
    client->OnSuccessLoginAsGuestResult.Add(note("guest"));
    client->OnFailLoginAsGuestResult.Add(note("guest refused"));
    client->OnSuccessMatchmakingResult.Add(note("match"));
    client->OnFailMatchmakingResult.Add(note("no match"));
    client->OnSuccessCheckRoomResult.Add(note("room"));
    client->OnFailCheckRoomResult.Add(note("no room"));
    client->OnFailSaveNameResult.Add(note("name not sent"));
    // An empty result means that no answer came at all; a refusal by the server brings a result
    // with its message.
    client->OnFailLoginResult.Add([&](const std::optional<ClientLoginAPIResult>& result) {
        heard.push_back(result ? "login refused: " + result->message : "login unanswered");
    });

    // Runs one call and waits for the first event. Comparing the whole list also catches a call
    // that raises success and failure together.
    const auto expect = [&](std::function<void()> call, const char* event) {
        heard.clear();
        call();
        StepUntil([&] { return !heard.empty(); });
        EXPECT_THAT(heard, ElementsAre(event));
    };
    backend.Serve("api/user/auth/login-as-guest", 200, R"({"code":"OK","auth_token":"guest-secret"})");
    expect([&] { client->LoginAsGuestDeviceAPICall("d", "phone"); }, "guest");
    // The guest's token is kept in two places, the stored credentials and the dictionary of
    // APIMethod, and both have to hold the new one.
    EXPECT_EQ(engine::credentials::Get(ClientAPICall::kAuthTokenKey), "guest-secret");
    EXPECT_EQ(APIMethod::GetDataFromDictionary("auth_token"), "guest-secret");

    // A status of 200 is not enough: a body that is no JSON ends in the failure event instead of
    // an exception.
    backend.Serve("api/user/auth/login-as-guest", 200, "<html>not json</html>");
    expect([&] { client->LoginAsGuestDeviceAPICall("d", "phone"); }, "guest refused");
    // The body is read despite the 401, so the server's message still reaches the listener.
    backend.Serve("api/user/auth/login", 401, R"({"code":"ERROR","message":"Unknown device"})");
    expect([&] { client->LoginDeviceAPICall("d", "t"); }, "login refused: Unknown device");
    // The code in the body decides, not the HTTP status: both replies come with 200 and both mean
    // no match.
    for (const char* code : {"ERROR", "WAIT"}) {
        backend.Serve("api/user/match/single", 200, fmt::format(R"({{"code":"{}","message":"full"}})", code));
        expect([&] { client->MatchmakingAPICall("Tovo", "captured"); }, "no match");
    }
    backend.Serve("api/user/match/single", 200, R"({"code":"OK","room_id":"R","token":"t","password":"p"})");
    expect([&] { client->MatchmakingAPICall("Tovo", "captured"); }, "match");
    backend.Serve("api/user/account/check_room", 200, R"({"code":"ERROR"})");
    expect([&] { client->CheckRoom(); }, "no room");

    client->baseUrl = "http://127.0.0.1:1";  // Nothing listens there.
    expect([&] { client->LoginDeviceAPICall("d", "t"); }, "login unanswered");
    // For these two calls silence ends in the same failure event that the test listens to for a
    // refusal.
    expect([&] { client->SaveNameAPICall("Ana"); }, "name not sent");
    expect([&] { client->CheckRoom(); }, "no room");
    EXPECT_THAT(world.log.lines(), Contains(HasSubstr("Null Response. maybe can't reach server.")));
    // Goes through the whole log, so it also covers the line for the reply that carried the token.
    for (const std::string& line : world.log.lines()) EXPECT_THAT(line, Not(HasSubstr("guest-secret")));
}

TEST_F(OlderApiTest, TheRunnerCallsAgainEachTimeTheLastCallIsDoneUntilItsComponentGoes) {
    const std::string url = "http://127.0.0.1:" + std::to_string(backend.port) + "/poll";
    std::vector<std::string> replies;
    APIManager& manager = client->apiManager();
    // Subscribed once on the shared handler, so it hears the reply of each round.
    manager.handler().OnSuccessCallAPIEvent.Add([&](const std::string& reply) { replies.push_back(reply); });
    backend.Serve("poll", 200, "again");
    manager.CallAPI(*client, url, true);
    // Three replies to a single CallAPI can only come from the runner calling again by itself.
    StepUntil([&] { return replies.size() >= 3; });
    EXPECT_THAT(world.log.lines(), Contains(HasSubstr("Repeat API")));

    // A poll already on its way still arrives, on the real clock; none follows it.
    client->node().Destroy();
    // Steps for 300 ms of real time. Replies travel on the real clock, so a fixed number of frames
    // could be over before one arrives; the short sleep leaves the server's threads time to work.
    const auto settle = [&] {
        for (const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(300);
             std::chrono::steady_clock::now() < until;) {
            world.Step();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    };
    settle();
    // Taken after the first settling, so a poll that was under way is already counted. The second
    // settling must add none.
    const std::size_t calls = backend.ReceivedOn("poll").size();
    settle();
    EXPECT_EQ(backend.ReceivedOn("poll").size(), calls);

    // The first client went with its node, so this part needs one of its own.
    auto& once = world.Add<ClientAPICall>();
    std::optional<std::string> failure;
    // This form takes its own callbacks in place of the handler's event. With repeating switched
    // off, a failed call is reported once and the log says that it is not repeated.
    once.apiManager().CallAPI(
        once, "http://127.0.0.1:1/x", [](const std::string&) {}, [&](const std::string& text) { failure = text; },
        false);
    StepUntil([&] { return failure.has_value(); });
    EXPECT_THAT(world.log.lines(), Contains(HasSubstr("Not repeated")));
}

TEST(HashTest, DigestsAreLowercaseHexOfTheirLengthAndSaltFollowsTheText) {
    // A hex digit holds four bits, so the 128 bits of MD5 make 32 digits. SHA512 has no expected
    // text here, and only its length is checked against the table.
    const struct {
        Hash::HashType type;
        std::size_t digits;
        const char* ofAbc;
    } cases[] = {
        {Hash::HashType::MD5, 32, "900150983cd24fb0d6963f7d28e17f72"},
        {Hash::HashType::SHA1, 40, "a9993e364706816aba3e25717850c26c9cd0d89d"},
        {Hash::HashType::SHA256, 64, "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
        {Hash::HashType::SHA512, 128, nullptr},
    };
    for (const auto& [type, digits, ofAbc] : cases) {
        EXPECT_EQ(Hash::Get("abc", type).size(), digits);
        if (ofAbc) EXPECT_EQ(Hash::Get("abc", type), ofAbc);
        EXPECT_EQ(Hash::Get("ab", "c", type), Hash::Get("abc", type));
        // Compare takes the text and the salt apart and the digest last; the form without a salt
        // is used below with the digest of another text.
        EXPECT_TRUE(Hash::Compare("ab", "c", Hash::Get("abc", type), type));
        EXPECT_FALSE(Hash::Compare("abc", Hash::Get("abd", type), type));
    }
    EXPECT_EQ(Hash::Get("abc"), Hash::Get("abc", Hash::HashType::SHA256));
    // The encoding decides which bytes are hashed: "abc" is three bytes by default and six in
    // UTF-16, so the digests differ.
    EXPECT_NE(Hash::Get("abc", Hash::DefaultHashType, Hash::Encoding::UTF16LE), Hash::Get("abc"));
    // A number that names no algorithm throws, so a bad cast cannot pass for a digest.
    EXPECT_THROW(Hash::Get("abc", static_cast<Hash::HashType>(7)), std::invalid_argument);
}

TEST(StreamStringTest, WritesLengthThenUtf16AndCutsLongTextAtAWholeCharacter) {
    std::stringstream stream;
    StreamString strings(stream);
    // Two characters of two bytes each, plus two bytes of length, make 6.
    EXPECT_EQ(strings.WriteString("hi"), 6u);
    // The length has its high byte first while the characters have their low byte first. The
    // explicit size of 6 is needed because the text contains null bytes, at which a plain literal
    // would end.
    EXPECT_EQ(stream.str(), std::string("\x00\x04h\x00i\x00", 6));

    // In the second row ten characters take one UTF-16 unit each and the last takes two, which
    // makes 12 units or 24 bytes. The third would need 80,000 bytes and is cut to 65,534, the
    // largest even number that a length of two bytes can hold.
    const struct {
        std::string text;
        std::size_t written;  ///< The length included.
    } cases[] = {
        {"", 2},
        {"Kestrel \xE2\x80\x94 \xF0\x9F\xA6\x85", 2 + 2 * 12},
        {std::string(40'000, 'a'), 2 + 65'534},
        {[] {  // Characters of four bytes each: a cut at 65,534 would split one.
             // Each character takes four bytes in UTF-16 too. 65,534 divided by 4 is 16,383.5, so
             // 16,383 whole characters remain, which is 65,532 bytes.
             std::string text;
             for (int count = 0; count < 20'000; ++count) text += "\xF0\x9F\xA6\x85";
             return text;
         }(),
         2 + 65'532},
    };
    for (const auto& [text, written] : cases) {
        std::stringstream bytes;
        StreamString string(bytes);
        EXPECT_EQ(string.WriteString(text), written);
        const std::string read = string.ReadString();
        // The text read back may be shorter than the one written, but it has to be its beginning;
        // the size check after it makes sure that no more was lost than the table says.
        EXPECT_TRUE(text.starts_with(read)) << read.size();
        EXPECT_EQ(StreamString::ToUtf16(read).size(), written - 2);
    }
    // The length promises nine bytes and only two follow. Reading then gives empty text, not the
    // one character that did arrive.
    std::stringstream shortStream(std::string("\x00\x09h\x00", 4));
    EXPECT_EQ(StreamString(shortStream).ReadString(), "");
}

/// A socket server of the published protocol, which this project did not write, on a port of its own.
constexpr const char* kSocketServer = R"(
import asyncio, json, sys, urllib.parse
import socketio
from aiohttp import web

sio = socketio.AsyncServer(async_mode='aiohttp', ping_interval=1, ping_timeout=2)
app = web.Application()
sio.attach(app)

def say(**news):
    print(json.dumps(news), flush=True)

@sio.event(namespace='/user')
async def connect(sid, environ, auth=None):
    query = urllib.parse.parse_qs(environ.get('QUERY_STRING', ''))
    say(connected={name: query.get(name, [''])[0] for name in ('session_token', 'device_id', 'transport')})
    await sio.emit('ccu', {'count': 1}, to=sid, namespace='/user')

@sio.on('matchmaking', namespace='/user')
async def matchmaking(sid, data):
    say(matchmaking=data)
    if data.get('action') != 'Join':
        return 'cancelled'
    await sio.emit('matchmaking', {'status': 200, 'code': 'OK', 'room_id': 'Room 4', 'password': 'room-secret',
                                   'token': 'match-secret', 'game_mode': 'captured', 'action': 'Join'},
                   to=sid, namespace='/user')
    return 'queued'

@sio.on('complain', namespace='/user')
async def complain(sid, data):
    await sio.emit('vorq_error', 'ticket refused', to=sid, namespace='/user')
    await sio.emit('error', {'code': 3, 'message': 'too busy'}, to=sid, namespace='/user')

async def main():
    runner = web.AppRunner(app)
    await runner.setup()
    site = web.TCPSite(runner, '127.0.0.1', int(sys.argv[1]), reuse_address=True)
    await site.start()
    say(port=runner.addresses[0][1])
    await asyncio.Event().wait()

asyncio.run(main())
)";

// Runs the script above as a child process and turns its printed lines into JSON for the test. The
// object owns the process, so replacing it is how a test puts a new server in place of an old one.
class SocketServer {
public:
    // Port 0 lets the system choose a free one; a given number puts a new server where an earlier
    // one was. The dash makes Python read the script from its standard input.
    explicit SocketServer(int port = 0)
        : process({"/usr/bin/python3", "-", std::to_string(port)}, {{"PYTHONUNBUFFERED", "1"}}, kSocketServer) {
        // The script prints this line only after its site has started, so a client may connect as
        // soon as the constructor returns.
        const auto line = process.WaitForLine("\"port\"");
        if (!line) throw std::runtime_error("The socket server did not start: " + process.output());
        // Read from the server's own line, since with port 0 the number is not known before. The
        // parameter has the same name as the member, hence the explicit this.
        this->port = static_cast<int>(engine::Json::Parse(*line)["port"].AsInt());
    }

    /// The next news of that kind, while the client's frames go on.
    engine::Json Next(std::string_view what, const std::function<void()>& step) {
        std::optional<std::string> line;
        const auto heard = [&] { return (line = process.WaitForLine(fmt::format("\"{}\"", what), {})).has_value(); };
        return support::WaitFor(heard, step) ? engine::Json::Parse(*line)[what] : engine::Json();
    }

    support::Process process;
    int port = 0;
};

TEST(SocketHandlerTest, ConnectsToUserWithItsSessionMatchmakesHearsErrorsAndComesBackAfterADrop) {
    // Held in an optional so that a second server can take its place later in the test.
    std::optional<SocketServer> server(std::in_place);
    // Declared after the server, so the client goes first and is not left facing a server that has
    // just gone.
    support::TestWorld world;
    auto& handler = world.Add<SocketHandler>();
    handler.socketUrl = "http://127.0.0.1:" + std::to_string(server->port);
    const auto step = [&] { world.Step(); };
    const auto stepUntil = [&](const std::function<bool()>& condition) { return support::WaitFor(condition, step); };
    std::vector<std::string> heard;
    handler.OnSuccessMatchmakingResult.Add([&](const MatchmakingAPIResult& result) {
        heard.push_back(fmt::format("match {} {}", result.room_id, result.token));
    });
    handler.OnErrorReceived.Add([&](const std::string& payload) { heard.push_back("error " + payload); });
    handler.OnVorqErrorReceived.Add(
        [&](const std::string& payload, bool, bool) { heard.push_back("vorq " + payload); });
    handler.OnDisconnected.Add([&] { heard.push_back("disconnected"); });
    EXPECT_EQ(handler.GetSocketState(), SocketManagerState::Initial);

    handler.ConnectToSocket("device-9", "session-9", handler.callbackSocketDictionary);
    // This is the server's view, read from the query of the connection. It shows that the session
    // and device travel there and that the connection begins by polling.
    const engine::Json connected = server->Next("connected", step);
    EXPECT_EQ(connected["session_token"].AsString(), "session-9");
    EXPECT_EQ(connected["device_id"].AsString(), "device-9");
    EXPECT_EQ(connected["transport"].AsString(), "polling");
    // The server prints its news before the client has taken in the reply, so the open state needs
    // a wait of its own.
    ASSERT_TRUE(stepUntil([&] { return handler.IsSocketOpen(); }));
    EXPECT_EQ(handler.GetSocketState(), SocketManagerState::Open);

    handler.RequestMatchmaking();
    const engine::Json asked = server->Next("matchmaking", step);
    // The mode is the handler's default, as none was given, and the unused data is sent as null
    // instead of being left out.
    EXPECT_EQ(asked.Dump(), R"({"action":"Join","game_mode":"captured","data":null})");
    ASSERT_TRUE(stepUntil([&] { return !heard.empty(); }));
    EXPECT_THAT(heard, ElementsAre("match Room 4 match-secret"));
    // "queued" is what the server's handler returns, which reaches the client as the
    // acknowledgement of its emit. It is sent after the match itself, so the match having been
    // heard does not mean that this line is there yet.
    ASSERT_TRUE(
        stepUntil([&] { return testing::Value(world.log.lines(), Contains(HasSubstr("Finish emit \"queued\""))); }));
    handler.CancelMatchmaking();
    EXPECT_EQ(server->Next("matchmaking", step).Dump(), R"({"action":"Cancel"})");

    heard.clear();
    // Makes the script answer with its two kinds of error, vorq_error first.
    handler.EmitMessage(engine::Json(engine::Json::Object{{"why", "test"}}), "complain");
    ASSERT_TRUE(stepUntil([&] { return heard.size() == 2; }));
    // A listener gets the event's whole array as JSON text, its name included, and not just the
    // argument.
    EXPECT_THAT(heard, ElementsAre(R"(vorq ["vorq_error","ticket refused"])",
                                   R"(error ["error",{"code":3,"message":"too busy"}])"));
    // Only the message of the object goes into the log, still in its JSON quotes.
    EXPECT_THAT(world.log.TakeWarnings(), Contains(HasSubstr("Server error! : \"too busy\"")));

    // The server goes away, and a new one comes on the same port before the client gives up.
    heard.clear();
    // Copied now, because emplace below destroys the old server before it builds the new one.
    const int port = server->port;
    // SIGKILL gives the server no chance to say goodbye, so the client has to notice the loss by
    // itself.
    server->process.Signal(SIGKILL);
    ASSERT_TRUE(stepUntil([&] { return !heard.empty(); }));
    EXPECT_THAT(heard, ElementsAre("disconnected"));
    EXPECT_FALSE(handler.IsSocketOpen());
    // The script binds with reuse_address, which lets it take a port that was in use a moment ago.
    server.emplace(port);
    // Nobody called ConnectToSocket again, so the client has kept the session and sends it anew
    // when it reconnects.
    EXPECT_EQ(server->Next("connected", step)["session_token"].AsString(), "session-9");
    ASSERT_TRUE(stepUntil([&] { return handler.IsSocketOpen(); }));
    EXPECT_THAT(world.log.lines(), Contains(HasSubstr("ReconnectAttempt IO")));
    EXPECT_THAT(world.log.lines(), Contains(HasSubstr("Reconnect IO")));

    handler.DisconnectSocket();
    // Checked without a step in between: the state has to be Closed as soon as the call returns.
    EXPECT_EQ(handler.GetSocketState(), SocketManagerState::Closed);
    EXPECT_FALSE(handler.IsSocketOpen());
    // Done last, so that the lines about the match, the drop and the second connection are covered
    // too. The three texts are the match token, the room password and the session token used
    // above.
    for (const std::string& line : world.log.lines()) {
        EXPECT_THAT(line, Not(HasSubstr("match-secret")));
        EXPECT_THAT(line, Not(HasSubstr("room-secret")));
        EXPECT_THAT(line, Not(HasSubstr("session-9")));
    }
    world.log.TakeWarnings();
}

TEST(SocketHandlerTest, WithNothingBehindItsAddressItTriesAFewTimesAndThenGivesUp) {
    support::TestWorld world;
    auto& handler = world.Add<SocketHandler>();
    handler.socketUrl = "http://127.0.0.1:1";
    handler.ConnectToSocket("device-9", "session-9", handler.callbackSocketDictionary);
    EXPECT_THAT(world.log.lines(), Contains(HasSubstr("On connecting socket : ")));
    // No connection ever opens here, so the state can reach Closed only by the client giving up.
    ASSERT_TRUE(support::WaitFor([&] { return handler.GetSocketState() == SocketManagerState::Closed; },
                                 [&] { world.Step(); }));
    EXPECT_FALSE(handler.IsSocketOpen());
    const auto& lines = world.log.lines();
    const auto count = [&](std::string_view what) {
        // Compares the ends of lines, so "Reconnecting IO : ", which goes on after its colon, is
        // not counted as an attempt.
        return std::ranges::count_if(lines, [&](const std::string& line) { return line.ends_with(what); });
    };
    // Exactly five: fewer would mean giving up early, and more would mean that the limit is not
    // kept.
    EXPECT_EQ(count("ReconnectAttempt IO"), 5);
    EXPECT_THAT(lines, Contains(HasSubstr("Reconnecting IO : ")));
    // It has to be the very last line, which shows that no further attempt is logged after giving
    // up.
    EXPECT_THAT(lines.back(), HasSubstr("ReconnectFailed IO"));
    EXPECT_THAT(lines, Not(Contains(HasSubstr("On socket connected."))));
    world.log.TakeWarnings();
}

}  // namespace
}  // namespace kestrelfall
