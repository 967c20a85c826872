/*
 * Picks between server time and engine time. NetworkTime decides anew on each call, while the
 * match clock takes its source once at creation and keeps it unless overridden.
 */
#include "match/core/game_time_manager.h"

#include "engine/core/clock.h"
#include "engine/core/maths.h"
#include "engine/core/registry.h"
#include "engine/net/network.h"
#include "engine/scene/engine.h"
#include "match/core/online_link.h"

namespace kestrelfall {
namespace {

bool IsOnNetworkClock() { return NetworkNotices::Get().isNetworkStarted && engine::network().isRunning(); }

}  // namespace

float NetworkTime::time() { return IsOnNetworkClock() ? engine::network().serverTime() : engine::Clock::time(); }
float NetworkTime::deltaTime() { return IsOnNetworkClock() ? GetTime(1) : engine::Clock::deltaTime(); }
int NetworkTime::frameCount() { return IsOnNetworkClock() ? engine::network().serverFrame() : engine::Clock::frame(); }
float NetworkTime::GetTime(int frameCount) { return engine::Engine::kFrameSeconds * static_cast<float>(frameCount); }
// Rounds down, so a duration worth 2.9 ticks counts as 2.
int NetworkTime::GetFrameCount(float duration) {
    return engine::FloorToInt(engine::Engine::kFramesPerSecond * duration);
}

ENGINE_TYPE(GameTimeManager, engine::Component) {}

float GameTimeManager::currentTime() const { return _currentTimeGetter ? _currentTimeGetter() : engine::Clock::time(); }

void GameTimeManager::OnCreate() {
    // The getter itself falls back to engine time when networking stops, so it need not be
    // replaced then.
    if (engine::network().isRunning()) _currentTimeGetter = NetworkTime::time;
}

}  // namespace kestrelfall
