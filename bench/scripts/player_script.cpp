/*
 * Turns a script's wishes into input that the game reads through its own named axes and buttons.
 * OnCreate registers callbacks that read the script's stick vectors and button frames, so Steer,
 * Aim and Tap only have to change those fields. OnFrame centres the sticks, then runs Watch and,
 * when there is a living character in a running game, Play. Scripts are found by name in a table
 * that static objects fill before anything looks one up.
 */
#include "scripts/player_script.h"

#include <fmt/core.h>

#include <map>

#include "controls/main_camera_controller.h"
#include "controls/player_input_controller.h"
#include "engine/core/data_error.h"
#include "engine/navigation/nav_mesh.h"
#include "engine/navigation/navigation.h"
#include "match/core/game_core.h"
#include "match/roster/game_players_manager.h"

namespace bench {
namespace {

using namespace kestrelfall;
using engine::Clock;
using engine::Vec2;
using engine::Vec3;

constexpr float kArrivalDistance = 0.6f;

// A function's static is built on first use, so Named objects in other source files can register
// during static initialisation, whatever their order. The keys are views: a name must outlive the
// table, as a literal does.
auto& scripts() {
    static std::map<std::string_view, void (*)(engine::Node&)> instance;
    return instance;
}

}  // namespace

void Report(std::string_view name, engine::Json::Object details) {
    // Put in front, so that each line starts with the report's name. The flush below gets it out
    // at once even when stdout is a pipe.
    details.insert(details.begin(), {"report", name});
    fmt::print("{}\n", engine::Json(std::move(details)).Dump());
    std::fflush(stdout);
}

void PlayerScript::Register(std::string_view name, void (*add)(engine::Node&)) { scripts()[name] = add; }

void PlayerScript::AddByName(std::string_view name, engine::Node& node) {
    // Checked first, since indexing with an unknown name would insert a null function and then
    // call it.
    if (!scripts().contains(name)) throw engine::DataError(fmt::format("There is no script \"{}\"", name));
    scripts()[name](node);
}

GameEntity* PlayerScript::self() {
    const GamePlayersManager* players = GameCore::PlayersManager();
    return players ? players->playerControlledCharacter() : nullptr;
}

void PlayerScript::OnCreate() {
    using namespace PlayerInputController;
    // The callbacks keep pointers into this object, so it must stay at its address while the input
    // is registered.
    const std::pair<std::string_view, const float*> axes[] = {{MovementAxis_Horizontal, &_movement.x},
                                                              {MovementAxis_Vertical, &_movement.y},
                                                              {AimingAxis_Horizontal, &_aiming.x},
                                                              {AimingAxis_Vertical, &_aiming.y}};
    for (auto* axis = _axes.data(); const auto& [name, value] : axes) {
        axis->name = name;
        axis->getValueFunction = axis->getValueRawFunction = [value] { return *value; };
        GameInput::RegisterAxis(*axis++);
    }
    for (auto* button = _buttons.data();
         const auto name : {Button_Action1, Button_Action2, Button_Action3, Button_Action4}) {
        button->name = name;
        button->getStateFunction = [button] {
            using enum GameInputButtonState;
            const int frame = Clock::frame();
            // Tap(slot, 2) at frame 100 gives Down at 100, Hold at 101, Up at 102 and Default from
            // 103. The initial -1 reads as Default.
            if (frame >= button->releaseFrame) return frame == button->releaseFrame ? Up : Default;
            return frame == button->pressFrame ? Down : Hold;
        };
        GameInput::RegisterButton(*button++);
    }
}

void PlayerScript::OnFrame() {
    // Cleared before Watch, so a direction set there lasts for the frame unless Play sets another.
    _movement = _aiming = {};
    Watch();
    GameEntity* character = self();
    if (character && !character->isDestroyed() && GameCore::IsGameInProgress()) Play(*character);
}

Vec2 PlayerScript::ToStick(Vec3 direction) {
    const engine::Node* camera = MainCameraController::mainCameraTransform();
    if (!camera) return {};
    // Measures how far the direction goes along the world direction that a stick push yields in
    // the current view; the shares of right and up make the stick.
    const auto shareOf = [&](Vec2 stick) {
        return engine::Dot(direction, GameInputUtility::ConvertInputDirectionToWorldDirectionInView(*camera, stick));
    };
    return engine::Normalized(Vec2(shareOf({1.0f, 0.0f}), shareOf({0.0f, 1.0f})));
}

// Needs a character, as Play guarantees.
bool PlayerScript::WalkTo(Vec3 goal) {
    const Vec3 here = self()->node().position();
    // Without a mesh the goal is the only corner, and the walk is a straight line.
    _corners = {goal};
    if (const engine::NavMesh* mesh = engine::NavMeshSurface::FindMesh(0)) mesh->FindPath(here, goal, _corners);
    for (const Vec3& corner : _corners) {
        // Passes over corners already reached, measured without height, and steers for the first
        // one at least 0.6 away.
        if (engine::Length(engine::Flattened(corner - here)) < kArrivalDistance) continue;
        Steer(corner - here);
        return false;
    }
    return true;
}

void PlayerScript::Tap(int slot, int frames) {
    Button& button = _buttons.at(slot);
    // The release frame is still refused, so that Up is seen before the next Down.
    if (Clock::frame() <= button.releaseFrame) return;
    button.pressFrame = Clock::frame();
    button.releaseFrame = Clock::frame() + frames;
}

}  // namespace bench
