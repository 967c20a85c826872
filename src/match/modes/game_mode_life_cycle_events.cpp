/*
 * Turns the game manager's state changes into two bindable events, one for the start and one for
 * the finish. It subscribes on creation and passes on only those two states.
 */
#include "engine/core/bound_event.h"
#include "match/core/game_core.h"
#include "match/core/game_manager.h"

namespace kestrelfall {

/// Lets a scene react to the start and the finish of the game.
class GameModeLifeCycleEvents : public engine::Component {
public:
    engine::BoundEvent<> gameStartedEvent;
    engine::BoundEvent<> gameFinishedEvent;

    void OnCreate() override {
        // The manager is looked up only here, so if it is missing at this moment the component
        // stays unsubscribed and neither event is raised.
        GameManager* manager = GameCore::GameManager();
        if (manager) manager->GameStateChangedEvent.Add(this, &GameModeLifeCycleEvents::OnGameStateChanged);
    }

private:
    void OnGameStateChanged(GameState state) {
        if (state == GameState::InProgress) gameStartedEvent.Raise();
        if (state == GameState::Finished) gameFinishedEvent.Raise();
    }
};

ENGINE_TYPE(GameModeLifeCycleEvents, engine::Component) {
    type.Field("gameStartedEvent", &GameModeLifeCycleEvents::gameStartedEvent);
    type.Field("gameFinishedEvent", &GameModeLifeCycleEvents::gameFinishedEvent);
}

}  // namespace kestrelfall
