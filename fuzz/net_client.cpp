// What a client receives. Whatever its server sends, it lives, and its clock never runs backwards.
#include "net_harness.h"

namespace fuzz {
namespace {

class Onlooker : public NetworkGlobalListenerBase {
public:
    void OnEvent(const NetworkEntityDestroyedEvent& event) override { Require(!event.ToString().empty()); }
    void OnEvent(const NetworkPoolSpawnEvent&) override {
        Require(network().serverFrame() >= std::exchange(_frame, network().serverFrame()));
    }

private:
    int _frame = 0;
};

void Create(Forger& server, int id, bool hasControl) {
    PacketWriter message;
    message.WriteByte(static_cast<std::uint8_t>(Message::Create));
    for (const int number : {id, int{hasControl}, 1, 4, NetworkCharacterState::kTypeId}) message.WriteNumber(number);
    message.WriteVec3({});
    message.WriteQuat(kNoRotation);
    message.WriteByte(0);    // No token,
    message.WriteNumber(0);  // and no properties.
    server.Say(message.bytes());
}

void Run(FuzzedDataProvider& input) {
    Stage stage;
    Forger server(stage, true);
    Network& client = stage.Start<Onlooker>(false).first;
    client.Connect(kServerEndpoint, nullptr);
    server.Step(1);

    if (!input.ConsumeBool()) {
        server.Say(Message::Accepted, {3, 0, 0});
        Create(server, 1, false);
        Create(server, 2, true);
        server.Step(3);
        Require(client.FindEntity(2) != nullptr);
    }
    server.Play(input);
}

}  // namespace
}  // namespace fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::Stage::StartEngine();
    FuzzedDataProvider input(data, size);
    fuzz::Run(input);
    return 0;
}
