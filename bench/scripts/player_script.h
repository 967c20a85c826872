#pragma once

#include <array>
#include <string_view>

#include "controls/game_input.h"
#include "engine/core/json.h"
#include "engine/scene/node.h"

namespace kestrelfall {
class GameEntity;
}

namespace bench {

/// Prints {"report": name, ...} on a line of its own, for whoever started this client.
void Report(std::string_view name, engine::Json::Object details = {});

/// What a headless client does in a match. It plays through the named axes and buttons, as a person would. A script is
/// made before the client joins, and outlives the match's scene. Give it an `ENGINE_TYPE` if `--set` is to tune it.
class PlayerScript : public engine::Component {
public:
    /// Ahead of whatever reads the input.
    static constexpr int kFrameOrder = -100;

    /// Declare one with static lifetime, to give a script its name: `const PlayerScript::Named<Fight> fight("fight");`
    template <class Script>
    struct Named {
        explicit Named(std::string_view name) {
            Register(name, [](engine::Node& node) { node.Add<Script>(); });
        }
    };

    /// Throws `DataError` for an unknown name.
    static void AddByName(std::string_view name, engine::Node& node);

    /// The local player's character; null until it has arrived.
    static kestrelfall::GameEntity* self();

    /// An override must call this.
    void OnCreate() override;
    void OnFrame() final;

protected:
    /// Each frame of a game in progress, while the character lives. The sticks start each frame centred.
    virtual void Play(kestrelfall::GameEntity& /*character*/) {}
    /// Each frame, before that.
    virtual void Watch() {}

    /// These take a direction in the world.
    void Steer(engine::Vec3 direction) { _movement = ToStick(direction); }
    void Aim(engine::Vec3 direction) { _aiming = ToStick(direction); }
    /// Along the navigation mesh. True when it is there, or there is no way.
    bool WalkTo(engine::Vec3 goal);
    /// Presses the button of that ability slot now, and lets go after that many frames. Not while it is down.
    void Tap(int slot, int frames = 2);

private:
    struct Button : kestrelfall::GameInputButton {
        int pressFrame = -1;
        int releaseFrame = -1;
    };

    static void Register(std::string_view name, void (*add)(engine::Node&));
    static engine::Vec2 ToStick(engine::Vec3 direction);

    engine::Vec2 _movement;
    engine::Vec2 _aiming;
    std::array<kestrelfall::GameInputAxis, 4> _axes;
    std::array<Button, 4> _buttons;
    std::vector<engine::Vec3> _corners;
};

}  // namespace bench
