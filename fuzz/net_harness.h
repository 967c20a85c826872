#pragma once

#include <fuzzer/FuzzedDataProvider.h>

#include <cstdlib>

#include "engine/core/log.h"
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

    /// Each move is a kind, and bytes up to a backslash that is not doubled.
    void Play(FuzzedDataProvider& input) {
        for (int moves = 0; moves < 24 && input.remaining_bytes() > 0; ++moves) {
            const std::string text = input.ConsumeRandomLengthString();
            const Bytes move(reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
            const Bytes bytes = move.subspan(std::min<std::size_t>(1, move.size()));
            switch (move.empty() ? 0 : move[0] % 5) {
                case 0: Step(2); break;
                case 1: Say(bytes); break;
                case 2: Step(1, bytes); break;
                case 3: _transport->Send(_peer, bytes); break;
                case 4: Step(1, WithCommand(bytes).bytes()); break;
            }
        }
        Step(3);
    }

private:
    /// A payload with one command for entity 2, whose number, frame and input are the bytes, cut or padded to size.
    static PacketWriter WithCommand(Bytes bytes) {
        PacketWriter command;
        NetworkPlayerCommand().WriteInput(command);
        std::vector<std::uint8_t> block{1, NetworkPlayerCommand::kTypeId};
        block.insert(block.end(), bytes.begin(), bytes.end());
        block.resize(4 + command.size());

        PacketWriter payload;
        payload.WriteNumber(0);
        payload.WriteNumber(2);
        payload.WriteBlock(block);
        payload.WriteNumber(0);
        return payload;
    }

    void OnOpened(PeerId peer, const Endpoint&) override { _peer = peer; }
    void OnDatagram(PeerId, Bytes datagram) override { _channel.Receive(datagram, _tick); }
    void OnClosed(PeerId) override {}

    Stage& _stage;
    std::unique_ptr<Transport> _transport;
    PeerId _peer = PeerId::None;
    protocol::Channel _channel{64 * 1024};
    int _tick = 0;
};

}  // namespace fuzz
