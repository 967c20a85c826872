#pragma once

#include <deque>

#include "engine/net/network.h"
#include "engine/net/transport/memory_transport.h"
#include "engine/scene/scenes.h"
#include "support/test_world.h"

namespace support {

/// Several network layers in one world, joined by a perfect network in memory (`NetworkConfig::link` spoils it). They
/// share one scene, so their networked scene loads are done at once and load nothing. Make it after the world.
class TestNetwork {
public:
    explicit TestNetwork(TestWorld& world) : _world(world) {}

    /// A stopped layer, which `Step` steps. Outside its callbacks, reach it through a `Network::Scope`.
    engine::Network& AddLayer() {
        engine::Network& layer = _layers.emplace_back();
        layer.environment.openTransport = wires;
        layer.environment.loadScene = [](const std::string& name) {
            return std::make_shared<engine::SceneLoad>(engine::SceneLoad{.name = name, .isDone = true});
        };
        _stepped.push_back(&layer);
        return layer;
    }

    /// A layer that has started as the server, on the port that the tests' clients join.
    engine::Network& AddServer() {
        engine::Network& server = AddLayer();
        server.StartServer({.port = 7000});
        Step();
        return server;
    }

    /// A component that belongs to that layer, on a new node.
    template <class T>
    T& Add(engine::Network& layer) {
        const engine::Network::Scope scope(layer);
        return _world.Add<T>();
    }

    /// As if its process hung, and then went on.
    void Freeze(engine::Network& layer) { std::erase(_stepped, &layer); }
    void Thaw(engine::Network& layer) { _stepped.push_back(&layer); }

    void Step(int frames = 1) {
        for (; frames > 0; --frames) {
            for (engine::Network* layer : _stepped) layer->Receive();
            _world.Step();
            for (engine::Network* layer : _stepped) layer->Tick();
        }
    }

    [[nodiscard]] bool RunUntil(const std::function<bool()>& condition, float seconds = 10.0f) {
        for (int frames = engine::RoundToInt(seconds * engine::Network::kFramesPerSecond); !condition(); Step()) {
            if (frames-- == 0) return false;
        }
        return true;
    }

    engine::MemoryNetwork wires;

private:
    TestWorld& _world;
    std::deque<engine::Network> _layers;
    std::vector<engine::Network*> _stepped;
};

}  // namespace support
