#pragma once

#include "engine/core/enum.h"
#include "engine/core/event.h"

namespace kestrelfall {

/// Entities and the wire hold a team as its number.
enum class TeamId { Neutral, One, Two, Three, Four, Five, Six, Seven, Eight, Nine, Ten };
ENGINE_ENUM(TeamId, Neutral, One, Two, Three, Four, Five, Six, Seven, Eight, Nine, Ten)

enum class GameState { Pending, InProgress, Finished };
ENGINE_ENUM(GameState, Pending, InProgress, Finished)

/// What a team is to the local player.
enum class EntityAllianceType { Neutral, Ally, Enemy };
ENGINE_ENUM(EntityAllianceType, Neutral, Ally, Enemy)

/// All that controls and entities know of the match around them. The match rules implement it; everybody else asks
/// through `match_context`, which also answers where there is no match, as in a menu's preview.
class MatchContext {
public:
    virtual bool IsGameInProgress() const = 0;
    /// Seconds on the clock that all peers share.
    virtual float MatchTime() const = 0;
    virtual EntityAllianceType AllianceOf(int teamId) const = 0;

protected:
    ~MatchContext() = default;
};

namespace match_context {

/// The context must be a `Tracked` too, such as a component. It serves until it is gone or another is installed.
void Install(MatchContext& context);

/// False without a match.
bool IsGameInProgress();
/// Scaled engine time without a match.
float MatchTime();
/// `Ally` without a match.
EntityAllianceType AllianceOf(int teamId);

/// Raised by the installed context. It can be subscribed to before there is one.
engine::Event<GameState>& GameStateChangedEvent();

}  // namespace match_context

struct GameTime {
    static constexpr float MaxDeltaTime = 1.0f / 30.0f;

    /// The frame's scaled length, capped so that a slow frame carries nothing through a wall.
    static float deltaTime();
    static float time();        ///< The engine's scaled time, in seconds.
    static float frameCount();  ///< The engine's frame counter.
};

}  // namespace kestrelfall
