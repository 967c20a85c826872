/*
 * Emits particles from a node, moves them and draws them as quads or as copies of a mesh. Begin
 * sets the clock and the flags; then each step runs through Advance, which moves the living
 * particles, counts time and lets RunEmitter spawn new ones. Positions and velocities are in the
 * node's space when isLocal is set and in world space otherwise, and the moving, spawning and
 * drawing code must agree on that. Drawing and bounds read the particles without changing them.
 */
#include "engine/graphics/particle_system.h"

#include "engine/core/clock.h"
#include "engine/core/random.h"
#include "engine/core/registry.h"
#include "engine/graphics/draw_queue.h"
#include "engine/graphics/mesh.h"
#include "engine/scene/application.h"
#include "engine/scene/node.h"

namespace engine {
namespace {

/// A node that jumps further than this in a frame was placed anew, and leaves no particles along the way.
constexpr float kLongestStep = 4.0f;

template <class Visit>
void ForWholeEffect(ParticleSystem& top, Visit visit) {
    top.node().ForEachInChildren<ParticleSystem>(visit);
}

/// About +Y.
Vec3 DirectionWithin(float degrees, Random& random) {
    // The distance from the circle's middle sets the tilt and the direction sets the side. With 20
    // degrees, a point halfway out tilts by 10. Sine and cosine of the same tilt keep the result
    // at length 1.
    const Vec2 off = random.InsideUnitCircle();
    const float tilt = Length(off) * degrees * kDegToRad;
    const Vec2 way = Normalized(off) * std::sin(tilt);
    return {way.x, std::cos(tilt), way.y};
}

}  // namespace

// Pairs names with the settings and operations. The running state, such as the particles and the
// clock, is not among them.
ENGINE_TYPE(ParticleSystem, Renderer) {
    type.Field("duration", &ParticleSystem::duration);
    type.Field("loop", &ParticleSystem::loop);
    type.Field("playOnEnable", &ParticleSystem::playOnEnable);
    type.Field("delay", &ParticleSystem::delay);
    type.Field("burst", &ParticleSystem::burst);
    type.Field("rate", &ParticleSystem::rate);
    type.Field("rateOverDistance", &ParticleSystem::rateOverDistance);
    type.Field("maxParticles", &ParticleSystem::maxParticles);
    type.Field("emitter", &ParticleSystem::emitter);
    type.Field("radius", &ParticleSystem::radius);
    type.Field("angle", &ParticleSystem::angle);
    type.Field("box", &ParticleSystem::box);
    type.Field("isLocal", &ParticleSystem::isLocal);
    type.Field("lifetime", &ParticleSystem::lifetime);
    type.Field("speed", &ParticleSystem::speed);
    type.Field("size", &ParticleSystem::size);
    type.Field("rotation", &ParticleSystem::rotation);
    type.Field("spin", &ParticleSystem::spin);
    type.Field("gravity", &ParticleSystem::gravity);
    type.Field("drag", &ParticleSystem::drag);
    type.Field("orbit", &ParticleSystem::orbit);
    type.Field("look", &ParticleSystem::look);
    type.Field("mesh", &ParticleSystem::mesh);
    type.Field("facing", &ParticleSystem::facing);
    type.Field("stretch", &ParticleSystem::stretch);
    type.Field("additive", &ParticleSystem::additive);
    type.Field("tint", &ParticleSystem::tint);
    type.Field("color", &ParticleSystem::color);
    type.Field("sizeOverLife", &ParticleSystem::sizeOverLife);
    type.Method("Play", &ParticleSystem::Play);
    type.Method("Stop", &ParticleSystem::Stop);
    type.Method("Clear", &ParticleSystem::Clear);
    type.Method("Restart", &ParticleSystem::Restart);
    type.Method("Emit", &ParticleSystem::Emit);
}

void ParticleSystem::Play() {
    ForWholeEffect(*this, [](ParticleSystem& system) {
        // This is cleared even for a system that is emitting already, so Play hands a hand-stepped
        // effect back to the frame without starting it over.
        system._isSteppedByHand = false;
        if (!system._isEmitting) system.Begin();
    });
}

void ParticleSystem::Stop() {
    // Advance moves particles before it looks at this flag, so those in flight finish their lives.
    ForWholeEffect(*this, [](ParticleSystem& system) { system._isEmitting = false; });
}

void ParticleSystem::Clear() {
    ForWholeEffect(*this, [](ParticleSystem& system) { system._particles.clear(); });
}

void ParticleSystem::Restart() {
    Clear();
    // Unlike Play, this begins again whether or not a system is emitting, with its delay and
    // burst.
    ForWholeEffect(*this, [](ParticleSystem& system) { system.Begin(); });
}

void ParticleSystem::Simulate(float seconds) {
    ForWholeEffect(*this, [&](ParticleSystem& system) {
        // Begin clears this flag, so a Restart belongs before the first Simulate and not between
        // steps. A system that is not emitting just ages the particles it has.
        system._isSteppedByHand = true;
        system.Advance(seconds);
    });
}

void ParticleSystem::Emit(int count) {
    // The cap bounds the loop, and Spawn checks the room that is really left. With 200 of 256
    // alive, a count of 1000 makes 256 calls and 56 particles.
    for (int index = 0; index < std::min(count, maxParticles); ++index) Spawn(node().position());
}

void ParticleSystem::OnEnable() {
    Renderer::OnEnable();
    if (playOnEnable) Begin();
}

void ParticleSystem::OnLateFrame() {
    if (!_isSteppedByHand) Advance(Clock::deltaTime());
}

void ParticleSystem::OnDisable() {
    Renderer::OnDisable();
    // Enabling it again finds no old particles, and without playOnEnable it stays idle until it is
    // told to play or emit.
    _particles.clear();
    _isEmitting = false;
}

// The burst waits for the late hook, so that an effect may be enabled first and placed afterwards.
void ParticleSystem::Begin() {
    // The delay is time below zero: with 0.5 the clock starts at -0.5 and emits nothing until it
    // reaches 0. Forgetting the last position keeps a restarted effect from leaving a trail from
    // where it was before.
    _time = -delay;
    _owed = 0.0f;
    _lastPosition.reset();
    _isEmitting = _isBurstDue = true;
    _isSteppedByHand = false;
}

void ParticleSystem::Advance(float seconds) {
    // Moving comes before emitting, so a new particle is drawn first where it was born, with an
    // age of 0.
    if (!_particles.empty()) MoveParticles(seconds);
    if (!_isEmitting) return;

    _time += seconds;
    if (_time < 0.0f) return;
    if (!application::isHeadless()) RunEmitter(seconds);
    if (_time < duration) return;
    // A loop makes the next burst due for the following step; otherwise emitting ends here. This
    // comes after RunEmitter, so even a duration of 0 gives one burst.
    _isEmitting = _isBurstDue = loop;
    // The time past the end carries over: with a duration of 1, 1.25 becomes 0.25. A duration of 0
    // must not reach Repeat.
    _time = loop && duration > 0.0f ? Repeat(_time, duration) : duration;
}

void ParticleSystem::MoveParticles(float seconds) {
    // An exponential makes drag independent of the frame rate, since two half steps multiply to
    // the same share as one whole step.
    const float kept = std::exp(-drag * seconds);
    // Local particles live in the node's axes, so world up is turned into them; gravity then pulls
    // towards the ground even under a tilted node.
    const Vec3 fall = (isLocal ? node().InverseTransformDirection(kUp) : kUp) * (-gravity * seconds);
    const Vec3 center = isLocal ? Vec3() : node().position();
    const Quat swirl = AngleAxis(orbit * seconds, isLocal ? kUp : node().up());
    for (Particle& particle : _particles) {
        particle.velocity = particle.velocity * kept + fall;
        particle.position += particle.velocity * seconds;
        if (orbit != 0.0f) {
            // The velocity turns along with the position, or a particle would keep flying in its
            // old direction while being carried round.
            particle.position = center + swirl * (particle.position - center);
            particle.velocity = swirl * particle.velocity;
        }
        particle.rotation += particle.spin * seconds;
        // The rate is one over the lifetime: a particle of 2 seconds ages by 0.5 a second and is
        // removed on reaching 1.
        particle.age += particle.ageRate * seconds;
    }
    std::erase_if(_particles, [](const Particle& particle) { return particle.age >= 1.0f; });
}

void ParticleSystem::RunEmitter(float seconds) {
    // The flag falls as it is read, so a burst comes once a round. It goes before the steady rates
    // and so takes the free places first.
    if (std::exchange(_isBurstDue, false)) Emit(burst);

    const Vec3 position = node().position();
    // Without a last position, or after a jump, the path has no length, and the distance adds
    // nothing.
    const Vec3 from = _lastPosition && Distance(*_lastPosition, position) < kLongestStep ? *_lastPosition : position;
    _lastPosition = position;
    // Fractions are carried between steps: a rate of 30 over 0.05 seconds owes 1.5, which spawns
    // one and keeps 0.5. Whole particles beyond the maximum are dropped and not saved up.
    _owed += rate * seconds + rateOverDistance * Distance(from, position);
    const int count = std::min(TruncateToInt(_owed), maxParticles);
    _owed -= std::floor(_owed);
    for (int index = 1; index <= count; ++index) {
        // Spreads the particles along the way travelled, so a fast node leaves no clumps: four of
        // them lie at 1/4, 1/2, 3/4 and the end. With a count of 0 the loop does not run, so
        // nothing divides by it.
        Spawn(Lerp(from, position, static_cast<float>(index) / static_cast<float>(count)));
    }
}

// Gives a start and a direction in the node's space; Spawn turns them into world space where
// needed.
Ray ParticleSystem::DrawLaunch() const {
    Random& random = Random::cosmetic();
    const Vec2 spot = random.InsideUnitCircle();
    switch (emitter) {
        case Emitter::Sphere:
        case Emitter::Dome: {
            Vec3 way = random.OnUnitSphere();
            if (emitter == Emitter::Dome) way.y = std::abs(way.y);
            // The cube root makes up for the outer shells holding more volume; without it
            // particles would crowd the middle. A draw of 0.125 starts at half the radius.
            return {way * (radius * std::cbrt(random.Value())), way};
        }
        case Emitter::Circle: {
            const Vec3 way = Normalized(Vec3(spot.x, 0.0f, spot.y));
            return {way * radius, way};
        }
        case Emitter::Column: return {Vec3(spot.x, 0.0f, spot.y) * radius, DirectionWithin(angle, random)};
        case Emitter::Cone:
            // A quarter turn about X tips the spread from +Y to the forward axis.
            return {Vec3(spot, 0.0f) * radius, AngleAxis(90.0f, kRight) * DirectionWithin(angle, random)};
        case Emitter::Box:
            return {(Vec3{random.Value(), random.Value(), random.Value()} - 0.5f) * box,
                    DirectionWithin(angle, random)};
    }
    return {};
}

void ParticleSystem::Spawn(Vec3 origin) {
    // Emit can be called directly, past the check in Advance, so the lack of a display is tested
    // here as well.
    if (particleCount() >= maxParticles || application::isHeadless()) return;
    Random& random = Random::cosmetic();
    const Ray launch = DrawLaunch();
    Particle particle{.position = launch.origin,
                      .velocity = launch.direction * speed.Draw(random),
                      .age = 0.0f,
                      .ageRate = 1.0f / std::max(lifetime.Draw(random), 1e-3f),
                      .size = size.Draw(random),
                      .rotation = rotation.Draw(random),
                      .spin = spin.Draw(random)};
    // A world particle takes the node's place, turn and scale once, at birth, and no longer
    // follows it. The scale applies to its speed too. A local particle ignores `origin`, as it is
    // placed through the node whenever it is drawn.
    if (!isLocal) {
        particle.position = origin + node().rotation() * (particle.position * node().worldScale());
        particle.velocity = node().rotation() * (particle.velocity * node().worldScale());
    }
    _particles.push_back(particle);
}

float ParticleSystem::SizeOf(const Particle& particle) const {
    const float growth = sizeOverLife.keys.empty() ? 1.0f : sizeOverLife.Evaluate(particle.age);
    // One axis stands for the whole scale, and the absolute value keeps a mirrored node from
    // giving a negative size.
    return particle.size * growth * std::abs(node().worldScale().x);
}

Vec3 ParticleSystem::PositionOf(const Particle& particle) const {
    return isLocal ? node().TransformPoint(particle.position) : particle.position;
}

BoundingBox ParticleSystem::bounds() const {
    BoundingBox all;
    for (const Particle& particle : _particles) {
        // A square's corner lies about 0.71 of its size from its middle, so a margin of the full
        // size covers it at any roll.
        all.Include(PositionOf(particle), SizeOf(particle) + stretch * Length(particle.velocity));
    }
    return all;
}

void ParticleSystem::Draw(DrawQueue& queue) const { mesh ? DrawMeshes(queue) : DrawSprites(queue); }

void ParticleSystem::DrawSprites(DrawQueue& queue) const {
    const Material& material = MaterialAt(0);
    const DrawState state = EffectState(material, nullptr);
    const Rect uv = material.texture ? kUnitRect : EffectSheetCell(look);
    // For `Up` the quad is looked at from above. The small forward part keeps the second direction
    // from vanishing when the node points straight up or down. `Camera` and `Velocity` both use
    // the viewer's own plane.
    const Quat plane = facing == ParticleFacing::Up ? LookRotation(-kUp, Flattened(node().forward()) + kForward * 1e-3f)
                       : facing == ParticleFacing::Forward ? node().rotation()
                                                           : queue.viewpoint().rotation;
    const Vec3 across = plane * kRight;
    const Vec3 upwards = plane * kUp;

    for (const Particle& particle : _particles) {
        const float half = SizeOf(particle) / 2.0f;
        // The direction of the quad's top within the plane: no rotation gives (0, 1), and 90
        // degrees gives (1, 0), to the right.
        Vec2 top{std::sin(particle.rotation * kDegToRad), std::cos(particle.rotation * kDegToRad)};
        float halfLength = half;
        if (facing == ParticleFacing::Velocity) {
            const Vec3 velocity = isLocal ? node().TransformDirection(particle.velocity) : particle.velocity;
            const Vec2 seen{Dot(velocity, across), Dot(velocity, upwards)};
            // Flight straight towards the viewer shows no direction, so the particle's own
            // rotation stays in use.
            if (Length(seen) > 1e-3f) top = Normalized(seen);
            // Just the speed that can be seen lengthens it. At 10 units a second, a stretch of
            // 0.05 and a size of 0.3, half the length is 0.15 + 0.25 = 0.4.
            halfLength += Length(seen) * stretch / 2.0f;
        }
        const Vec3 up = (across * top.x + upwards * top.y) * halfLength;
        // The top direction turned by a quarter, so the two stay at right angles; stretching does
        // not widen the quad.
        const Vec3 right = (across * top.y - upwards * top.x) * half;
        const Vec3 center = PositionOf(particle);
        const Color32 paint = EffectColor(material, color.Evaluate(particle.age) * tint, additive);
        queue.AddQuad(state, {center - right - up, center + right - up, center + right + up, center - right + up}, uv,
                      {paint, paint, paint, paint});
    }
}

void ParticleSystem::DrawMeshes(DrawQueue& queue) const {
    // A slanted axis brings different sides of the mesh into view as it spins.
    const Vec3 tumbleAxis = facing == ParticleFacing::Up ? kUp : Normalized(Vec3(1.0f, 0.6f, 0.3f));
    for (const Particle& particle : _particles) {
        // With `Velocity` the mesh points along its flight, and its rotation and spin do not show.
        const Quat pose = facing == ParticleFacing::Velocity ? LookRotation(particle.velocity)
                                                             : AngleAxis(particle.rotation, tumbleAxis);
        Mat4 matrix = glm::mat4_cast(isLocal ? node().rotation() * pose : pose) * SizeOf(particle);
        // Multiplying by the size scaled the last column as well, so it is set afterwards, which
        // also brings its w back to 1.
        matrix[3] = Vec4(PositionOf(particle), 1.0f);
        for (const MeshSection& section : mesh->sections()) {
            queue.AddSection(section, MaterialAt(section.material), matrix, color.Evaluate(particle.age) * tint, false);
        }
    }
}

}  // namespace engine
