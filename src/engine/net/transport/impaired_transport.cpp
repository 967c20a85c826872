/*
 * Wraps a transport and passes its traffic through two lanes that lose, duplicate and delay
 * datagrams. `Poll` lets the inner transport fill the incoming lane, then releases what is due to
 * the caller's listener. `Send` and `Close` only queue in the outgoing lane, and `Flush` releases
 * them to the inner transport. Each lane's clock moves once per `Poll` or `Flush`, so delays hold
 * only if both are called once a tick.
 */
#include "engine/net/transport/impaired_transport.h"

#include <limits>

#include "engine/core/random.h"
#include "engine/net/transport/event_queue.h"
#include "engine/scene/engine.h"

namespace engine {
namespace {

using Kind = TransportEventQueue::Kind;

/// One direction of the bad link: it takes things in as a listener, and lets them out later.
class Lane final : public TransportListener {
public:
    Lane(const LinkConditions& conditions, std::uint64_t seed) : _conditions(conditions), _random(seed) {}

    void OnOpened(PeerId peer, const Endpoint& endpoint) override {
        _queue.Push({Kind::Opened, peer, _tick, endpoint});
    }

    void OnDatagram(PeerId peer, Bytes datagram) override {
        if (Chance(_conditions.lossPercent)) return;
        for (int copies = Chance(_conditions.duplicatePercent) ? 2 : 1; copies > 0; --copies) {
            // Each copy draws its own jitter, so duplicates can arrive apart and datagrams can
            // overtake each other.
            const float jitter = _random.Range(-_conditions.jitterMs, _conditions.jitterMs);
            _queue.Push({Kind::Datagram, peer, TickAfter(_conditions.delayMs + jitter)}, datagram);
        }
    }

    void OnClosed(PeerId peer) override {
        // Closing takes the longest possible delay, so datagrams queued earlier are due no later
        // and come out first.
        _queue.Push({Kind::Closed, peer, TickAfter(_conditions.delayMs + _conditions.jitterMs)});
    }

    // The tick advances after delivery, so something queued without delay leaves in the same step.
    void Step(TransportListener& out) { _queue.Deliver(_tick++, out); }
    void Drain(TransportListener& out) { _queue.Deliver(std::numeric_limits<int>::max(), out); }

private:
    bool Chance(float percent) { return percent > 0.0f && _random.Value() * 100.0f <= percent; }
    int TickAfter(float milliseconds) const {
        // At 60 frames per second, 100 ms would be 6 ticks. Jitter that makes the delay negative
        // counts as 0.
        return _tick + RoundToInt(Clamp(milliseconds, 0.0f, 60'000.0f) * Engine::kFramesPerSecond / 1000.0f);
    }

    LinkConditions _conditions;
    Random _random;
    TransportEventQueue _queue;
    int _tick = 0;
};

class ImpairedTransport final : public Transport, TransportListener {
public:
    ImpairedTransport(std::unique_ptr<Transport> inner, const LinkConditions& conditions)
        : _inner(std::move(inner)),
          _incoming(conditions, 2ull * conditions.seed),
          _outgoing(conditions, 2ull * conditions.seed + 1) {}

    // Sends and closes still waiting reach the inner transport before it is destroyed, however
    // late they were due.
    ~ImpairedTransport() override { _outgoing.Drain(*this); }

    PeerId Connect(const Endpoint& server) override { return _inner->Connect(server); }
    void Send(PeerId peer, Bytes datagram) override { _outgoing.OnDatagram(peer, datagram); }
    void Close(PeerId peer) override { _outgoing.OnClosed(peer); }

    void Poll(TransportListener& listener) override {
        _inner->Poll(_incoming);
        _incoming.Step(listener);
    }

    void Flush() override {
        _outgoing.Step(*this);
        _inner->Flush();
    }

    int port() const override { return _inner->port(); }
    Traffic traffic() const override { return _inner->traffic(); }

private:
    // The far end of the outgoing lane.
    void OnOpened(PeerId, const Endpoint&) override {}
    void OnDatagram(PeerId peer, Bytes datagram) override { _inner->Send(peer, datagram); }
    void OnClosed(PeerId peer) override { _inner->Close(peer); }

    std::unique_ptr<Transport> _inner;
    Lane _incoming;
    Lane _outgoing;
};

}  // namespace

std::unique_ptr<Transport> Impair(std::unique_ptr<Transport> inner, const LinkConditions& conditions) {
    return std::make_unique<ImpairedTransport>(std::move(inner), conditions);
}

}  // namespace engine
