/*
 * Sends broken, replayed, forged and excessive data at the network code and checks that the harm
 * stays with its sender. The packet reader and the token schema are tried alone, whole sessions
 * run with ann as the honest player, and the UDP transport is also driven by bare ENet hosts. In
 * the session tests Begin() comes first, JoinTapped() puts a Tap under eve's layer, tap->Inject()
 * sends datagrams past that layer, and ExpectAnnUndisturbed() looks at ann afterwards. The
 * server's diary tells whether eve was cut off.
 */
#include <enet/enet.h>
#include <lz4.h>
#include <algorithm>
#include <array>
#include <cstring>

#include "engine/net/protocol/link.h"
#include "engine/net/transport/udp_transport.h"
#include "engine/net/yard.h"
#include "support/request_flood.h"
#include "support/wait.h"

namespace yard {
namespace {

using Datagram = std::vector<std::uint8_t>;

/// Sits under an honest client's layer, and can send what that layer never would.
class Tap final : public Transport {
public:
    explicit Tap(std::unique_ptr<Transport> inner) : _inner(std::move(inner)) {}

    // Goes to the peer of the last Connect(), so that must come first. Injected datagrams are not
    // added to sent, which lets a test walk through sent while injecting from it.
    void Inject(Bytes datagram) { _inner->Send(_peer, datagram); }
    std::vector<Datagram> sent;

    PeerId Connect(const Endpoint& server) override { return _peer = _inner->Connect(server); }
    void Send(PeerId, Bytes datagram) override { Inject(sent.emplace_back(datagram.begin(), datagram.end())); }
    void Close(PeerId peer) override { _inner->Close(peer); }
    void Poll(TransportListener& listener) override { _inner->Poll(listener); }
    void Flush() override { _inner->Flush(); }
    int port() const override { return _inner->port(); }
    Traffic traffic() const override { return _inner->traffic(); }

private:
    std::unique_ptr<Transport> _inner;
    PeerId _peer = PeerId::None;
};

class BadInputTest : public YardTest {
protected:
    // Ann's walker is the first entity spawned, which is why the tests look it up as 1. She keeps
    // walking right, so a lost or foreign command would show in her position.
    void Begin() {
        StartServer();
        ann = &Join("ann");
        Spawn().entity()->AssignControl(ConnectionOf("ann"));
        ASSERT_TRUE(net.RunUntil([&] { return ann->walker(1); }));
        ann->walker(1)->move = kRight;
    }

    Player& JoinTapped() {
        Player& eve = AddPlayer();
        // The hook wraps the one already there, copied into open before it is replaced, so the Tap
        // sits on whatever transport the test uses. It has to be in place before the client
        // starts.
        eve.layer->environment.openTransport = [this, open = eve.layer->environment.openTransport](auto listenAt) {
            auto made = std::make_unique<Tap>(open(listenAt));
            // The caller owns the Tap; this pointer follows the latest player to join through
            // here.
            tap = made.get();
            return made;
        };
        eve.layer->StartClient({});
        eve.layer->Connect({.port = static_cast<std::uint16_t>(server->layer->port())}, MakeNote("eve"));
        EXPECT_TRUE(net.RunUntil([&] { return eve.walker(1); }));
        server->diary.clear();
        return eve;
    }

    void ExpectAnnUndisturbed() {
        server->Send(-1, GlobalEventTargets::Others);
        net.Step(10);
        ASSERT_TRUE(ann->layer->isConnected());
        EXPECT_THAT(ann->shouts, Contains(-1));
        EXPECT_EQ(ann->walker(1)->corrections, 0);
        // A stride moves her by one unit, so x on the server follows the number she has queued,
        // short of the few still under way.
        EXPECT_NEAR(server->walker(1)->node().position().x, ann->walker(1)->queued, 8);
    }

    Player* ann = nullptr;
    Tap* tap = nullptr;
};

TEST(PacketTest, ReadsAreBoundedAndFailForGood) {
    PacketWriter packet;
    const std::size_t block = packet.BeginBlock();
    packet.WriteString(std::string(20'000, 'x'));
    packet.EndBlock(block);
    packet.WriteCount(3);
    packet.WriteQuat(FromEuler(10, 20, 30));
    for (const std::size_t size :
         {std::size_t{0}, std::size_t{2}, packet.size() - 17, packet.size() - 1, packet.size()}) {
        PacketReader reader(packet.bytes().first(size));
        // The text is read by a second reader confined to its block. Nothing is checked between
        // the reads: a failure sticks, so a single isOk() after the last one is enough.
        const std::size_t textSize = PacketReader(reader.ReadBlock()).ReadString().size();
        const int count = reader.ReadCount();
        const bool isWhole = reader.ReadQuat() == FromEuler(10, 20, 30) && textSize == 20'000 && count == 3;
        EXPECT_EQ(reader.isOk(), size == packet.size());
        EXPECT_EQ(isWhole, reader.isOk());
    }

    // Below zero, more than the bytes that follow, and above the limit. For 2001 the limit is
    // raised to 5000, so it is the 2000 bytes left that refuse it. A refused count reads as 0, so
    // a loop over it does nothing.
    for (const int count : {-1, 2001, PacketReader::kMaxCount + 1}) {
        packet.Clear();
        packet.WriteInt(count);
        packet.WriteBytes(Datagram(2000));
        PacketReader reader(packet.bytes());
        EXPECT_EQ(reader.ReadCount(count == 2001 ? 5000 : PacketReader::kMaxCount), 0);
        EXPECT_FALSE(reader.isOk());
    }
}

TEST(PacketTest, AMalformedTokenCountsAsNoneAndSpoilsNothingAfterIt) {
    NetworkSchema schema;
    schema.AddToken<Note>();
    // The first two bytes are the type and the block's size. In order: a text of 9 with one byte
    // left in its block, a byte left over in the block, a type that was not added, and no token.
    const Datagram tokens[] = {{1, 2, 9, 'a'}, {1, 3, 1, 'a', 'b'}, {2, 2, 1, 'a'}, {0}};
    for (Datagram bytes : tokens) {
        // The 42 must be the next byte read, which shows that the reader stepped over the whole
        // token, good or bad.
        bytes.push_back(42);
        PacketReader reader(bytes);
        EXPECT_EQ(schema.ReadToken(reader), nullptr);
        EXPECT_EQ(reader.ReadByte(), 42);
    }
}

TEST_F(BadInputTest, MalformedDatagramsAreDroppedUntilTheyKeepComingAndABrokenStreamEndsAtOnce) {
    Begin();
    // A header is: tick, acknowledged tick, first missing chunk, held chunks, chunk count. Eve's next chunk is 2.
    const struct {
        // For example, 100, 0, 0, 0, 1, 2, 3 is tick 100, three zeros, one chunk, and then that
        // chunk's number 2 and size 3; its own bytes follow.
        Datagram datagram;
        // Set where the bytes arrive as the very next chunk. A bad datagram can be dropped whole,
        // but the stream cannot go on past a bad message, so one is enough to end the connection.
        bool isStreamBroken;
    } cases[] = {
        {{}, false},
        {{100, 0, 0}, false},
        {Datagram(3000, 0xff), false},
        {{100, 0, 90, 0, 0}, false},                                                // Acknowledges what was never sent.
        {{100, 0, 0, 0, 1, 100, 1, 0}, false},                                      // A chunk far beyond the window.
        {{100, 0, 0, 0, 0, 0, 0, 3, Shout::kTypeId, 2, 1}, false},                  // An event that is cut short.
        {{100, 0, 0, 0, 0, 0, 0, 8, Shout::kTypeId, 99, 0, 0, 0, 0, 0, 0}, false},  // One for no kind of target.
        {{100, 0, 0, 0, 1, 2, 3, 0xff, 0xff, 0x7f}, true},                          // A message of megabytes.
        {{100, 0, 0, 0, 1, 2, 3, 2, int(protocol::Message::Destroy), 1}, true},     // One that only a server sends.
        {{100, 0, 0, 0, 1, 2, 4, 3, int(protocol::Message::Event), 99, 2}, true},
    };
    for (const auto& [datagram, isStreamBroken] : cases) {
        const std::string what = testing::PrintToString(datagram);
        Player& eve = JoinTapped();
        tap->Inject(datagram);
        net.Step(2);
        if (isStreamBroken) {
            EXPECT_THAT(server->TakeDiary(), ElementsAre("Disconnected eve Error -")) << what;
            continue;
        }
        EXPECT_THAT(server->TakeDiary(), IsEmpty()) << what;
        EXPECT_TRUE(eve.layer->isConnected()) << what;

        // Each from a later tick, or the payload's would count as a replay.
        for (std::uint8_t copy = 1; copy < 20; ++copy) {
            Datagram later = datagram;
            if (!later.empty() && later[0] == 100) later[0] += copy;
            tap->Inject(later);
        }
        net.Step(2);
        EXPECT_THAT(server->TakeDiary(), ElementsAre("Disconnected eve Error -")) << what;
    }
    const auto drops = std::ranges::count_if(world.log.TakeWarnings(), [](const std::string& line) {
        return line.find("datagrams in a second made no sense") != std::string::npos;
    });
    // One warning for each of the seven cases that leave the stream whole, though each sent 20
    // datagrams. A new case of that kind raises the number.
    EXPECT_EQ(drops, 7);
    ExpectAnnUndisturbed();
}

TEST_F(BadInputTest, ReplaysDoNothingAndCommandsCountOnlyFromTheController) {
    Begin();
    Player& eve = JoinTapped();
    Walker& hers = Spawn();
    hers.entity()->AssignControl(ConnectionOf("eve"));
    net.Step(10);
    eve.walker(2)->move = kUp;
    eve.Send(1, GlobalEventTargets::OnlyServer);
    eve.Send(2, GlobalEventTargets::OnlyServer, EventReliability::Unreliable);
    net.Step(20);
    eve.walker(2)->move.reset();
    for (const Datagram& datagram : tap->sent) tap->Inject(datagram);
    net.Step(10);
    EXPECT_THAT(server->shouts, ElementsAre(1, 2));
    // One unit for each of the 20 steps that she held kUp. A replayed stride taken again would add
    // to it.
    EXPECT_EQ(hers.node().position(), Vec3(0, 20, 0));

    // The very number that the server waits for next from ann, in her epoch.
    PacketWriter forged;
    // A tick of 5000 lies far past those she has used, so the datagram is not refused as a replay
    // and the command itself gets looked at.
    for (const int number : {5000, 0, 0, 0, 0, 0, 1}) forged.WriteNumber(number);
    const std::size_t block = forged.BeginBlock();
    for (const int number : {1, Stride::kTypeId, ann->walker(1)->queued + 1, 0}) forged.WriteNumber(number);
    // Entity 1 is ann's walker, and a stride of 1000 to the right would stand out in the check on
    // her position.
    properties::WriteAll(forged, StrideInput{0, Vec3(1000, 0, 0)});
    forged.EndBlock(block);
    forged.WriteNumber(0);
    net.Freeze(*eve.layer);
    tap->Inject(forged.bytes());
    ExpectAnnUndisturbed();
    EXPECT_THAT(server->diary, IsEmpty());
}

TEST_F(BadInputTest, AFloodOfRelayedEventsCostsOnlyItsSenderTheConnection) {
    Begin();
    Player& eve = JoinTapped();
    for (int frame = 0; frame < 600 && server->diary.empty(); ++frame) {
        for (const auto reliability : {EventReliability::ReliableOrdered, EventReliability::Unreliable}) {
            eve.Send(1, GlobalEventTargets::Others, reliability, std::string(2000, 'x'));
        }
        net.Step();
    }
    EXPECT_THAT(server->diary, ElementsAre("Disconnected eve Error -"));
    // Two shouts go out per frame, so fewer than 15 means that at most seven frames' worth reached
    // ann.
    EXPECT_LT(ann->shouts.size(), 15);
    ExpectAnnUndisturbed();
}

TEST_F(BadInputTest, IdleHandshakesKeepNobodyOut) {
    Begin();
    const auto idler = net.wires(std::nullopt);
    for (int count = 0; count < 200; ++count)
        idler->Connect({.port = static_cast<std::uint16_t>(server->layer->port())});
    Join("bob");
    ExpectAnnUndisturbed();
}

TEST_F(BadInputTest, OverRealUdpStrangersDatagramsDisturbNobody) {
    // Begin() starts the server, so this has to be set first.
    usesUdp = true;
    Begin();
    const ENetSocket stranger = enet_socket_create(ENET_SOCKET_TYPE_DATAGRAM);
    const ENetAddress address{ENET_HOST_TO_NET_32(Endpoint::kLoopback),
                              static_cast<enet_uint16>(server->layer->port())};
    Random random(1);
    for (int round = 0; round < 60; ++round) {
        // The sizes run from an empty datagram to far more than an Ethernet frame, and 4097 is one
        // byte past ENet's largest MTU. Just the first 300 bytes are random; the rest stay zero.
        for (const std::size_t size : {0, 1, 3, 48, 300, 1200, 4097, 20'000}) {
            Datagram junk(size);
            for (std::size_t index = 0; index < std::min<std::size_t>(size, 300); ++index) junk[index] = random.Next();
            // Half of them get past the first check, as from a peer that is not connected yet.
            if (size > 2 && round % 2 == 0) junk[0] |= 0x0f, junk[1] = 0xff;
            const ENetBuffer buffer{junk.data(), junk.size()};
            enet_socket_send(stranger, &address, &buffer, 1);
        }
        net.Step();
    }
    enet_socket_destroy(stranger);
    ExpectAnnUndisturbed();
    Join("bob");
}

TEST_F(BadInputTest, OverRealUdpAFloodOfRequestsFromAFewAddressesKeepsNobodyOut) {
    usesUdp = true;
    Begin();
    support::RequestFlood flood(server->layer->port());
    // The flood is well under way before the first newcomer knocks, and goes on while each one
    // waits.
    for (int frame = 0; frame < 60; ++frame) flood.Send(), net.Step();

    // Each within a second of its request.
    for (const std::string name : {"bob", "cat", "dan", "eve", "fay"}) {
        Knock(name);
        int frames = 0;
        for (; frames < Network::kFramesPerSecond && !server->Wrote("Arrived " + name); ++frames) {
            flood.Send();
            net.Step();
        }
        EXPECT_LT(frames, Network::kFramesPerSecond) << name;
    }
    ExpectAnnUndisturbed();
}

/// A transport, and a bare ENet peer that has finished the handshake with it.
class UdpTransportTest : public testing::Test, protected TransportListener {
protected:
    void SetUp() override {
        const auto decompress = [](void*, const enet_uint8* in, std::size_t size, enet_uint8* out, std::size_t limit) {
            return std::size_t(LZ4_decompress_safe(reinterpret_cast<const char*>(in), reinterpret_cast<char*>(out),
                                                   int(size), int(limit)));
        };
        // ENet ignores a compressor without a context, so this is passed merely to be non-null.
        // With no compress function eve sends plain datagrams but can still read packed ones. A
        // failed LZ4 result is negative and turns into a huge size, which ENet refuses.
        const ENetCompressor compressor{.context = this, .decompress = decompress};
        enet_host_compress(eve.get(), &compressor);
        const ENetAddress address{ENET_HOST_TO_NET_32(Endpoint::kLoopback), static_cast<enet_uint16>(server->port())};
        peer = enet_host_connect(eve.get(), &address, 1, 0);
        const auto step = [&] {
            ENetEvent event;
            enet_host_service(eve.get(), &event, 0);
            server->Poll(*this);
        };
        // Both ends run on this thread, so each round services one and polls the other. The server
        // opens the connection on eve's last answer, so her own end is connected by then and can
        // send.
        ASSERT_TRUE(support::WaitFor([&] { return isOpen; }, step));
    }

    void Queue(enet_uint32 flags, Bytes bytes = Transport::kKeepAlive) {
        enet_peer_send(peer, 0, enet_packet_create(bytes.data(), bytes.size(), flags));
    }

    /// Sends all that is queued in one burst, and answers how many packets have come through.
    int Burst() {
        // ENet puts at most 32 commands into a datagram, so 2000 small packets take 63 or more;
        // 100 flushes are enough even at one datagram each.
        for (int datagram = 0; datagram < 100; ++datagram) enet_host_flush(eve.get());
        for (int poll = 0; poll < 5; ++poll) server->Poll(*this);
        return std::exchange(heard, 0);
    }

    void OnOpened(PeerId peer, const Endpoint&) override {
        isOpen = true;
        opened = peer;
    }
    void OnDatagram(PeerId, Bytes datagram) override {
        ++heard;
        heardSizes.push_back(datagram.size());
    }
    void OnClosed(PeerId) override {}

    /// Straight onto the socket of `from`, marked as a direct datagram of the connection with `connectId`.
    void SendDirect(ENetHost& from, std::uint8_t kind, enet_uint32 connectId, Bytes body) {
        // ENet would read the first two bytes as flags and a twelve-bit peer id, here 0xffe or
        // 0xffd. With the four bytes of connectId the header takes 6 bytes, so a body of 3 makes a
        // datagram of 9.
        Datagram wire{0x0f, kind};
        wire.resize(2 + sizeof connectId);
        std::memcpy(wire.data() + 2, &connectId, sizeof connectId);
        wire.insert(wire.end(), body.begin(), body.end());
        SendRaw(from, wire);
    }

    void SendRaw(ENetHost& from, Datagram wire) {
        const ENetAddress address{ENET_HOST_TO_NET_32(Endpoint::kLoopback), static_cast<enet_uint16>(server->port())};
        const ENetBuffer buffer{.data = wire.data(), .dataLength = wire.size()};
        ASSERT_EQ(enet_socket_send(from.socket, &address, &buffer, 1), int(wire.size()));
    }

    std::unique_ptr<Transport> server = OpenUdpTransport(Endpoint());
    std::unique_ptr<ENetHost, void (*)(ENetHost*)> eve{enet_host_create(nullptr, 1, 1, 0, 0), enet_host_destroy};
    ENetPeer* peer = nullptr;
    bool isOpen = false;
    PeerId opened = PeerId::None;
    int heard = 0;
    std::vector<std::size_t> heardSizes;
};

/// The same, where the first datagram of the server's answer to the request is lost.
class LossyHandshakeTest : public UdpTransportTest {
protected:
    void SetUp() override {
        // Returning 1 tells ENet that the datagram has been dealt with, so it goes no further.
        // This must be set before the base SetUp(), which runs the handshake.
        eve->intercept = [](ENetHost*, ENetEvent*) { return std::exchange(isLosing, false) ? 1 : 0; };
        const auto start = std::chrono::steady_clock::now();
        UdpTransportTest::SetUp();
        seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }

    // Static because intercept is a plain function pointer, so the lambda cannot capture the
    // fixture.
    static inline bool isLosing = true;
    double seconds = 0.0;
};

TEST_F(LossyHandshakeTest, AHandshakeThatLosesADatagramStillOpensInTime) {
    EXPECT_FALSE(isLosing);
    // ENet's first guess at a round trip is 500 ms, and it would not resend a lost command sooner.
    // Opening faster means that the handshake did not wait for that.
    EXPECT_LT(seconds, 0.5);
    Queue(ENET_PACKET_FLAG_RELIABLE);
    EXPECT_EQ(Burst(), 1);
}

TEST_F(UdpTransportTest, APeerCannotPileUpPacketsInsideENet) {
    for (int count = 0; count < 2000; ++count) Queue(ENET_PACKET_FLAG_UNSEQUENCED);
    EXPECT_THAT(Burst(), testing::AllOf(testing::Gt(0), testing::Lt(500)));

    // These are held back for a reliable one, which comes last.
    peer->channels->outgoingReliableSequenceNumber = 1;
    for (int count = 0; count < 2000; ++count) Queue(0);
    // An unreliable packet carries the number of the reliable one it follows, here 1, and waits
    // for it at the receiver. Back at 0, the next reliable packet gets number 1 and would release
    // them.
    peer->channels->outgoingReliableSequenceNumber = 0;
    Queue(ENET_PACKET_FLAG_RELIABLE);
    EXPECT_LT(Burst(), 500);
}

TEST_F(UdpTransportTest, TakesTheLargestDatagramButNotInCountlessFragments) {
    Queue(ENET_PACKET_FLAG_UNRELIABLE_FRAGMENT, Datagram(Transport::kMaxDatagram));
    EXPECT_EQ(Burst(), 1);

    const enet_uint32 mtu = std::exchange(peer->mtu, 32);  // Leaves four bytes for each fragment.
    // At four bytes each that makes 250 fragments. They are cut when queued, so the MTU can go
    // back before the burst.
    Queue(ENET_PACKET_FLAG_UNRELIABLE_FRAGMENT, Datagram(1000));
    peer->mtu = mtu;
    EXPECT_EQ(Burst(), 0);
}

TEST_F(UdpTransportTest, APeerThatDidNotAskForDirectDatagramsHearsThemThroughENet) {
    const Datagram sent{1, 2, 3};
    server->Send(opened, sent);
    server->Flush();
    Datagram heard;
    ASSERT_TRUE(support::WaitFor([&] { return !heard.empty(); },
                                 [&] {
                                     ENetEvent event;
                                     while (enet_host_service(eve.get(), &event, 0) > 0) {
                                         if (event.type != ENET_EVENT_TYPE_RECEIVE) continue;
                                         heard.assign(event.packet->data,
                                                      event.packet->data + event.packet->dataLength);
                                         enet_packet_destroy(event.packet);
                                     }
                                 }));
    EXPECT_EQ(heard, sent);
}

TEST_F(UdpTransportTest, ADirectDatagramIsTakenOnlyFromItsConnectionsAddressAndPortWithItsId) {
    constexpr std::uint8_t kPlain = 0xfe, kPacked = 0xfd;
    const std::unique_ptr<ENetHost, void (*)(ENetHost*)> mallory{enet_host_create(nullptr, 1, 1, 0, 0),
                                                                 enet_host_destroy};
    const Datagram body{1, 2, 3};
    // The three wrong ones go first, so that they have arrived by the time the right one is heard.
    // The Burst() after the wait polls a few more times for stragglers.
    SendDirect(*mallory, kPlain, peer->connectID, body);  // Another port of the same address.
    SendDirect(*eve, kPlain, peer->connectID + 1, body);  // An earlier connection of the same socket.
    SendRaw(*eve, {0x0f, kPlain, 1, 2, 3});               // Cut short inside the id.
    SendDirect(*eve, kPlain, peer->connectID, body);
    ASSERT_TRUE(support::WaitFor([&] { return !heardSizes.empty(); }, [&] { server->Poll(*this); }));
    Burst();
    EXPECT_THAT(heardSizes, ElementsAre(3));
    heardSizes.clear();

    // What cannot be read, a bomb among them, still counts against the connection that sent it.
    Datagram bomb(LZ4_compressBound(64 * 1024));
    // LZ4 packs no better than about 255 to 1, but that still turns these zeros into a datagram of
    // under 300 bytes that would unpack to 64 KiB.
    const Datagram zeros(64 * 1024);
    bomb.resize(LZ4_compress_default(reinterpret_cast<const char*>(zeros.data()), reinterpret_cast<char*>(bomb.data()),
                                     int(zeros.size()), int(bomb.size())));
    SendDirect(*eve, kPacked, peer->connectID, bomb);
    SendDirect(*eve, kPacked, peer->connectID, Datagram(40, 0xff));
    SendDirect(*eve, kPlain, peer->connectID, Datagram(2000, 7));  // Longer than any sent.
    SendDirect(*eve, kPlain, peer->connectID, body);
    ASSERT_TRUE(support::WaitFor([&] { return heardSizes.size() == 4; }, [&] { server->Poll(*this); }));
    // The unreadable ones reach the listener empty, like the empty datagram among the malformed
    // cases above, so the layer on top can count them.
    EXPECT_THAT(heardSizes, ElementsAre(0, 0, 0, 3));
}

/// Two of these transports, as a client and a server.
class DirectDatagramTest : public testing::Test, protected TransportListener {
protected:
    void OnOpened(PeerId peer, const Endpoint&) override { opened.push_back(peer); }
    void OnDatagram(PeerId peer, Bytes datagram) override {
        heard.emplace_back(datagram.begin(), datagram.end());
        senders.push_back(peer);
    }
    void OnClosed(PeerId) override {}

    void Poll() {
        client->Poll(*this);
        server->Poll(*this);
    }

    std::unique_ptr<Transport> server = OpenUdpTransport(Endpoint());
    std::unique_ptr<Transport> client = OpenUdpTransport(std::nullopt);
    std::vector<PeerId> opened;
    std::vector<Datagram> heard;
    std::vector<PeerId> senders;
};

TEST_F(DirectDatagramTest, GoPastENetBothWaysPackedOrNotAndAreCountedWithTheirHeaders) {
    const PeerId toServer = client->Connect({.port = static_cast<std::uint16_t>(server->port())});
    ASSERT_TRUE(support::WaitFor([&] { return opened.size() == 2; }, [&] { Poll(); }));
    // Both ends report to this one listener, in either order, so the id that is not toServer is
    // the server's. Should the two be equal, either will do.
    const PeerId toClient = opened.back() == toServer ? opened.front() : opened.back();
    const Datagram small{1, 2, 3};
    const Datagram repetitive(900, 7);

    // The client goes through ENet until it has heard a direct one.
    server->Send(toClient, small);
    ASSERT_TRUE(support::WaitFor([&] { return heard.size() == 1; }, [&] { Poll(); }));
    const std::int64_t before = client->traffic().sentBytes;
    client->Send(toServer, small);
    client->Send(toServer, repetitive);
    ASSERT_TRUE(support::WaitFor([&] { return heard.size() == 3; }, [&] { Poll(); }));
    EXPECT_THAT(heard, ElementsAre(small, small, repetitive));

    // Each datagram counts its body, 6 bytes of header and 28 of IPv4 and UDP. The small one makes
    // 6 + 3 + 28 = 37, and after another 34 for the second one's headers what is left is its
    // packed body, far below 900 bytes.
    const std::int64_t packed = client->traffic().sentBytes - before - (6 + 3 + 28) - (6 + 28);
    EXPECT_GT(packed, 0);
    EXPECT_LT(packed, 100);
}

/// Hears one end of these connections.
struct Ear final : TransportListener {
    void OnOpened(PeerId peer, const Endpoint&) override { opened.push_back(peer); }
    void OnDatagram(PeerId peer, Bytes datagram) override {
        heard.emplace_back(peer, Datagram(datagram.begin(), datagram.end()));
    }
    void OnClosed(PeerId) override {}

    std::vector<PeerId> opened;
    std::vector<std::pair<PeerId, Datagram>> heard;
};

// As after a reconnect of the same socket, while the server still holds the earlier connection.
TEST_F(DirectDatagramTest, EachOfTwoConnectionsOfOneSocketHearsOnlyItsOwnAtEitherEnd) {
    Ear atClient, atServer;
    const auto poll = [&] {
        client->Poll(atClient);
        server->Poll(atServer);
    };
    const Endpoint at{.port = static_cast<std::uint16_t>(server->port())};
    // Both connections share the same address and port at either end, so it takes the connection's
    // id to tell their direct datagrams apart.
    const std::array toServer{client->Connect(at), client->Connect(at)};
    ASSERT_TRUE(support::WaitFor([&] { return atClient.opened.size() == 2 && atServer.opened.size() == 2; }, poll));

    // Through ENet, which tells the server's ids apart.
    const auto exchange = [&](Transport& from, const std::array<PeerId, 2>& to, Ear& ear, std::uint8_t first) {
        ear.heard.clear();
        for (std::uint8_t index = 0; index < 2; ++index) from.Send(to[index], Datagram{std::uint8_t(first + index)});
        from.Flush();
        EXPECT_TRUE(support::WaitFor([&] { return ear.heard.size() == 2; }, poll));
        // The order of arrival is not certain, but the byte says which connection was used: first
        // for the one, first + 1 for the other. Sorted by it, the receiver's ids come back in the
        // order of to.
        std::ranges::sort(ear.heard, {}, [](const auto& entry) { return entry.second; });
        return std::array{ear.heard.at(0).first, ear.heard.at(1).first};
    };
    const std::array toClient = exchange(*client, toServer, atServer, 1);
    ASSERT_NE(toClient[0], toClient[1]);
    // Both ends then go direct.
    EXPECT_EQ(exchange(*server, toClient, atClient, 11), toServer);
    EXPECT_EQ(exchange(*client, toServer, atServer, 21), toClient);
}

TEST_F(BadInputTest, OverRealUdpABusyMainThreadIsNotSilence) {
    usesUdp = true;
    Begin();
    net.Freeze(*ann->layer);
    net.Step(3 * 60);
    const std::int64_t before = ann->layer->traffic().sentBytes;
    // The step does nothing and ann's layer is frozen, so the traffic has to grow without the main
    // thread's help.
    ASSERT_TRUE(support::WaitFor([&] { return ann->layer->traffic().sentBytes > before; }, [] {}));
    net.Step(3 * 60);
    net.Thaw(*ann->layer);
    ExpectAnnUndisturbed();
}

}  // namespace
}  // namespace yard
