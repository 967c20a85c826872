// What a server receives. Whatever one client sends, the server lives, and the honest client beside it plays on.
#include "net_harness.h"

namespace fuzz {
namespace {

class Judge : public NetworkGlobalListenerBase {
public:
    bool hasHeardReady = false;

    void ConnectRequest(const Endpoint& client, const TokenPtr&) override { network().Accept(client); }
    void SceneLoadRemoteDone(NetworkConnection& connection, const TokenPtr&) override {
        network().FindEntity(++_seats)->AssignControl(connection);
    }

    void OnEvent(const NetworkPlayerReadyToStartGameEvent& event) override {
        hasHeardReady |= event.playerId == "honest";
    }
    void OnEvent(const NetworkPoolSpawnEvent& event) override { Require(event.isFinite()); }
    // Nobody honest sends these here.
    void OnEvent(const NetworkEntityDestroyedEvent&) override { Require(false); }
    void OnEvent(const NetworkGameTeamScoreUpdatedEvent&) override { Require(false); }
    void OnEvent(const NetworkGameFinishedEvent&) override { Require(false); }

private:
    int _seats = 0;
};

void Run(FuzzedDataProvider& input) {
    Stage stage;
    auto [server, judge] = stage.Start<Judge>(true);
    Network& honest = stage.Start<Judge>(false).first;
    server.LoadScene("NetworkGameScene");
    for (int seat = 0; seat < 2; ++seat) server.Attach(stage.AddCharacter().node());
    honest.Connect(kServerEndpoint, nullptr);
    while (!honest.FindEntity(1)) stage.Step();

    Forger forger(stage, false);
    if (!input.ConsumeBool()) {
        forger.Say(Message::Connect, {protocol::kVersion, 0});
        forger.Say(Message::SceneLoaded, {1});
        forger.Step(2);
    }
    forger.Play(input);

    const Network::Scope scope(honest);
    auto ready = NetworkPlayerReadyToStartGameEvent::Create(GlobalEventTargets::OnlyServer);
    ready.playerId = "honest";
    ready.Send();
    forger.Step(2);
    Require(honest.isConnected() && honest.FindEntity(1)->hasControl() && judge.hasHeardReady);
}

}  // namespace
}  // namespace fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::Stage::StartEngine();
    FuzzedDataProvider input(data, size);
    fuzz::Run(input);
    return 0;
}
