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

/// An update of one of the two characters, and a result for the one that the client controls.
void FrameUpdate(PacketWriter& payload, Bytes bytes) {
    const std::vector<std::uint8_t> padded = Padded(bytes);
    PacketReader reader(padded);
    payload.WriteNumber(1 + reader.ReadByte() % 2);
    std::size_t block = payload.BeginBlock();
    payload.WriteNumber(reader.ReadByte() % 64);  // Which properties follow.
    payload.WriteBytes(reader.ReadBytes(48));
    payload.EndBlock(block);
    payload.WriteNumber(0);

    payload.WriteNumber(2);
    block = payload.BeginBlock();
    const int answered = reader.ReadByte() % 8;
    for (const int number : {1, answered + reader.ReadByte() % 2, answered}) payload.WriteNumber(number);
    payload.WriteBytes(reader.rest());
    payload.EndBlock(block);
    payload.WriteNumber(0);
}

void Run(FuzzedDataProvider& input) {
    Stage stage;
    Forger server(stage, true);
    Network& client = stage.Start<Onlooker>(false).first;
    client.Connect(kServerEndpoint, nullptr);
    server.Step(1);

    if (input.ConsumeIntegral<std::uint8_t>() % 8 != 1) {
        server.Say(Message::Accepted, {3, 0, 0});
        Create(server, 1, false);
        Create(server, 2, true);
        server.Step(3);
        Require(client.FindEntity(2) != nullptr);
    }
    server.Play(input, FrameUpdate);
}

}  // namespace
}  // namespace fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::Stage::StartEngine();
    FuzzedDataProvider input(data, size);
    fuzz::Run(input);
    return 0;
}
