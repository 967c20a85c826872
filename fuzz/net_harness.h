#pragma once

#include <fuzzer/FuzzedDataProvider.h>

#include <cstdlib>

#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/registry.h"
#include "engine/net/network.h"
#include "engine/net/protocol/link.h"
#include "engine/net/transport/memory_transport.h"
#include "engine/scene/node.h"
#include "engine/scene/scenes.h"
#include "netschema/listener_bases.h"
#include "netschema/player_command.h"

// What the two network fuzzers share: real layers on the game's schema, and a peer that says whatever the input does.
namespace fuzz {

using namespace engine;
using namespace kestrelfall;
using protocol::Message;

inline constexpr Endpoint kServerEndpoint{.port = 7000};

inline void Require(bool holds) {
    if (!holds) std::abort();
}

/// With enough zeros behind for any record.
inline std::vector<std::uint8_t> Padded(Bytes bytes) {
    std::vector<std::uint8_t> padded(bytes.begin(), bytes.end());
    padded.resize(bytes.size() + 128);
    return padded;
}

/// Texts, a list and nesting, like the game's own tokens.
struct TreeToken : INetworkToken {
    std::string name;
    std::vector<TreeToken> children;

    void Write(PacketWriter& packet) override {
        packet.WriteString(name);
        packet.WriteCount(children.size());
        for (TreeToken& child : children) child.Write(packet);
    }
    void Read(PacketReader& packet) override {
        const PacketReader::Nesting nesting(packet);
        name = packet.ReadString();
        children.resize(packet.ReadCount());
        for (TreeToken& child : children) child.Read(packet);
    }
};

class Walker : public NetworkEntityListenerBase<NetworkCharacterState> {
public:
    void Attached() override { state()->transform.Bind(node()); }
    void SimulateController() override { entity()->QueueInput(NetworkPlayerCommand::Create()); }
    void ExecuteCommand(NetworkCommand& command, bool) override {
        Require(command.isInputFinite());
        if (!entity()->isOwner()) return;
        const int age = network().serverFrame() - command.serverFrame;
        Require(age >= 0 && age < Network::kHistoryFrames);
        state()->mp = static_cast<NetworkPlayerCommand&>(command).Input.playerMp;
    }
};

ENGINE_TYPE(Walker, NetworkEntityListener) {}

/// One input's nodes and layers, in an engine that outlives them all.
class Stage {
public:
    Stage() : root(Node::Create("Stage")) {}
    ~Stage() {
        for (const auto& layer : _layers) layer->ShutdownImmediate();
        root.DestroyNow();
        for (NetworkEntity* copy : FindAllInScenes<NetworkEntity>()) copy->node().DestroyNow();
        StartEngine().Step();
    }

    static Engine& StartEngine() {
        log::SetPrintedLevel(log::Level::Off);
        static Engine engine(Options{.isHeadless = true, .seed = 1});
        return engine;
    }

    NetworkEntity& AddCharacter() {
        Node& node = Node::Create("Character", &root);
        node.Add<Walker>();
        auto& entity = node.Add<NetworkEntity>();
        entity.prefab = "Character_Tovo";
        entity.stateType = "NetworkCharacterState";
        return entity;
    }

    template <class Listener>
    std::pair<Network&, Listener&> Start(bool asServer) {
        Network& layer = *_layers.emplace_back(std::make_unique<Network>());
        layer.environment.openTransport = wires;
        layer.environment.loadScene = [](const std::string& name) {
            return std::make_shared<SceneLoad>(SceneLoad{.name = name, .isDone = true});
        };
        layer.environment.findTemplate = [this](const std::string&) { return &AddCharacter(); };

        const Network::Scope scope(layer);
        Listener& listener = root.Add<Listener>();
        const NetworkConfig config{.port = kServerEndpoint.port, .serverSendInterval = 1, .clientSendInterval = 1};
        asServer ? layer.StartServer(config) : layer.StartClient(config);
        layer.RegisterToken<TreeToken>();
        return {layer, listener};
    }

    /// The one under attack.
    Network& firstLayer() const { return *_layers.front(); }

    void Step() {
        for (const auto& layer : _layers) {
            layer->Receive();
            layer->Tick();
        }
    }

    MemoryNetwork wires;
    Node& root;

private:
    std::vector<std::unique_ptr<Network>> _layers;
};

/// Keeps up a sound channel, so that the input can reach what lies behind the channel too.
class Forger : TransportListener {
public:
    /// Makes a payload about entities out of any bytes.
    using Frame = void (*)(PacketWriter& payload, Bytes bytes);

    Forger(Stage& stage, bool asServer)
        : _stage(stage), _transport(stage.wires(asServer ? std::optional(kServerEndpoint) : std::nullopt)) {
        if (!asServer) _peer = _transport->Connect(kServerEndpoint);
    }

    void Say(Bytes message) { _channel.Queue(message); }
    void Say(Message kind, std::initializer_list<std::uint8_t> bytes) {
        std::vector<std::uint8_t> message(bytes);
        message.insert(message.begin(), static_cast<std::uint8_t>(kind));
        Say(message);
    }

    void Step(int ticks, Bytes payload = {}) {
        for (; ticks > 0; --ticks) {
            ++_tick;
            _transport->Poll(*this);
            _channel.Send(*_transport, _peer, _tick, payload);
            _stage.Step();
        }
    }

    /// Each move is a kind, and bytes up to a backslash that is not doubled. Anything malformed ends the connection and
    /// wastes the moves after it, so most kinds put a sound frame around their bytes.
    void Play(FuzzedDataProvider& input, Frame frameEntities) {
        for (int moves = 0; moves < 24 && input.remaining_bytes() > 0 && !_isHungUp; ++moves) {
            const std::string text = input.ConsumeRandomLengthString();
            PacketReader move({reinterpret_cast<const std::uint8_t*>(text.data()), text.size()});
            const int kind = move.ReadByte() % 12;
            const Bytes bytes = move.rest();
            PacketWriter framed;
            switch (kind) {
                case 0: Step(2); break;
                case 1: _transport->Send(_peer, bytes); break;
                case 2: Step(1, bytes); break;
                case 3: Say(bytes); break;
                case 4:
                case 5:
                    framed.WriteByte(1 + move.ReadByte() % static_cast<int>(Message::Destroy));
                    framed.WriteBytes(Padded(move.rest()));
                    Say(framed.bytes());
                    break;
                case 6:
                case 7:
                    framed.WriteByte(static_cast<std::uint8_t>(Message::Event));
                    if (WriteEvent(framed, bytes)) Say(framed.bytes());
                    break;
                case 8: SayUnreliably(bytes); break;
                default: frameEntities(framed, bytes); Step(1, framed.bytes());
            }
        }
        Step(3);
    }

private:
    /// The bytes choose a class of event and its targets, and then are its properties.
    bool WriteEvent(PacketWriter& packet, Bytes bytes) const {
        Network& victim = _stage.firstLayer();
        const Network::Scope scope(victim);
        const std::vector<std::uint8_t> padded = Padded(bytes);
        PacketReader reader(padded);
        const auto event = victim.schema().MakeEvent(2 + reader.ReadByte() % 22);
        const int targets = reader.ReadByte() % 16;

        const Bytes body = reader.rest();
        if (event->senderRule() == EventSender::EntityOwner) reader.ReadNumber();
        event->Read(reader);
        packet.WriteByte(static_cast<std::uint8_t>(event->typeId()));
        packet.WriteByte(static_cast<std::uint8_t>(targets));
        packet.WriteBytes(body.first(body.size() - reader.rest().size()));
        return reader.isOk();
    }

    void SayUnreliably(Bytes bytes) {
        PacketWriter payload;
        payload.WriteNumber(0);  // The payloads of both ends start with two parts, which may be empty.
        payload.WriteNumber(0);
        const std::size_t block = payload.BeginBlock();
        const bool isSound = WriteEvent(payload, bytes);
        payload.EndBlock(block);
        if (isSound) Step(1, payload.bytes());
    }

    void OnOpened(PeerId peer, const Endpoint&) override { _peer = peer; }
    void OnDatagram(PeerId, Bytes datagram) override { _channel.Receive(datagram, _tick); }
    void OnClosed(PeerId) override { _isHungUp = true; }

    Stage& _stage;
    std::unique_ptr<Transport> _transport;
    PeerId _peer = PeerId::None;
    protocol::Channel _channel{64 * 1024};
    int _tick = 0;
    bool _isHungUp = false;
};

}  // namespace fuzz

// Each input builds whole layers and frees them. With the usual quarantine, most of the time goes on fresh pages.
extern "C" const char* __asan_default_options() { return "quarantine_size_mb=16:malloc_context_size=8"; }

extern "C" std::size_t LLVMFuzzerMutate(std::uint8_t* data, std::size_t size, std::size_t maxSize);

// Changing a few bytes seldom makes a new move, so half of the mutations put some in front, mostly of small numbers.
extern "C" std::size_t LLVMFuzzerCustomMutator(std::uint8_t* data, std::size_t size, std::size_t maxSize,
                                               unsigned seed) {
    engine::Random random(seed);
    std::vector<std::uint8_t> moves;
    for (int count = random.Range(-4, 5); count > 0; --count) {
        for (int index = 0, length = random.Range(3, 80); index < length; ++index) {
            moves.push_back(random.Range(0, index < 3 || random.Value() < 0.2f ? 256 : 3));
        }
        moves.insert(moves.end(), {'\\', 0});
    }
    if (moves.empty() || size + moves.size() > maxSize) return LLVMFuzzerMutate(data, size, maxSize);
    std::memmove(data + moves.size(), data, size);
    std::ranges::copy(moves, data);
    return size + moves.size();
}
