/*
 * Answers questions about the current match, falling back on fixed values or the engine's clock
 * when there is none. Each question goes through `Installed`, which checks the lifetime handle
 * before it gives out the plain pointer. The event belongs to the shared state and not to a
 * context, so subscriptions outlast a change of match.
 */
#include "controls/match_context.h"

#include <algorithm>

#include "engine/core/clock.h"
#include "engine/core/global.h"

namespace kestrelfall {
namespace {

struct State {
    engine::Handle lifetime;
    MatchContext* context = nullptr;  ///< Good while `lifetime` is; kept beside it to spare every question a cast.
    engine::Event<GameState> gameStateChanged;
};

engine::Global<State> state;

const MatchContext* Installed() { return state->lifetime ? state->context : nullptr; }

}  // namespace

void match_context::Install(MatchContext& context) {
    state->lifetime = engine::Ref<MatchContext>(context);
    state->context = &context;
}

bool match_context::IsGameInProgress() {
    const MatchContext* context = Installed();
    return context && context->IsGameInProgress();
}

float match_context::MatchTime() {
    const MatchContext* context = Installed();
    return context ? context->MatchTime() : engine::Clock::time();
}

EntityAllianceType match_context::AllianceOf(int teamId) {
    const MatchContext* context = Installed();
    return context ? context->AllianceOf(teamId) : EntityAllianceType::Ally;
}

engine::Event<GameState>& match_context::GameStateChangedEvent() { return state->gameStateChanged; }

// A frame of 0.1 s counts as 1/30 s here, so a sum of these falls behind `time()` when frames are
// slow.
float GameTime::deltaTime() { return std::min(engine::Clock::deltaTime(), MaxDeltaTime); }
float GameTime::time() { return engine::Clock::time(); }
float GameTime::frameCount() { return static_cast<float>(engine::Clock::frame()); }

}  // namespace kestrelfall
