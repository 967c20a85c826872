/*
 * Flies a projectile along a path worked out from network frames, and ends it where that path
 * meets something. After Initialize has set the start, OnFrame tests the steps that have passed
 * since the last one, in order, and then moves the drawn projectile towards the present point of
 * the path. A hit, the end of its life and an end told by the server all go through StopAt. That
 * finishes the projectile at once or, on a client whose drawn copy lags behind, keeps a pending
 * stop. While one is pending no more steps are tested, and Hurry closes the distance.
 */
#include "netmatch/views/network_projectile_controller.h"

#include <algorithm>

#include "engine/core/clock.h"
#include "engine/core/registry.h"
#include "engine/net/hitbox.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "engine/scene/node.h"
#include "entities/combat/damage_trigger.h"
#include "entities/combat/projectile.h"
#include "match/core/game_time_manager.h"

namespace kestrelfall {
namespace {

using engine::Vec3;

/// How much faster than its speed a projectile is drawn on its way to a stop that has already happened.
constexpr float kHurry = 1.5f;

}  // namespace

ENGINE_TYPE(NetworkProjectileController, engine::Component) {
    using Self = NetworkProjectileController;
    type.Field("projectile", &Self::projectile);
    type.Field("raycastIteration", &Self::raycastIteration);
    type.Field("raycastInterval", &Self::raycastInterval);
    type.Field("obstacleLayers", &Self::obstacleLayers);
    type.Field("hitboxes", &Self::hitboxes);
    type.Field("positionInterpolationSpeed", &Self::positionInterpolationSpeed);
    type.Field("positionInterpolationAccel", &Self::positionInterpolationAccel);
    type.Field("interpolationSpeedMultiplier", &Self::interpolationSpeedMultiplier);
}

// Turns off the projectile's own movement and ageing, since both follow the frame count from here
// on. The fire frame may lie in the past: testing starts there, so the next OnFrame catches up on
// the steps in between. Without a projectile nothing changes.
void NetworkProjectileController::Initialize(Vec3 position, engine::Quat rotation, int fireFrame) {
    if (!projectile) return;
    _isInitialized = true;
    projectile->autoMove = projectile->autoUpdateLife = false;
    projectile->startPosition = position;
    projectile->startRotation = rotation;
    projectile->velocity = rotation * engine::kForward * projectile->stats.speed;
    _spawnFrame = _currentFrame = fireFrame;
    _killFrame = fireFrame + NetworkTime::GetFrameCount(projectile->stats.life);
    _currentPositionInterpolationSpeed = positionInterpolationSpeed;
    // GetPositionAtFrame needs this peer's frame and the time already flown here, to keep the path
    // from a negative age and from jumping back.
    _localServerFrameOnSpawned = NetworkTime::frameCount();
    _localElapsedTime = projectile->elapsedTime;
}

// Adds without replacing, so the hitboxes that OnEnable puts in stay beside those of the shooter.
// OnDisable empties the list, so a caller has to add its own after each enabling.
void NetworkProjectileController::IgnoreHitboxes(const Hitboxes& ignored) {
    _hitboxesToIgnore.insert(_hitboxesToIgnore.end(), ignored.begin(), ignored.end());
}

void NetworkProjectileController::OnDisable() {
    _isInitialized = false;
    _hitboxesToIgnore.clear();
    _pendingStop.reset();
}

bool NetworkProjectileController::isFlying() const {
    return _isInitialized && projectile && !projectile->isDestroyed();
}

Vec3 NetworkProjectileController::GetPositionAtFrame(int frame) const {
    // The age counts from the earlier frame. Fired at 100 and initialised at 110, the shot is ten
    // frames old at frame 110; fired at 100 while this peer is at 97, it is zero frames old at 97,
    // not minus three. A prediction that had already flown for 0.2 seconds waits at that point
    // until the age has caught up.
    const float age = NetworkTime::GetTime(frame - std::min(_spawnFrame, _localServerFrameOnSpawned));
    return projectile->GetPositionAtTime(std::max(_localElapsedTime, age));
}

// The hits come before the end of its life: a short-lived shot may be over by the time that the server hears of it.
void NetworkProjectileController::OnFrame() {
    if (!isFlying()) return;
    const bool isOver = projectile->autoDestroy && NetworkTime::frameCount() > _killFrame;
    const int frame = isOver ? _killFrame : NetworkTime::frameCount();
    // A shot of frame 100 that is first seen at 110 tests ten steps here, each against the
    // hitboxes of its own frame. The conditions are checked again before each step, because a hit
    // may have destroyed the projectile or left a stop pending.
    if (projectile->damageTrigger && !projectile->damageTrigger->ignoreCollisions) {
        while (_currentFrame < frame && isFlying() && !_pendingStop) ResolveCollisions(_currentFrame++);
    }
    if (isOver && isFlying() && !_pendingStop) EndAt(GetPositionAtFrame(frame));

    if (_pendingStop) {
        Hurry();
    } else if (isFlying()) {
        Follow(GetPositionAtFrame(frame));
    }
}

void NetworkProjectileController::Follow(Vec3 simulatedPosition) {
    const float deltaTime = engine::Clock::deltaTime();
    // The speed grows before it is used. With the defaults and a frame of 0.02 seconds, the first
    // share is 10.2 * 1 * 0.02 = 0.204, about a fifth of the gap.
    _currentPositionInterpolationSpeed += positionInterpolationAccel * deltaTime;
    const float share = _currentPositionInterpolationSpeed * interpolationSpeedMultiplier * deltaTime;
    const Vec3 from = projectile->node().position();
    const Vec3 to = engine::Lerp(from, simulatedPosition, share);
    projectile->lookAtDirection = to - from;
    projectile->SetPosition(to);
}

void NetworkProjectileController::ResolveCollisions(int frame) {
    const Vec3 start = GetPositionAtFrame(frame);
    const Vec3 step = GetPositionAtFrame(frame + 1) - start;
    // The step is zero while GetPositionAtFrame holds a prediction in place, and then there is no
    // direction to cast along.
    if (engine::LengthSquared(step) <= 0.0f) return;
    const Vec3 aside = engine::LookRotation(step) * engine::kRight * raycastInterval;
    for (int index = 0; index < raycastIteration; ++index) {
        // Centres the rays on the path: at an interval of 0.5, three start at -0.5, 0 and 0.5, and
        // two at -0.25 and 0.25.
        const float offset = static_cast<float>(index) - static_cast<float>(raycastIteration - 1) * 0.5f;
        if (CastRay({start + aside * offset, engine::Normalized(step)}, engine::Length(step), frame)) return;
    }
}

bool NetworkProjectileController::CastRay(const engine::Ray& ray, float length, int frame) {
    if (const auto hit = engine::physics::Raycast(ray.origin, ray.direction, length, obstacleLayers)) {
        OnHit(hit->collider->node(), ray.At(hit->distance));
        return true;
    }
    for (const auto [hitbox, body, distance] : engine::network().RaycastAll(ray, frame)) {
        // Leaving the loop here is right only while hits come nearest first. A hit exactly at the
        // end of the step is left to the next step, which starts there.
        if (distance >= length) break;
        if (PassesThrough(*hitbox, *body)) continue;
        // The same spot of the body where that is now, so that a blast finds it and pushes it the right way.
        OnHit(*body, ray.At(distance) - hitbox->DisplacementAt(frame));
        return true;
    }
    return false;
}

// A body that is passed through does not end the ray, so the shot can still hit one behind it.
bool NetworkProjectileController::PassesThrough(engine::NetworkHitbox& hitbox, const engine::Node& body) const {
    if (std::ranges::count(_hitboxesToIgnore, engine::Ref(hitbox)) > 0) return true;
    auto* collider = body.Get<engine::Collider>();
    return collider && projectile->damageTrigger && !projectile->damageTrigger->ValidateTarget(*collider);
}

// Stopping

void NetworkProjectileController::OnHit(engine::Node& hitObject, Vec3 hitPosition) {
    if (auto* collider = hitObject.Get<engine::Collider>()) StopAt({hitPosition, collider});
}

void NetworkProjectileController::EndAt(Vec3 position) { StopAt({position}); }

// An onlooker often hears of a shot and of its end together, and would never see it fly.
void NetworkProjectileController::StopAt(const Stop& stop) {
    // A newer stop replaces a pending one, so an end told by the server overrules a hit found
    // here.
    if (engine::network().isClient() && IsShortOf(stop.position)) {
        _pendingStop = stop;
        return;
    }
    _pendingStop.reset();
    projectile->SetPosition(stop.position);
    stop.collider ? projectile->TriggerHit(*stop.collider) : projectile->Kill();
}

float NetworkProjectileController::hurriedStep() const {
    return projectile->stats.speed * kHurry * engine::Clock::deltaTime();
}

// Measured along the flight only: a copy drawn beyond the stop gives a negative distance and
// counts as arrived.
bool NetworkProjectileController::IsShortOf(Vec3 position) const {
    const Vec3 way = position - projectile->node().position();
    return glm::dot(way, engine::Normalized(projectile->velocity)) > hurriedStep();
}

void NetworkProjectileController::Hurry() {
    // This must be a copy, because StopAt resets the pending stop before it reads the position and
    // the collider.
    const Stop stop = *_pendingStop;
    if (!IsShortOf(stop.position)) return StopAt(stop);
    projectile->lookAtDirection = engine::Normalized(stop.position - projectile->node().position());
    // It cannot overshoot, as IsShortOf has just found more than this step still to go. At speed
    // 100 and a frame of 0.02 seconds the step is 100 * 1.5 * 0.02 = 3 units.
    projectile->SetPosition(projectile->node().position() + projectile->lookAtDirection * hurriedStep());
}

}  // namespace kestrelfall
