#include "engine/scene/node.h"
#include "match/core/game_core.h"
#include "match/core/game_manager.h"
#include "match/modes/team_modes.h"

namespace kestrelfall {

/// Switches its node off in a deathmatch. There the zones score nothing and must not show, but they go on running,
/// because they are what brings the bots together.
class HiddenInDeathmatch : public engine::Component {
public:
    void OnFirstFrame() override {
        GameManager* manager = GameCore::GameManager();
        if (!manager) return;
        // On a client the mode may come before the map or after it.
        manager->GameModeLoadedEvent.Add(this, &HiddenInDeathmatch::FollowMode);
        FollowMode();
    }

private:
    void FollowMode() {
        const GameModeController* mode = GameCore::GameManager()->gameModeController();
        if (dynamic_cast<const GameModeController_TeamDeathmatch*>(mode)) node().SetActive(false);
    }
};

ENGINE_TYPE(HiddenInDeathmatch, engine::Component) {}

}  // namespace kestrelfall
