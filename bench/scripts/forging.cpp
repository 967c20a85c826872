#include "engine/core/clock.h"
#include "match/core/game_core.h"
#include "match/roster/game_players_manager.h"
#include "netmatch/views/network_global_event_listener.h"
#include "scripts/player_script.h"
#include "support/forgery.h"

namespace bench {
namespace {

using namespace kestrelfall;

/// Stands still, and claims once a second to have killed every opponent and won.
class Forge : public PlayerScript {
    void Play(GameEntity& character) override {
        if (engine::Clock::time() < _nextTime) return;
        _nextTime = engine::Clock::time() + 1.0f;
        for (const auto& other : GameCore::PlayersManager()->GetAllCharacters()) {
            if (other && other->teamId != character.teamId) support::SendForgeries(character, *other);
        }
    }

    float _nextTime = 0.0f;
};

/// Reports "overheard" whenever the harmless end of a forger's volley comes through.
class Overhear : public PlayerScript {
    void OnFirstFrame() override {
        NetworkGlobalEventListener::NetworkShutdownRequestEvent->Add(this, [] { Report("overheard"); });
    }
};

const PlayerScript::Named<Forge> forge("forge");
const PlayerScript::Named<Overhear> overhear("overhear");

}  // namespace
}  // namespace bench
