/*
 * Runs a server, a player and an onlooker as three layers of one test network, and holds the
 * schema to fixed ids, widths, property order and rules on who may say what. The ears at the top
 * are listeners built from the event lists; each notes type ids in `heard`, which the tests
 * compare with the ids they expect. The fixture spawns one character, entity 1, and gives its
 * control to the first connection. Tests that send events do so inside a `Network::Scope`, and
 * must step the network before they look at the effect.
 */
#include "engine/core/registry.h"
#include "engine/scene/assets.h"
#include "netschema/listener_bases.h"
#include "netschema/player_command.h"
#include "support/test_network.h"

namespace kestrelfall {

using namespace engine;
using testing::ElementsAre;
using testing::ThrowsMessage;

/// Accepts everybody, and notes the type id of every event.
template <class Base, class... Events>
class Ear : public Base {
public:
    // In order of arrival. The list only grows, so a test that sends in rounds has to empty it
    // between them.
    std::vector<int> heard;
};

// Each level takes one event off the list and inherits the rest: `Ear<B, X, Y>` derives from
// `Ear<B, Y>`, and that from `Ear<B>`, the primary template, which holds `heard`.
template <class Base, class First, class... Rest>
class Ear<Base, First, Rest...> : public Ear<Base, Rest...> {
#pragma clang diagnostic ignored "-Woverloaded-virtual"
    // `this->` is needed because `heard` sits in a base that depends on the template's parameters,
    // where plain lookup does not search. Each override also hides the inherited overloads of
    // `OnEvent`, hence the silenced warning.
    void OnEvent(const First&) override { this->heard.push_back(First::kTypeId); }
};

// Has no body, since it is named only inside `decltype`: calling it with an `EventList` deduces
// the pack of events to build the ear from.
template <class Base, class... Events>
Ear<Base, Events...> EarFor(EventList<Events...>);

using GlobalEarBase = decltype(EarFor<NetworkGlobalListenerBase>(GlobalEvents()));
using EntityEarBase = decltype(EarFor<NetworkEntityListenerBase<INetworkObjectState>>(EntityEvents()));

class GlobalEar : public GlobalEarBase {
    // The token is ignored, so the fixture's clients need not bring one.
    void ConnectRequest(const Endpoint& client, const TokenPtr&) override { network().Accept(client); }
};

class EntityEar : public EntityEarBase {};
// The fixture's prefab names this type among its components, with an empty object because there
// are no fields to read.
ENGINE_TYPE(EntityEar, NetworkEntityListener) {}

namespace {

/// A server, a client that controls a character, and an onlooker.
class SchemaTest : public testing::Test {
protected:
    // The order matters: the prefab file must exist before it is loaded, and the server must be
    // listening in its scene before the clients connect.
    SchemaTest() {
        world.AddFile(
            "resources/A/Character_Dask.json",
            R"({"NetworkEntity": {"prefab": "Character_Dask", "stateType": "NetworkCharacterState"}, "EntityEar": {}})");
        const auto* original = assets::Load<NetworkEntity>("A/Character_Dask");
        server.StartServer({.port = 7000});
        server.LoadScene("NetworkGameScene");
        for (Network* client : {&player, &onlooker}) {
            // Whatever name a client asks for, it gets the one original that the server
            // instantiates too.
            client->environment.findTemplate = [original](const std::string&) { return original; };
            client->StartClient({});
            client->Connect({.port = 7000}, nullptr);
        }
        // Without these steps there might be no connection yet for `at(0)` below to find. The
        // later ten give the entity and its control time to reach the clients.
        net.Step(20);
        // The player connects first in the loop above, so connection 0 is taken to be its own. The
        // server stays the owner; only control is handed over.
        server.Instantiate(*original).AssignControl(*server.connections().at(0));
        net.Step(10);
    }

    // Entity 1 is the one that the constructor instantiates, and it must have reached the layer
    // before this is called.
    static NetworkCharacterState& StateOn(Network& layer) {
        return *layer.FindEntity(1)->state<NetworkCharacterState>();
    }

    // The order of these members counts: the network needs the world, the layers come from the
    // network, and the ears listen on layers. The server's ear must be there before the
    // constructor's body connects anybody, since it does the accepting.
    support::TestWorld world;
    support::TestNetwork net{world};
    Network& server = net.AddLayer();
    Network& player = net.AddLayer();
    Network& onlooker = net.AddLayer();
    GlobalEar& serverEar = net.Add<GlobalEar>(server);
    GlobalEar& onlookerEar = net.Add<GlobalEar>(onlooker);
};

// Peers of different builds must agree on all of this.
TEST_F(SchemaTest, IdsPropertyOrderAndWidthsAreFixed) {
    const NetworkSchema& schema = server.schema();
    std::string events;
    // Every event is written with its default values. For id 3 that makes 29 bytes: 1 for the
    // missing target, 12 for the position and 16 for the rotation.
    for (int id = 2; id <= 23; ++id) {
        const auto event = schema.MakeEvent(id);
        PacketWriter packet;
        event->Write(packet);
        events += fmt::format("{} {} {}\n", id, packet.size(), event->ToString());
    }
    // Size and text are both compared, because two properties of equal width could trade places
    // without changing the size.
    EXPECT_EQ(events, R"(2 5 [NetworkEntityRespawnBeginEvent target=none respawnReadyTime=0]
3 29 [NetworkEntityRespawnedEvent target=none position=(0, 0, 0) rotation=(0, 0, 0, 0)]
4 9 [NetworkEntityStatsUpdatedEvent target=none statsName=HpMax statsValue=0]
5 13 [NetworkEntityAddForceEvent force=(0, 0, 0) shouldResetCurrentForce=False]
6 24 [NetworkEntityHurtEvent hurtTime=0 damage=0 damageForce=(0, 0, 0) damageLevel=0]
7 36 [NetworkPoolSpawnEvent spawnerId=0 networkInstanceId=0 prefabId=0 position=(0, 0, 0) rotation=(0, 0, 0)]
8 8 [NetworkPoolRecycleEvent recyclerId=0 networkInstanceId=0]
9 40 [NetworkProjectileWeaponFireEvent networkWeaponId=0 fireId=0 fireFrame=0 position=(0, 0, 0) rotation=(0, 0, 0, 0)]
10 16 [NetworkProjectileDestroyEvent projectileId=0 position=(0, 0, 0)]
11 4 [NetworkGameStateChangedEvent gameState=Pending]
12 8 [NetworkGameStartedEvent startTime=0 endTime=0]
13 8 [NetworkGameTeamScoreUpdatedEvent team=0 score=0]
14 1 [NetworkGameFinishedEvent resultSummaryToken=none]
15 0 [NetworkShutdownRequestEvent]
16 6 [NetworkEntitySkillToggleEvent target=none abilityIndex=0 isOn=False]
17 1 [NetworkPlayerReadyToStartGameEvent playerId=]
18 13 [NetworkEntityStatusEffectAddedEvent target=none effectType=Undefined startTime=0 duration=0]
19 5 [NetworkEntityStatusEffectRemovedEvent target=none effectType=Undefined]
20 2 [NetworkEntityDestroyedEvent target=none attackerId=]
21 0 [NetworkGameSceneLoadedEvent]
22 1 [NetworkGameSessionInfoUpdatedEvent token=none]
23 4 [NetworkDebugGameStateEvent gameState=Pending]
)");

    std::string states;
    // The states' ids follow straight on from the events'. A state without properties prints its
    // name alone, and the order of the names counts here as well.
    for (int id = 24; id <= 28; ++id) {
        const auto state = schema.MakeState(id);
        states += schema.ClassName(id);
        for (const ReplicatedProperty* property : state->properties()) states += fmt::format(" {}", property->name());
        states += "\n";
    }
    EXPECT_EQ(states, R"(NetworkObjectState
NetworkEntityState hp
NetworkCharacterState hp transform mp ultimateCharge animStateId_Layer0 animStateId_Layer1
NetworkCaptureZoneState hp captureProgress controlTeam dominantTeam
NetworkGameModeState
)");

    EXPECT_EQ(schema.ClassName(1), "NetworkPlayerCommand");
    // An id without a class name gives an empty string, and an unknown scene gives -1 below;
    // neither throws, so callers have to check.
    EXPECT_EQ(schema.ClassName(NetworkPlayerCommandInput::kTypeId), "");

    EXPECT_EQ(schema.PrefabId("Observer"), 15);
    EXPECT_EQ(schema.GetSceneIndex("NetworkGameScene"), 8);
    EXPECT_EQ(schema.GetSceneName(14), "Lighting_Night");
    EXPECT_EQ(schema.GetSceneIndex("Elsewhere"), -1);
}

TEST_F(SchemaTest, ANumberThatIsNoMemberOfItsEnumerationIsMalformed) {
    const NetworkSchema& schema = server.schema();
    // The properties of each: a target or none, the enumeration, and then floats.
    const struct {
        int id;
        bool hasTarget;
        int floats;
        int member;
        int stranger;
    } cases[] = {
        {NetworkEntityStatsUpdatedEvent::kTypeId, true, 1, 9, 17},
        {NetworkEntityStatusEffectAddedEvent::kTypeId, true, 2, 101, 3},
        {NetworkEntityStatusEffectRemovedEvent::kTypeId, true, 0, 0, -1},
        {NetworkGameStateChangedEvent::kTypeId, false, 0, 2, 3},
    };
    // Each event is written by hand, once with a member and once with a stranger. In the second
    // case, 3 lies between the members 0 and 101 and must still be refused, so a check of the
    // range would not do.
    for (const auto& [id, hasTarget, floats, member, stranger] : cases) {
        for (const int value : {member, stranger}) {
            PacketWriter packet;
            if (hasTarget) packet.WriteNumber(0);
            packet.WriteInt(value);
            // Filling in the remaining floats leaves the enumeration as the one thing that can
            // make the read fail.
            for (int written = 0; written < floats; ++written) packet.WriteFloat(0.0f);
            const std::vector<std::uint8_t> bytes(packet.bytes().begin(), packet.bytes().end());
            PacketReader reader(bytes);
            schema.MakeEvent(id)->Read(reader);
            EXPECT_EQ(reader.isOk() && reader.isAtEnd(), value == member) << id << " " << value;
        }
    }

    const Network::Scope scope(server);
    for (const int button : {4, 3}) {
        NetworkPlayerCommand command;
        // The cast puts the number in the field unchecked, so it is the reader that has to refuse
        // it. As 4 is a member and 3 is not, an upper bound alone would let 3 through.
        command.Input.buttonState_Action1 = static_cast<GameInputButtonState>(button);
        PacketWriter input;
        command.WriteInput(input);
        PacketReader reader(input.bytes());
        schema.MakeCommand()->ReadInput(reader);
        EXPECT_EQ(reader.isOk(), button == 4);
    }
}

TEST_F(SchemaTest, AClientThatSendsNoMemberOfAnEnumerationIsDropped) {
    {
        // `Send` is given no network: the scope decides which layer the event leaves from.
        const Network::Scope scope(player);
        NetworkEntityStatusEffectAddedEvent forged;  // Past the checks of `Create`.
        forged.targets = static_cast<std::uint8_t>(GlobalEventTargets::OnlyServer);
        forged.effectType = static_cast<StatusEffectType>(3);
        forged.Send();
    }
    net.Step(10);
    EXPECT_FALSE(player.isConnected());
    // Only the sender pays for the malformed event; the other client keeps its connection.
    EXPECT_TRUE(onlooker.isConnected());
}

// Every number of a command goes whole, as written: never as a difference from another command, nor left out for
// being zero.
TEST_F(SchemaTest, ACommandArrivesExactlyAsWrittenWithEveryNumberWhole) {
    NetworkPlayerCommand full;
    // The first vector holds the floats that are easily lost: a negative zero, which compares
    // equal to zero, and 3e-39, which is below the smallest normal float.
    full.Input = {Vec3(0.1f, -0.0f, 3e-39f),
                  Vec3(1, 2, 3),
                  GameInputButtonState::Down,
                  GameInputButtonState::Hold,
                  GameInputButtonState::Up,
                  GameInputButtonState::Down,
                  GameInputButtonState::Hold,
                  Vec3(7, 8, 9),
                  true,
                  true,
                  true,
                  true,
                  true,
                  true,
                  Vec3(0, 0, 1),
                  0.25f};
    full.Result = {Vec3(1, 2, 3), 90.0f, Vec3(4, 5, 6), Vec3(7, 8, 9), true, true, 0.5f, true, true, true, 0.75f};
    // Parts are compared by their bytes, since `==` on floats would not notice that a zero had
    // lost its sign.
    const auto bitsOf = [](const auto& part) {
        PacketWriter whole;
        properties::WriteAll(whole, part);
        return std::vector<std::uint8_t>(whole.bytes().begin(), whole.bytes().end());
    };
    const NetworkPlayerCommand empty;  // All zeros, of either sign, and false.

    for (const NetworkPlayerCommand* command : {static_cast<const NetworkPlayerCommand*>(&full), &empty}) {
        PacketWriter packet;
        command->WriteInput(packet);
        // The empty command is measured against the full one as well, which shows that its zeros
        // take up their whole width.
        EXPECT_EQ(packet.size(), bitsOf(full.Input).size());
        NetworkPlayerCommand read;
        read.Input.playerMp = 9.0f;  // Nothing of what was there before survives.
        PacketReader reader(packet.bytes());
        read.ReadInput(reader);
        EXPECT_TRUE(reader.isOk() && reader.isAtEnd());
        EXPECT_EQ(bitsOf(read.Input), bitsOf(command->Input));

        // Input and result travel in separate packets, so the writer is emptied and the reader
        // made anew before the second half.
        packet.Clear();
        command->WriteResult(packet);
        EXPECT_EQ(packet.size(), bitsOf(full.Result).size());
        reader = PacketReader(packet.bytes());
        read.ReadResult(reader);
        EXPECT_TRUE(reader.isOk() && reader.isAtEnd());
        EXPECT_EQ(bitsOf(read.Result), bitsOf(command->Result));
    }

    std::vector<std::uint8_t> cut = bitsOf(full.Input);
    // With a single byte missing, the read has to fail instead of passing with an incomplete last
    // number.
    cut.pop_back();
    PacketReader reader(cut);
    NetworkPlayerCommand().ReadInput(reader);
    EXPECT_FALSE(reader.isOk());
}

TEST_F(SchemaTest, TheServerHearsAndRelaysOnlyWhatAClientMaySay) {
    // As a modified client would: around the checks of `Create`.
    const auto sendAll = [&](Network& sender, EventReliability reliability) {
        const Network::Scope scope(sender);
        for (int id = 2; id <= 23; ++id) {
            const auto event = sender.schema().MakeEvent(id);
            // Entity events and global events take their targets from different enumerations, both
            // stored in the same byte, so the sender rule has to pick the right one.
            const bool isEntityEvent = event->senderRule() == EventSender::EntityOwner;
            event->targets =
                isEntityEvent ? std::uint8_t(EntityEventTargets::Everyone) : std::uint8_t(GlobalEventTargets::Others);
            event->targetEntity = sender.FindEntity(1);
            event->reliability = reliability;
            event->Send();
        }
        net.Step(10);
    };
    const auto entityEventsOn = [](Network& layer) { return layer.FindEntity(1)->node().Get<EntityEar>()->heard; };

    // Both ways of sending must be filtered alike, so the same expectations hold for each.
    for (const auto reliability : {EventReliability::ReliableOrdered, EventReliability::Unreliable}) {
        sendAll(player, reliability);
        for (GlobalEar* ear : {&serverEar, &onlookerEar}) {
            // The exchange empties the ear for the next round. What the server hears from a client
            // it also relays, so both lists are the same.
            EXPECT_THAT(std::exchange(ear->heard, {}), ElementsAre(7, 8, 15, 17, 21, 23));
        }
        EXPECT_THAT(entityEventsOn(server), ElementsAre());
        EXPECT_THAT(entityEventsOn(onlooker), ElementsAre());
    }
    // An event that the sender may not send is dropped without costing the connection, unlike a
    // malformed one.
    EXPECT_TRUE(player.isConnected());

    sendAll(server, EventReliability::ReliableOrdered);
    // Of the 22 ids from 2 to 23, two belong to entity events, which leaves 20. Hearing 5 and 6
    // below also shows that the entity's ear works, so its silence above meant something.
    EXPECT_EQ(onlookerEar.heard.size(), 20);
    EXPECT_THAT(entityEventsOn(onlooker), ElementsAre(5, 6));
}

TEST_F(SchemaTest, CreatingAnEventChecksTheSender) {
    const auto notServer = ThrowsMessage<NetworkException>("You are not the server of, you can not raise this event");
    // No scope is open yet at this point, and that is refused just as a client's layer is.
    EXPECT_THAT([] { return NetworkGameStartedEvent::Create(); }, notServer);

    const Network::Scope scope(player);
    EXPECT_THAT([] { return NetworkGameFinishedEvent::Raise(GlobalEventTargets::Others); }, notServer);
    EXPECT_EQ(NetworkEntityStatsUpdatedEvent::Create(player.connections().at(0)).targets, 10);

    // The player controls this entity but does not own it, and control is not enough to raise an
    // entity event.
    EXPECT_THAT([&] { return NetworkEntityHurtEvent::Create(player.FindEntity(1)); },
                ThrowsMessage<NetworkException>(
                    "You are not the owner of [Entity 1 Character_Dask], you can not raise this event"));
    EXPECT_THAT([&] { return NetworkEntityHurtEvent::Create(world.Add<NetworkEntity>()); },
                ThrowsMessage<NetworkException>("You can not raise events on entities which are not attached"));
    EXPECT_THROW((void)NetworkEntityHurtEvent::Create({}), std::invalid_argument);
}

TEST_F(SchemaTest, StatesGoToTheirReceiversAndRefuseOtherWriters) {
    StateOn(server).mp = 5;
    StateOn(server).animStateId_Layer0 = 2;
    server.FindEntity(1)->node().setPosition(kUp);
    StateOn(player).mp = 9;
    StateOn(player).animStateId_Layer1 = 3;
    StateOn(onlooker).animStateId_Layer1 = 4;
    // A refused write is logged and changes nothing; it does not throw. Of the three client writes
    // above, only the player's to `animStateId_Layer1` is allowed, because it has control.
    EXPECT_THAT(world.log.TakeErrors(), ElementsAre("Only the owner can modify: 'mp'",
                                                    "Only the owner and controller can modify: 'animStateId_Layer1'"));
    net.Step(20);

    const auto values = [](const NetworkCharacterState& state) {
        return std::tuple(state.mp.get(), state.animStateId_Layer0.get(), state.animStateId_Layer1.get(),
                          state.transform.position().y);
    };
    // The player gets the server's `mp` but neither its `animStateId_Layer0` nor the new position,
    // and keeps its own 3. The onlooker gets all that the server wrote, but not the player's 3.
    EXPECT_EQ(values(StateOn(player)), std::tuple(5, 0, 3, 0));
    EXPECT_EQ(values(StateOn(onlooker)), std::tuple(5, 2, 0, 1));
}

}  // namespace
}  // namespace kestrelfall
