/*
 * Implements the test game and the steps that bring its peers up. Player turns the layer's
 * callbacks into diary lines through Write, and Walker moves by commands that it queues in
 * SimulateController and runs in ExecuteCommand. StartServer has to come before Knock, Join,
 * ConnectionOf and Spawn, since these use the server that it sets. Join builds on Knock and waits
 * until the server has seen the client arrive in the scene.
 */
#include "engine/net/yard.h"

#include "engine/core/registry.h"
#include "engine/net/transport/udp_transport.h"
#include "engine/scene/assets.h"

namespace yard {

ENGINE_TYPE(Walker, NetworkEntityListener) {}

std::shared_ptr<Note> MakeNote(std::string text) {
    auto note = std::make_shared<Note>();
    note->text = std::move(text);
    return note;
}

std::string TextOf(const TokenPtr& token) { return token ? TokenAs<Note>(token)->text : "-"; }

// Every layer that AddPlayer makes gets this same function, so the peers agree on the ids.
void SetUpSchema(NetworkSchema& schema) {
    schema.Add<Stride>();
    schema.Add<Shout>();
    schema.Add<Nudge>();
    schema.Add<WalkerState>();
    schema.AddPrefab(1, "Walker");
    schema.AddScene(7, "Yard");
    schema.AddScene(8, "Field");
}

void Walker::Attached() {
    diary.push_back("Attached " + TextOf(entity()->attachToken()) + (entity()->hasControl() ? ", in control" : ""));
    state().transform.Bind(node());
}

void Walker::SimulateController() {
    if (!move) return;
    auto stride = Stride::Create();
    stride.Input = {queued + 1, *move};
    // The number is used up only if the input is accepted. With queued at 4 the stride is number
    // 5; if it is turned down, queued stays 4 and the next tick offers number 5 again, so the
    // accepted numbers have no gaps.
    queued += entity()->QueueInput(stride);
}

// Has two jobs. With resetState it puts the node where the command's Result says and moves
// nothing; otherwise it applies the move to wherever the node stands and records the outcome.
// Replays therefore depend on a reset before them: put back to x = 2, two replayed moves of 1 end
// at 4.
void Walker::ExecuteCommand(NetworkCommand& command, bool resetState) {
    auto& stride = static_cast<Stride&>(command);
    if (resetState) {
        // Counts only resets that disagree with the local outcome by more than 0.01; the position
        // is taken over in either case.
        corrections += Distance(stride.Result.position, stride.LocalResult.position) > 0.01f;
        return node().setPosition(stride.Result.position);
    }
    if (stride.isFirstExecution) firstRuns.push_back(stride.Input.number);
    replays += !stride.isFirstExecution;
    // The largest gap seen so far: a command of frame 100 that runs at server frame 107 gives 7.
    oldestCommandAge = std::max(oldestCommandAge, network().serverFrame() - stride.serverFrame);
    node().setPosition(node().position() + stride.Input.move);
    stride.Result.position = node().position();
}

// Null while this player's own layer has no entity of that id.
Walker* Player::walker(int id) const {
    const NetworkEntity* entity = layer->FindEntity(id);
    return entity ? entity->node().Get<Walker>() : nullptr;
}

void Player::Send(int number, GlobalEventTargets targets, EventReliability reliability, std::string text) const {
    // Several layers share the process, so the scope selects this player's, and it has to last
    // until the event is sent.
    const Network::Scope scope(*layer);
    auto shout = Shout::Create(targets, reliability);
    shout.number = number;
    shout.text = std::move(text);
    shout.Send();
}

// The line is in the diary before onLine runs, so the handler can find it there. It may also clear
// the diary, as line refers to the caller's string and not to the stored copy.
void Player::Write(const std::string& line) {
    diary.push_back(line);
    if (onLine) onLine(line);
}

void Player::NetworkStartBegin() {
    network().RegisterToken<Note>();
    Write("StartBegin");
}

void Player::NetworkShutdownBegin(const RegisterDoneCallback& registerDone, TransportDisconnectReason reason) {
    // The lambda holds this, so the player has to outlive the layer's shutdown.
    registerDone([this] { Write("ShutdownDone"); });
    Write(fmt::format("ShutdownBegin {}", EnumName(reason)));
}

void Player::ConnectRequest(const Endpoint& client, const TokenPtr& token) {
    Write("Request " + TextOf(token));
    // Only a server answers. The token "unanswered" leaves the client waiting with neither an
    // acceptance nor a refusal.
    if (!network().isServer() || TextOf(token) == "unanswered") return;
    TextOf(token) == "villain" ? network().Refuse(client, MakeNote("go away")) : network().Accept(client);
}

// Gives the connect token, the reason and the disconnect token, as in "Disconnected ann
// Disconnected -".
void Player::Disconnected(NetworkConnection& connection) {
    Write(fmt::format("Disconnected {} {} {}", TextOf(connection.connectToken), EnumName(connection.disconnectReason),
                      TextOf(connection.disconnectToken)));
}

void Player::SceneLoadLocalDone(const std::string& scene, const TokenPtr& token) {
    Write(fmt::format("Loaded {} {}", scene, TextOf(token)));
}

void Player::SceneLoadRemoteDone(NetworkConnection& connection, const TokenPtr&) {
    Write("Arrived " + TextOf(connection.connectToken));
}

// Puts the whole list on one line, so an empty list gives just "Listed" and a second room changes
// the line that a test has to match.
void Player::SessionListUpdated(const std::vector<NetworkSession>& sessions) {
    std::string line = "Listed";
    for (const NetworkSession& session : sessions) line += fmt::format(" {}={}", session.name, TextOf(session.token));
    Write(line);
}

void Player::SessionCreationFailed(const NetworkSession&, SessionError error) {
    Write(fmt::format("CreationFailed {}", EnumName(error)));
}

void Player::SessionConnected(const NetworkSession& session, const TokenPtr&) {
    // The token is read from the layer's current session and not from the argument, so that
    // session has to be set by now.
    Write(fmt::format("Joined {} {}", session.name, TextOf(network().currentSession()->token)));
}

void Player::SessionConnectFailed(const NetworkSession&, const TokenPtr&, SessionError error) {
    Write(fmt::format("JoinFailed {}", EnumName(error)));
}

void Player::OnEvent(const Shout& shout) {
    shouts.push_back(shout.number);
    // The number is kept in any case, but the text reaches a walker only if the entity can be
    // resolved on this peer.
    if (shout.about) shout.about->node().Get<Walker>()->diary.push_back("Shout " + shout.text);
}

YardTest::YardTest() {
    world.AddFile("resources/Somewhere/Walker.json",
                  R"({"NetworkEntity": {"prefab": "Walker", "stateType": "WalkerState"}, "Walker": {}})");
}

Player& YardTest::AddPlayer() {
    Network& layer = net.AddLayer();
    layer.environment.setUpSchema = SetUpSchema;
    if (usesUdp) layer.environment.openTransport = OpenUdpTransport;
    Player& player = net.Add<Player>(layer);
    player.layer = &layer;
    return player;
}

Player& YardTest::StartServer(NetworkConfig config) {
    // A second call replaces server, and the helpers below then work with the newer one.
    server = &AddPlayer();
    server->layer->StartServer(std::move(config));
    server->layer->LoadScene("Yard", MakeNote("by day"));
    net.Step();
    server->diary.clear();
    return *server;
}

Player& YardTest::Knock(const std::string& name, NetworkConfig config) {
    Player& client = AddPlayer();
    client.layer->StartClient(std::move(config));
    net.Step();
    client.diary.clear();
    // No step follows, so the caller can still prepare something before the network runs on.
    client.layer->Connect({.port = static_cast<std::uint16_t>(server->layer->port())}, MakeNote(name));
    return client;
}

Player& YardTest::Join(const std::string& name, NetworkConfig config) {
    Player& client = Knock(name, std::move(config));
    // A client that does not arrive in time fails the test, yet the function goes on and returns
    // it.
    EXPECT_TRUE(net.RunUntil([&] { return server->Wrote("Arrived " + name); }, 30));
    client.diary.clear();
    // Lines that a test still needs from the server have to be taken before the next Join.
    server->diary.clear();
    return client;
}

NetworkConnection& YardTest::ConnectionOf(const std::string& name) const {
    for (NetworkConnection* connection : server->layer->connections()) {
        if (TextOf(connection->connectToken) == name) return *connection;
    }
    // Throwing keeps the returned reference valid; with equal names the first connection wins.
    throw std::logic_error(name + " is not connected");
}

Walker& YardTest::Spawn(TokenPtr token) {
    const NetworkEntity& original = *assets::Load<NetworkEntity>("Somewhere/Walker");
    return *server->layer->Instantiate(original, std::move(token)).node().Get<Walker>();
}

}  // namespace yard
