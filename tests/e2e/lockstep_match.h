#pragma once

#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "e2e/lockstep_process.h"
#include "engine/net/config.h"
#include "entities/core/game_character.h"

namespace kestrelfall {

/// A server and its clients on the shipped data, each in a process of its own and joined by UDP, but stepped together:
/// a run repeats, and takes no longer than its work. Launchers and room agent are left out.
class LockstepMatch {
public:
    struct Seat {
        const char* character;
        int team;
        bool hasClient = true;  ///< Otherwise the server has control, and the character stands still.
    };
    struct Setup {
        const char* mode = "TeamDeathmatch_2v2";
        const char* map = "PrototypeMap_Debug";
        std::vector<Seat> seats;  ///< Those with a client first.
        engine::LinkConditions link;
    };
    enum Slot { kAttack, kUltimate, kSkill };

    /// Runs until the game is in progress on every peer; throws if it never is.
    explicit LockstepMatch(Setup setup);
    /// Fails the test if a peer has logged an error.
    ~LockstepMatch();

    support::LockstepProcess& server() { return _peers.front(); }
    support::LockstepProcess& client(int seat) { return _peers.at(seat + 1); }
    /// The server first.
    std::deque<support::LockstepProcess>& peers() { return _peers; }

    /// Called after every frame.
    std::function<void()> watch;
    void Run(float seconds);
    [[nodiscard]] bool RunUntil(const std::function<bool()>& condition, float seconds = 10.0f);

    /// On the server, which tells the others in time.
    void Place(int seat, engine::Vec3 position, float yaw = 0.0f);
    /// The client leaves without a word. A new one joins once the server has missed it.
    void Rejoin(int seat, const std::function<void()>& meanwhile);

    // A client's controls, with directions in the world.
    void Steer(int seat, engine::Vec3 direction);
    /// Takes that long, and a frame more on either side. Without an aim it is a tap.
    void Press(int seat, Slot slot, engine::Vec3 aim = {}, float seconds = 0.05f);

    /// Inside a peer: its copy of that seat's character.
    static GameCharacter& Character(int seat);

private:
    void Join(int seat);
    void WaitForGame();

    const Setup _setup;
    std::deque<support::LockstepProcess> _peers;
    int _port = 0;
};

}  // namespace kestrelfall
