#pragma once

#include <functional>

#include "engine/scene/component.h"

namespace kestrelfall {

/// The server's clock while networking runs, and the engine's otherwise.
struct NetworkTime {
    static float time();
    static float deltaTime();
    static int frameCount();

    /// Between network ticks and seconds, whether networking runs or not.
    static float GetTime(int frameCount);
    static int GetFrameCount(float duration);
};

/// The match clock, on which status effects start and end.
class GameTimeManager : public engine::Component {
public:
    float currentTime() const;
    /// An empty getter goes back to engine time.
    void OverrideCurrentTimeGetter(std::function<float()> getter) { _currentTimeGetter = std::move(getter); }

    void OnCreate() override;

private:
    std::function<float()> _currentTimeGetter;
};

}  // namespace kestrelfall
