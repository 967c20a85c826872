// What a server receives. Whatever one client sends, the server lives, and the honest client beside it plays on.
#include "net_harness.h"

namespace fuzz {
namespace {

// Listens on both the server and the honest client, so a failed check on either side ends the run.
// It seats clients in the order in which they finish loading the scene and notes the honest
// client's closing event.
class Judge : public NetworkGlobalListenerBase {
public:
    bool hasHeardReady = false;

    void ConnectRequest(const Endpoint& client, const TokenPtr&) override { network().Accept(client); }
    // The first connection to finish loading gets entity 1 and the second gets entity 2. Run
    // relies on this order when it lets the honest client in first.
    void SceneLoadRemoteDone(NetworkConnection& connection, const TokenPtr&) override {
        network().FindEntity(++_seats)->AssignControl(connection);
    }

    void OnEvent(const NetworkPlayerReadyToStartGameEvent& event) override {
        hasHeardReady |= event.playerId == "honest";
    }
    void OnEvent(const NetworkPoolSpawnEvent& event) override { Require(event.isFinite()); }
    // Nobody honest sends these here.
    void OnEvent(const NetworkEntityStatsUpdatedEvent&) override { Require(false); }
    void OnEvent(const NetworkProjectileWeaponFireEvent&) override { Require(false); }
    void OnEvent(const NetworkEntityDestroyedEvent&) override { Require(false); }
    void OnEvent(const NetworkGameTeamScoreUpdatedEvent&) override { Require(false); }
    void OnEvent(const NetworkGameFinishedEvent&) override { Require(false); }

private:
    int _seats = 0;
};

/// Commands for the forger's own character, or for the honest client's.
void FrameCommands(PacketWriter& payload, Bytes bytes) {
    const std::vector<std::uint8_t> padded = Padded(bytes);
    PacketReader reader(padded);
    payload.WriteNumber(0);
    // Byte 5 gives 5 % 4 == 1 and aims at entity 1, which the honest client controls; 4, 6 or 7
    // aim at the forger's entity 2.
    payload.WriteNumber(reader.ReadByte() % 4 == 1 ? 1 : 2);
    const std::size_t block = payload.BeginBlock();
    payload.WriteNumber(1);  // The epoch.
    payload.WriteByte(NetworkPlayerCommand::kTypeId);
    do {
        payload.WriteNumber(reader.ReadByte() % 4);  // The steps of its number and of its frame.
        payload.WriteNumber(static_cast<std::uint32_t>(reader.ReadInt()) >> 2);
        NetworkPlayerCommand command;
        // Reading the input and writing it again turns loose bytes into a well-formed command. The
        // loop ends once no more than the 128 zeros of padding are left, so the last command may
        // borrow from them, and empty input still makes one.
        command.ReadInput(reader);
        command.WriteInput(payload);
    } while (reader.rest().size() > padded.size() - bytes.size());
    payload.EndBlock(block);
    payload.WriteNumber(0);
}

void Run(FuzzedDataProvider& input) {
    Stage stage;
    auto [server, judge] = stage.Start<Judge>(true);
    Network& honest = stage.Start<Judge>(false).first;
    server.LoadScene("NetworkGameScene");
    for (int seat = 0; seat < 2; ++seat) server.Attach(stage.AddCharacter().node());
    honest.Connect(kServerEndpoint, nullptr);
    while (!honest.FindEntity(1)) stage.Step();

    // Joins only after the honest client has received entity 1, which leaves the second seat for
    // the forger.
    Forger forger(stage, false);
    // Seven of the eight remainders complete the handshake first; remainder 1 leaves even the
    // opening messages to the input.
    if (input.ConsumeIntegral<std::uint8_t>() % 8 != 1) {
        forger.Say(Message::Connect, {protocol::kVersion, 0});
        forger.Say(Message::SceneLoaded, {1});
        forger.Step(1);
        Require(server.FindEntity(2)->controller() != nullptr);
    }
    forger.Play(input, FrameCommands);

    const Network::Scope scope(honest);
    auto ready = NetworkPlayerReadyToStartGameEvent::Create(GlobalEventTargets::OnlyServer);
    ready.playerId = "honest";
    ready.Send();
    forger.Step(2);
    Require(honest.isConnected() && honest.FindEntity(1)->hasControl() && judge.hasHeardReady);
    Require(server.FindEntity(1)->state<NetworkCharacterState>()->mp == 0.0f);  // Only a forged command would set it.
}

}  // namespace
}  // namespace fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::Stage::StartEngine();
    FuzzedDataProvider input(data, size);
    fuzz::Run(input);
    return 0;
}
