/*
 * Two scripts that play by chance and by simple rules, through the sticks and buttons of
 * PlayerScript. Both decide afresh each frame: WalkTo sets the movement stick, and NowAndThen
 * spreads the ability taps at random over time. Neither aims, so the aiming stick stays centred.
 */
#include "engine/core/random.h"
#include "match/core/game_core.h"
#include "match/roster/game_players_manager.h"
#include "scripts/player_script.h"

namespace bench {
namespace {

using namespace kestrelfall;
using engine::Clock;
using engine::Random;
using engine::Vec3;

// The values are indices into the button array, so their order must follow Button_Action1 to
// Button_Action3.
enum Slot { Attack, Ultimate, Skill };

/// True about once in that many seconds.
bool NowAndThen(float seconds) { return Random::game().Value() < Clock::deltaTime() / seconds; }

/// Runs all over the map, and uses its skill: for Tovo, the dash.
class Run : public PlayerScript {
    static Vec3 Anywhere() { return {Random::game().Range(-24.0f, 24.0f), 0.0f, Random::game().Range(-16.0f, 16.0f)}; }

    void Play(GameEntity&) override {
        // A new goal is also drawn about every 4 seconds on the way, which varies the routes; it
        // is walked to from the next frame.
        if (WalkTo(_goal) || NowAndThen(4.0f)) _goal = Anywhere();
        if (NowAndThen(2.0f)) Tap(Skill);
    }

    Vec3 _goal = Anywhere();
};

/// Hunts the nearest opponent, and circles it with all three abilities.
class Fight : public PlayerScript {
    static constexpr float kRange = 9.0f;
    static constexpr float kCloseEnough = 2.0f;

    static const GameEntity* NearestOpponent(const GameEntity& character) {
        const GameEntity* nearest = nullptr;
        float least = engine::kInfinity;
        for (const auto& other : GameCore::PlayersManager()->GetAllCharacters()) {
            if (!other || other->teamId == character.teamId || other->isDestroyed()) continue;
            const float distance = engine::Distance(other->node().position(), character.node().position());
            if (distance >= least) continue;
            least = distance;
            nearest = other.get();
        }
        return nearest;
    }

    void Play(GameEntity& character) override {
        const GameEntity* opponent = NearestOpponent(character);
        if (!opponent) return;
        const Vec3 way = opponent->node().position() - character.node().position();
        // Within 2 units, or when WalkTo has nowhere further to go, it moves at right angles to
        // the line between them, which makes the circling.
        if (engine::Length(way) < kCloseEnough || WalkTo(opponent->node().position())) {
            Steer(engine::Cross(way, engine::kUp));
        }
        if (engine::Length(way) > kRange) return;
        // At 60 frames a second this is a chance of 1 in 12 each frame; Tap ignores it while the
        // button is busy.
        if (NowAndThen(0.2f)) Tap(Attack);
        if (NowAndThen(1.0f)) Tap(Ultimate);
        if (NowAndThen(6.0f)) Tap(Skill);
    }
};

const PlayerScript::Named<Run> run("run");
const PlayerScript::Named<Fight> fight("fight");

}  // namespace
}  // namespace bench
