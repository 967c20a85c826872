/*
 * A scene component that subscribes on its first frame to the manager's events, not to those of
 * one session, so it goes on working when the session is replaced.
 */
#include "engine/core/bound_event.h"
#include "engine/core/log.h"
#include "engine/core/text.h"
#include "engine/scene/component.h"
#include "match/session/game_session_manager.h"

namespace kestrelfall {

/// For developers: logs the current session's players whenever one comes or goes.
class GameSessionInspector : public engine::Component {
public:
    engine::BoundEvent<> sessionPlayerAddedEvent;
    engine::BoundEvent<> sessionPlayerRemovedEvent;

    void OnFirstFrame() override {
        // Only single additions and removals arrive here; a roster replaced whole through
        // SetPlayerList raises neither event and is not logged.
        GameSessionManager::SessionPlayerAddedEvent->Add(this, [this] { Report(sessionPlayerAddedEvent); });
        GameSessionManager::SessionPlayerRemovedEvent->Add(this, [this] { Report(sessionPlayerRemovedEvent); });
    }

private:
    // The bound event runs first, so the log shows the roster as its handlers leave it. Without a
    // session the heading is logged alone.
    static void Report(engine::BoundEvent<>& change) {
        change.Raise();
        std::string roster;
        if (const GameSession* gameSession = GameSessionManager::currentSession()) {
            for (const GameSessionPlayer& player : gameSession->players()) {
                roster += fmt::format("{0}, {1}, {2}, Team: {3}\n", engine::text::Quoted(player.playerId),
                                      engine::text::Quoted(player.playerName), player.characterId, player.teamId);
            }
        }
        engine::log::Info("Session Players:\n{}", roster);
    }
};

ENGINE_TYPE(GameSessionInspector, engine::Component) {
    type.Field("sessionPlayerAddedEvent", &GameSessionInspector::sessionPlayerAddedEvent);
    type.Field("sessionPlayerRemovedEvent", &GameSessionInspector::sessionPlayerRemovedEvent);
}

}  // namespace kestrelfall
