/*
 * Declares the game's tokens, events, commands and state, the two listeners that record what
 * happens, and the fixture that connects them. Player hears what concerns a whole layer and Walker
 * what concerns one entity. Both keep their records in public fields, which tests read after
 * stepping the network. Tests also steer through such fields: Walker::move makes strides and
 * Player::onLine reacts from inside a callback.
 */
#pragma once

#include "engine/core/random.h"
#include "engine/net/command.h"
#include "engine/net/entity.h"
#include "engine/net/listeners.h"
#include "engine/net/network_event.h"
#include "engine/net/state.h"
#include "support/test_network.h"

// A small game for the layer's tests: walkers in a yard.
namespace yard {

using namespace engine;
using testing::Contains;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;

// Write and Read have to handle the same fields in the same order, or the reader loses its place
// in the packet.
struct Note : INetworkToken {
    std::string text;

    void Write(PacketWriter& packet) override { packet.WriteString(text); }
    void Read(PacketReader& packet) override { text = packet.ReadString(); }
};
// Each call makes a new token. The caller can keep the pointer and change the text later.
std::shared_ptr<Note> MakeNote(std::string text);
/// "-" for none.
std::string TextOf(const TokenPtr& token);

struct Shout : GlobalEvent<Shout, 2> {
    int number = 0;
    std::string text;
    // May stay empty, in which case the shout concerns no walker.
    NetworkEntityRef about;
    ENGINE_PROPERTIES(number, text, about)
};

struct Nudge : EntityEvent<Nudge, 3> {
    int number = 0;
    ENGINE_PROPERTIES(number)
};

struct WalkerState : ReplicatedState {
    static constexpr int kTypeId = 4;

    Replicated<float> hp{*this, "hp"};
    ReplicatedTransform transform{*this, "transform"};
    // Sent to proxies only, and writable by the owner as well as the controller; the two above
    // keep the defaults.
    Replicated<int> stance{*this, "stance", Receivers::Proxies, Writers::OwnerAndController};
};

struct StrideInput {
    // Counts from 1 for each walker, which lets a test see lost, repeated or reordered commands.
    int number = 0;
    Vec3 move;
    ENGINE_PROPERTIES(number, move)
};
struct StrideResult {
    Vec3 position;
    ENGINE_PROPERTIES(position)
};
// Input says what was asked and Result where it led. ExecuteCommand compares Result with
// LocalResult to notice a wrong prediction.
struct Stride : PredictedCommand<Stride, 1, StrideInput, StrideResult> {};

class Walker : public NetworkEntityListener, public NetworkEventListener<Nudge> {
public:
    // Left empty it queues nothing, whereas a zero vector still queues a command each tick.
    std::optional<Vec3> move;  ///< What it queues in each tick.
    // Inputs accepted so far, which is also the number of the latest one.
    int queued = 0;
    std::vector<std::string> diary;
    std::vector<int> firstRuns;  ///< The commands' numbers.
    std::vector<int> nudges;
    // Runs of a command after its first one, which firstRuns leaves out.
    int replays = 0;
    // Resets that moved the walker by more than 0.01 from its own prediction.
    int corrections = 0;
    // In frames, as a maximum over the walker's whole life.
    int oldestCommandAge = 0;

    // Needs an attached entity whose state is a WalkerState, since the pointer is followed
    // unchecked.
    WalkerState& state() const { return *entity()->state<WalkerState>(); }

    void OnFirstFrame() override { diary.push_back("FirstFrame"); }
    void Attached() override;
    // Tells a removal during play from one that comes with the layer's shutdown.
    void Detached() override { diary.push_back(network().isRunning() ? "Detached" : "Detached, stopped"); }
    void ControlGained() override { diary.push_back("ControlGained"); }
    void ControlLost() override { diary.push_back("ControlLost"); }
    void SimulateController() override;
    void ExecuteCommand(NetworkCommand& command, bool resetState) override;
    void OnEvent(const Nudge& nudge) override { nudges.push_back(nudge.number); }
};

/// Writes down what it hears. As a server it accepts all but "villain", and gives nobody anything.
class Player : public NetworkGlobalListener, public NetworkEventListener<Shout> {
public:
    // Set by AddPlayer and not owned.
    Network* layer = nullptr;
    std::vector<std::string> diary;
    std::vector<int> shouts;
    /// Runs inside each callback, with the line that it wrote.
    std::function<void(const std::string&)> onLine;

    // Leaves the diary empty, so the next look sees later lines only.
    std::vector<std::string> TakeDiary() { return std::exchange(diary, {}); }
    // Compares whole lines and finds those written since the diary was last cleared.
    bool Wrote(const std::string& line) const { return std::ranges::count(diary, line) > 0; }
    Walker* walker(int id) const;
    void Send(int number, GlobalEventTargets targets, EventReliability reliability = EventReliability::ReliableOrdered,
              std::string text = {}) const;

    void NetworkStartBegin() override;
    void NetworkStartDone() override { Write("StartDone"); }
    void NetworkStartFailed(TransportDisconnectReason) override { Write("StartFailed"); }
    void NetworkShutdownBegin(const RegisterDoneCallback& registerDone, TransportDisconnectReason reason) override;
    void ConnectRequest(const Endpoint& client, const TokenPtr& token) override;
    void Connected(NetworkConnection& connection) override { Write("Connected " + TextOf(connection.connectToken)); }
    void ConnectFailed(const Endpoint&, const TokenPtr&) override { Write("ConnectFailed"); }
    void ConnectRefused(const Endpoint&, const TokenPtr& token) override { Write("Refused " + TextOf(token)); }
    void Disconnected(NetworkConnection& connection) override;
    void SceneLoadLocalDone(const std::string& scene, const TokenPtr& token) override;
    void SceneLoadRemoteDone(NetworkConnection& connection, const TokenPtr&) override;
    void SessionListUpdated(const std::vector<NetworkSession>& sessions) override;
    void SessionListFailed(SessionError error) override { Write(fmt::format("ListFailed {}", EnumName(error))); }
    void SessionCreated(const NetworkSession& session) override { Write("Created " + session.name); }
    void SessionCreationFailed(const NetworkSession&, SessionError error) override;
    void SessionConnected(const NetworkSession& session, const TokenPtr&) override;
    void SessionConnectFailed(const NetworkSession&, const TokenPtr&, SessionError error) override;
    void OnEvent(const Shout& shout) override;

private:
    void Write(const std::string& line);
};

void SetUpSchema(NetworkSchema& schema);

// Call StartServer first: the members that let clients in, look up connections or spawn walkers
// follow the server pointer.
class YardTest : public testing::Test {
protected:
    YardTest();

    /// With a layer that is not started.
    Player& AddPlayer();
    /// Running, with the scene loaded and an empty diary.
    Player& StartServer(NetworkConfig config = {});
    /// It has only asked to connect.
    Player& Knock(const std::string& name, NetworkConfig config = {});
    /// In the scene, with an empty diary.
    Player& Join(const std::string& name, NetworkConfig config = {});
    NetworkConnection& ConnectionOf(const std::string& name) const;
    Walker& Spawn(TokenPtr token = {});

    support::TestWorld world;
    // Uses world, so it is declared after it and destroyed before it.
    support::TestNetwork net{world};
    // Counts at the moment a player is added; players that already exist keep their transport.
    bool usesUdp = false;
    // The server started last, null before the first StartServer.
    Player* server = nullptr;
};

}  // namespace yard
