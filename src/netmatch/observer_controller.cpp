/*
 * Steers the main camera for those who watch an esport match. Each frame reads the keys, then
 * movement, then the wheel, and turns them into changes to the rig's target, offset and distance.
 * The whole-map view saves the target and distance on the way in and gives them back on the way
 * out, so the two calls must pair up. The fog offset that it adds to the scene's light is taken
 * off again on leaving the view or on destruction.
 */
#include "netmatch/observer_controller.h"

#include "controls/main_camera_controller.h"
#include "engine/core/clock.h"
#include "engine/core/random.h"
#include "engine/input/input.h"
#include "engine/input/input_map.h"
#include "match/bots/environment_query_system.h"
#include "match/core/game_core.h"
#include "match/roster/game_players_manager.h"
#include "netmatch/matchmaking_backend.h"

namespace kestrelfall {
namespace {

namespace input = engine::input;
using engine::Key;
using engine::Vec2;
using engine::Vec3;

constexpr int kTeamSize = 3;
constexpr int kCharacterCount = 2 * kTeamSize;
constexpr float kZoomStep = 10.0f;
constexpr float kWholeMapHeight = 90.0f;
// Compared with squared lengths, which saves a root: input shorter than about 0.03 counts as none.
constexpr float kLeastInputSquared = 0.001f;

/// The observers and the marshal watch an esport match; players have their own camera.
bool IsWatching() {
    const MatchmakingBackend* backend = MatchmakingBackend::current();
    return backend && (backend->IsLoggedInAsObserver() || backend->IsLoggedInAsGM());
}

// Places count from 1 across both teams: 5 gives team (5 - 1) / 3 + 1 = 2 and slot 4 % 3 = 1, its
// second character. A slot that the team has not filled yet gives null.
GameEntity* CharacterAt(int index) {
    const GamePlayersManager* players = GameCore::PlayersManager();
    if (!players || index < 1) return nullptr;
    const auto team = players->GetCharactersOfTeam((index - 1) / kTeamSize + 1);
    const int slot = (index - 1) % kTeamSize;
    return slot < std::ssize(team) ? team[slot].get() : nullptr;
}

}  // namespace

ENGINE_TYPE(ObserverController, engine::Component) {
    type.Field("minCameraDistance", &ObserverController::minCameraDistance);
    type.Field("maxCameraDistance", &ObserverController::maxCameraDistance);
    type.Field("freeFormMoveSpeed", &ObserverController::freeFormMoveSpeed);
    type.Field("mouseDragSpeed", &ObserverController::mouseDragSpeed);
    type.Field("empty", &ObserverController::empty);
}

MainCameraController& ObserverController::camControl() { return *engine::Ref(MainCameraController::instance()); }

void ObserverController::OnFirstFrame() {
    if (IsWatching()) Start(FocusAnybody());
}

engine::Routine ObserverController::FocusAnybody() {
    // The place is drawn before the wait, so the routine waits for that one place to fill, not for
    // whoever arrives first.
    const int index = engine::Random::cosmetic().Range(1, kCharacterCount + 1);
    co_await engine::Until([index] { return CharacterAt(index) != nullptr; });  // They arrive after the scene.
    // The watcher may have acted during the wait. The whole map clears the target, so the target
    // alone would not show that it is open.
    if (!camControl().target && !_isLookingWholeMap) SwitchFocusCharacter(index);
}

// The light is not this component's own, so its fog has to be put back even if the whole map is
// still showing.
void ObserverController::OnDestroy() { RestoreFog(); }

void ObserverController::OnFrame() {
    if (!IsWatching()) return;
    ReadKeys();
    if (const Vec2 move = ReadMoveInput(); engine::LengthSquared(move) > kLeastInputSquared) FreeMoving(move);
    if (engine::LengthSquared(input::wheel()) > kLeastInputSquared) AdjustCameraDistance(input::wheel().y);
}

void ObserverController::ReadKeys() {
    for (int index = 1; index <= kCharacterCount; ++index) {
        // Relies on the digit keys having consecutive codes.
        if (input::WasPressed(static_cast<Key>(static_cast<int>(Key::Digit0) + index))) SwitchFocusCharacter(index);
    }
    // The keys do not follow the list's order: 9 shows the first capture point, 7 the second and 8
    // the third.
    if (input::WasPressed(Key::Digit7)) SwitchFocusZone(1);
    if (input::WasPressed(Key::Digit8)) SwitchFocusZone(2);
    if (input::WasPressed(Key::Digit9)) SwitchFocusZone(0);
    // Distances are negative, so E's step of -10 moves the camera away, from -20 to -30, and Q
    // brings it closer.
    if (input::WasPressed(Key::E)) AdjustCameraDistance(-kZoomStep);
    if (input::WasPressed(Key::Q)) AdjustCameraDistance(kZoomStep);
    if (input::WasPressed(Key::R)) ResetCameraDistance();
    if (input::WasPressed(Key::F)) _isLookingWholeMap ? CancelLookingWholeMap() : LookingWholeMap();
}

Vec2 ObserverController::ReadMoveInput() {
    if (input::WasPressed(Key::MouseLeft)) {
        // Starting from the present position keeps the first frame of a drag from jumping by the
        // way since the last one.
        _lastMousePosition = input::mousePosition();
        _isDragging = true;
    }
    if (input::WasReleased(Key::MouseLeft)) _isDragging = false;

    const Vec2 keys(input::RawAxis("Horizontal"), input::RawAxis("Vertical"));
    if (!_isDragging) return keys;
    // The old position minus the new one moves the camera against the pointer, as if the map were
    // pulled along. At a speed of 0.1, 30 pixels to the right give -3 on x.
    const Vec2 drag =
        (std::exchange(_lastMousePosition, input::mousePosition()) - input::mousePosition()) * mouseDragSpeed;
    // The stronger input wins and the two never add up; on a tie the keys win.
    return engine::LengthSquared(drag) > std::max(kLeastInputSquared, engine::LengthSquared(keys)) ? drag : keys;
}

void ObserverController::SwitchFocusCharacter(int index) {
    if (const GameEntity* character = CharacterAt(index)) FocusTarget(character->node());
}

void ObserverController::SwitchFocusZone(int index) {
    const EnvironmentQuerySystem* markers = EnvironmentQuerySystem::instance();
    if (!markers || index < 0 || index >= std::ssize(markers->capturePoints)) return;
    if (const auto& zone = markers->capturePoints[index]) FocusTarget(zone->node());
}

void ObserverController::FocusTarget(engine::Node& target) {
    // This has to come before the new target is set, because leaving the whole map puts the saved
    // target back.
    if (_isLookingWholeMap) CancelLookingWholeMap();
    // An offset left over from free movement would keep the new target off centre.
    camControl().targetOffset = {};
    camControl().target = target;
}

void ObserverController::AdjustCameraDistance(float step) const {
    camControl().distance = engine::Clamp(camControl().distance + step, minCameraDistance, maxCameraDistance);
}

void ObserverController::ResetCameraDistance() const { camControl().distance = camControl().defaultDistance; }

void ObserverController::LookingWholeMap() {
    MainCameraController& rig = camControl();
    // Call this only while the whole map is not showing; a second call would save the cleared
    // target and -90 over the view to return to.
    _previousTarget = std::exchange(rig.target, nullptr);
    _previousDistance = std::exchange(rig.distance, -kWholeMapHeight);
    // The saved distance is negative, so the sum is the extra height: 90 + (-20) pushes the fog
    // back by 70.
    PushFogBack(kWholeMapHeight + _previousDistance);
    rig.SetRotation(engine::FromEuler(90.0f, 0.0f, 0.0f));
    rig.SetPosition({0.0f, kWholeMapHeight, 0.0f});
    rig.targetOffset = {};
    rig.node().setLocalPosition({0.0f, rig.node().localPosition().y, 0.0f});
    _isLookingWholeMap = true;
}

void ObserverController::CancelLookingWholeMap() {
    MainCameraController& rig = camControl();
    // Distance and target return to their saved values, but rotation and position go to the rig's
    // defaults.
    rig.distance = _previousDistance;
    RestoreFog();
    rig.SetRotation(rig.defaultRotation);
    rig.SetPosition(rig.defaultPosition);
    rig.target = _previousTarget;
    _isLookingWholeMap = false;
}

void ObserverController::PushFogBack(float by) {
    // Undoing an earlier push first means that pushes replace each other and do not add up.
    RestoreFog();
    _pushedBack = engine::SceneLighting::active();
    if (!_pushedBack) return;
    // A camera already farther than 90 would give a negative push; 0 keeps the fog from coming
    // closer. The amount is kept so that exactly this much is taken off later.
    _fogPush = Vec2(std::max(by, 0.0f));
    _pushedBack->fogOffset += _fogPush;
}

void ObserverController::RestoreFog() {
    if (_pushedBack) _pushedBack->fogOffset -= _fogPush;
    _pushedBack = nullptr;
    _fogPush = {};
}

void ObserverController::FreeMoving(Vec2 axisInput) const {
    MainCameraController& rig = camControl();
    // Input moves the offset over the ground, x to x and y to z, and never changes its height.
    // Full input at a speed of 20 for 0.05 seconds adds 1 unit.
    rig.targetOffset += Vec3(axisInput.x, 0.0f, axisInput.y) * freeFormMoveSpeed * engine::Clock::deltaTime();
    if (!empty || rig.target == empty.get()) return;
    empty->setPosition(rig.target ? rig.target->position() : Vec3());
    rig.target = empty;
}

}  // namespace kestrelfall
