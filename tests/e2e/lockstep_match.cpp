/*
 * Plays a networked match from one test process by forking a process for the server and one per
 * client, then stepping them in turn. Whatever touches an engine goes through Do into a peer and
 * works on that process's own copy of the global world. The constructor starts the server first,
 * because the clients need its port, then joins the clients, loads the game scene and waits until
 * every peer is playing. After that, time passes for the peers only while Run steps them.
 */
#include "e2e/lockstep_match.h"

#include "controls/game_input.h"
#include "controls/main_camera_controller.h"
#include "controls/player_input_controller.h"
#include "engine/net/network.h"
#include "match/core/game_core.h"
#include "match/core/game_scenes.h"
#include "match/maps/game_map_manager.h"
#include "match/roster/game_players_manager.h"
#include "match/session/game_session_manager.h"
#include "match/session/session_tokens.h"
#include "netschema/listener_bases.h"
#include "support/test_world.h"

namespace kestrelfall {
namespace {

using engine::Vec3;

std::string PlayerId(int seat) { return "Seat" + std::to_string(seat); }

class Doorman : public NetworkGlobalListenerBase {
public:
    void ConnectRequest(const engine::Endpoint& client, const engine::TokenPtr&) override {
        engine::network().Accept(client);
    }
    void Connected(engine::NetworkConnection& connection) override {
        const auto token = engine::TokenAs<NetworkPlayerConnectionToken>(connection.connectToken);
        GameSessionManager::currentSession()->ProcessConnection(connection, token.get());
    }
    void Disconnected(engine::NetworkConnection& connection) override {
        GameSessionManager::currentSession()->ProcessDisconnection(connection);
    }
};

/// Two sticks and three buttons, as sources of the named input.
class Pad {
public:
    Vec3 movement{};
    Vec3 aim{};
    std::array<GameInputButtonState, 3> states{};

    Pad() {
        using namespace PlayerInputController;
        AddAxis(MovementAxis_Horizontal, movement, engine::kRight);
        AddAxis(MovementAxis_Vertical, movement, engine::kForward);
        AddAxis(AimingAxis_Horizontal, aim, engine::kRight);
        AddAxis(AimingAxis_Vertical, aim, engine::kForward);
        // The order of the names has to match Slot in the header, since Press indexes states with
        // it: kAttack is 0 and drives Button_Action1, kSkill is 2 and drives Button_Action3.
        for (int slot = 0; const std::string_view name : {Button_Action1, Button_Action2, Button_Action3}) {
            GameInputButton& button = _buttons.emplace_back();
            button.name = name;
            // Refers to the element inside this Pad, as the axes refer to its sticks, so a Pad
            // must not move once it is built.
            button.getStateFunction = [&state = states[slot++]] { return state; };
            GameInput::RegisterButton(button);
        }
    }

private:
    void AddAxis(std::string_view name, const Vec3& stick, Vec3 inView) {
        GameInputAxis& axis = _axes.emplace_back();
        axis.name = name;
        // Turns a world direction into an axis value: the part of the stick that lies along the
        // camera's right or forward, flattened. If the camera's right points along world forward,
        // a stick of world forward reads 1 on the horizontal axis and 0 on the vertical. The rig
        // is asked on each call, so the value follows the camera.
        axis.getValueFunction = axis.getValueRawFunction = [&stick, inView] {
            const MainCameraController* rig = MainCameraController::instance();
            return rig ? glm::dot(stick, engine::Normalized(engine::Flattened(rig->node().rotation() * inView))) : 0.0f;
        };
        GameInput::RegisterAxis(axis);
    }

    // Deques, because adding at the end leaves earlier elements at their addresses; a vector could
    // move axes and buttons already passed to GameInput.
    std::deque<GameInputAxis> _axes;
    std::deque<GameInputButton> _buttons;
};

// These two exist only inside a peer.
std::optional<support::TestWorld> world;
engine::Global<Pad> pad;

void StartPeer(const LockstepMatch::Setup& setup, bool isServer) {
    engine::Options options{.isServer = isServer, .settings = {"GamePlayersManager.enableAITakeOver=false"}};
    world.emplace(options);
    if (!isServer) world->Spawn("Core/ClientServices");
    world->Spawn("Network/Listeners");
    GameSession& session = GameSessionManager::CreateGameSession(setup.mode, setup.map, "", true, false);
    for (int seat = 0; const auto& [character, team, hasClient] : setup.seats) {
        const std::string id = PlayerId(seat++);
        session.AddPlayer({id, id, character, "Ticket", team, GameSessionPlayerType::Human});
    }
}

}  // namespace

LockstepMatch::LockstepMatch(Setup setup) : _setup(std::move(setup)) {
    // The number of clients is also the range of seats that get joined, which is why seats with a
    // client must come first. Three seats of which the first two have clients make three
    // processes: the server, and clients for seats 0 and 1.
    const int clients = static_cast<int>(std::ranges::count(_setup.seats, true, &Seat::hasClient));
    // The forks happen here and copy this object as it is now. Peers can therefore read _setup
    // through this, but do not see members assigned later.
    _peers.resize(clients + 1);
    _port = server().Do([this] {
        StartPeer(_setup, true);
        // Has to outlast the LoadScene below, or a client that rejoins would find nobody to accept
        // it.
        world->Add<Doorman>().node().KeepAcrossScenes();
        engine::network().StartServer({.bindAddress = "127.0.0.1"});
        return engine::network().port();
    });
    for (int seat = 0; seat < clients; ++seat) Join(seat);

    const auto isFull = [clients] { return std::ssize(engine::network().connections()) == clients; };
    if (!RunUntil([&] { return server().Do(isFull); })) throw std::runtime_error("The clients did not connect");
    server().Do([this] {
        const auto info = std::make_shared<NetworkGameSessionInfoToken>();
        info->gameModeId = _setup.mode;
        info->mapId = _setup.map;
        engine::network().LoadScene(std::string(GameScenes::NetworkGameScene), info);
    });
    WaitForGame();
}

LockstepMatch::~LockstepMatch() {
    for (support::LockstepProcess& peer : _peers) {
        // Do throws if its peer has died, and an exception leaving a destructor would end the
        // whole test program. Caught here, it fails the test and the remaining peers still get
        // their check.
        EXPECT_NO_THROW(EXPECT_EQ(peer.Do([] { return world->log.TakeErrors().size(); }), 0u));
        EXPECT_NO_THROW(peer.Do([] { world.reset(); }));
    }
}

void LockstepMatch::Join(int seat) {
    // The port goes by value, because _port in the client's copy of this object is still 0. The
    // connection completes as frames run, so callers must step the peers afterwards.
    client(seat).Do([this, seat, port = _port] {
        StartPeer(_setup, false);
        PlayerSessionManager::CreatePlayerSession(PlayerId(seat));
        const auto token = std::make_shared<NetworkPlayerConnectionToken>();
        token->playerId = PlayerId(seat);
        token->token = "Ticket";
        engine::NetworkConfig config{.link = _setup.link};
        config.link.seed += seat;
        engine::network().StartClient(config);
        world->Step();
        engine::network().Connect(*engine::Endpoint::Parse("127.0.0.1", port), token);
    });
}

void LockstepMatch::WaitForGame() {
    const auto isPlaying = [](support::LockstepProcess& peer) {
        return peer.Do([] { return GameCore::IsGameInProgress() && GameCore::MapManager()->isMapLoaded(); });
    };
    if (!RunUntil([&] { return std::ranges::all_of(_peers, isPlaying); })) throw std::runtime_error("No game began");
}

void LockstepMatch::Rejoin(int seat, const std::function<void()>& meanwhile) {
    // A fresh world replaces the old one instead of leaving none, because Run keeps stepping this
    // peer in the meantime.
    client(seat).Do([] { world.emplace(); });
    Run(5.0f);
    meanwhile();
    Join(seat);
    WaitForGame();
}

void LockstepMatch::Run(float seconds) {
    // Rounded, because RunUntil passes the length of a single frame, and a product just under 1
    // must still give one frame.
    for (int frames = engine::RoundToInt(seconds * engine::Engine::kFramesPerSecond); frames > 0; --frames) {
        for (support::LockstepProcess& peer : _peers) peer.Do([] { world->Step(); });
        if (watch) watch();
    }
}

bool LockstepMatch::RunUntil(const std::function<bool()>& condition, float seconds) {
    // The condition is tested before the first frame and again after the last, so one that already
    // holds costs no time.
    for (; !condition(); seconds -= engine::Engine::kFrameSeconds) {
        if (seconds <= 0.0f) return false;
        Run(engine::Engine::kFrameSeconds);
    }
    return true;
}

void LockstepMatch::Place(int seat, Vec3 position, float yaw) {
    server().Do([=] { Character(seat).node().SetPose(position, engine::AngleAxis(yaw, engine::kUp)); });
}

void LockstepMatch::Steer(int seat, Vec3 direction) {
    client(seat).Do([direction] { pad->movement = direction; });
}

void LockstepMatch::Press(int seat, Slot slot, Vec3 aim, float seconds) {
    using enum GameInputButtonState;
    // Down and Up last one frame each, Hold lasts for the given seconds, and the aim is on the
    // stick during Hold alone. Default is set without running a frame, so the peer first sees it
    // in the next Run.
    for (const GameInputButtonState state : {Down, Hold, Up, Default}) {
        client(seat).Do([=] {
            pad->states[slot] = state;
            pad->aim = state == Hold ? aim : Vec3();
        });
        if (state != Default) Run(state == Hold ? seconds : engine::Engine::kFrameSeconds);
    }
}

GameCharacter& LockstepMatch::Character(int seat) {
    const GamePlayersManager* players = GameCore::PlayersManager();
    // A missing manager, a missing character and one of another type all end as null. The throw
    // below then ends the peer, and the test sees it as a failed Do.
    auto* character = dynamic_cast<GameCharacter*>(players ? players->GetPlayerCharacter(PlayerId(seat)) : nullptr);
    if (!character) throw std::runtime_error(PlayerId(seat) + " has no character here");
    return *character;
}

}  // namespace kestrelfall
