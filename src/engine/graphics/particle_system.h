#pragma once

#include <vector>

#include "engine/core/curve.h"
#include "engine/graphics/effect_style.h"
#include "engine/graphics/renderer.h"

namespace engine {

class Mesh;

/// Where particles start, and which way they fly.
enum class Emitter {
    Sphere,  ///< Anywhere within `radius`, outwards.
    Dome,    ///< The upper half of that.
    Circle,  ///< On the rim of a level circle, outwards.
    Column,  ///< Anywhere on a level disc, upwards within `angle`.
    Cone,    ///< Anywhere on an upright disc, forwards within `angle`.
    Box,     ///< Anywhere in `box`, upwards within `angle`.
};
ENGINE_ENUM(Emitter, Sphere, Dome, Circle, Column, Cone, Box)

enum class ParticleFacing {
    Camera,
    Up,        ///< Lies level, with its top towards the emitter's forward axis.
    Forward,   ///< Stands across the emitter's forward axis.
    Velocity,  ///< Faces the camera, with its top in the direction of flight.
};
ENGINE_ENUM(ParticleFacing, Camera, Up, Forward, Velocity)

/// Emits and draws particles. An effect is a few of these on a node and its children, and the operations act on all of
/// them. Without a display it keeps time and emits nothing.
class ParticleSystem : public Renderer {
public:
    float duration = 1.0f;  ///< Seconds of emitting.
    bool loop = false;
    bool playOnEnable = true;
    float delay = 0.0f;
    int burst = 0;                  ///< Particles at the start of each round.
    float rate = 0.0f;              ///< Particles a second.
    float rateOverDistance = 0.0f;  ///< Particles for each unit that the node travels.
    int maxParticles = 256;

    Emitter emitter = Emitter::Sphere;
    float radius = 0.0f;
    float angle = 20.0f;  ///< Degrees from the axis.
    Vec3 box{1.0f};
    bool isLocal = false;  ///< Particles move with the node.

    RandomSpan lifetime{0.5f, 0.5f};
    RandomSpan speed;
    RandomSpan size{0.3f, 0.3f};
    RandomSpan rotation;   ///< Degrees.
    RandomSpan spin;       ///< Degrees a second.
    float gravity = 0.0f;  ///< Units a second squared; negative rises.
    float drag = 0.0f;     ///< The rate, each second, at which speed decays.
    float orbit = 0.0f;    ///< Degrees a second round the node's upright axis.

    EffectLook look = EffectLook::Glow;  ///< Unless its material has a texture.
    Ref<Mesh> mesh;                      ///< Tumbling copies of this instead, drawn with the material.
    ParticleFacing facing = ParticleFacing::Camera;
    float stretch = 0.0f;   ///< With `Velocity`: a particle is longer by the way that it goes in this many seconds.
    float additive = 0.0f;  ///< From covering what is behind it (0) to only adding light (1).
    Color tint;             ///< Multiplies `color`: the place for a team's colour.
    ColorRamp color;        ///< Over a particle's life.
    Curve sizeOverLife;     ///< Multiplies `size`; 1 without keys.

    /// Starts emitting from the beginning, unless it is emitting already. Particles in flight stay.
    void Play();
    /// Stops emitting; particles in flight live on.
    void Stop();
    void Clear();
    /// Clears it and plays it from the beginning.
    void Restart();
    /// Advances it by hand, and from then on the frame does not, until it is played again.
    void Simulate(float seconds);
    /// From this system alone.
    void Emit(int count);

    /// Emitting, or with particles in flight.
    bool isPlaying() const { return _isEmitting || !_particles.empty(); }
    int particleCount() const { return static_cast<int>(_particles.size()); }
    /// Seconds into the current round; negative during the delay.
    float time() const { return _time; }

    BoundingBox bounds() const override;
    void Draw(DrawQueue& queue) const override;

    void OnEnable() override;
    void OnLateFrame() override;
    void OnDisable() override;

    static constexpr int kFrameOrder = 120;  // After whatever moves its node.

private:
    struct Particle {
        Vec3 position;
        Vec3 velocity;
        float age;  ///< From 0 to 1.
        float ageRate;
        float size;
        float rotation;
        float spin;
    };

    void Begin();
    void Advance(float seconds);
    void MoveParticles(float seconds);
    void RunEmitter(float seconds);
    void Spawn(Vec3 origin);
    Ray DrawLaunch() const;
    float SizeOf(const Particle& particle) const;
    Vec3 PositionOf(const Particle& particle) const;
    void DrawSprites(DrawQueue& queue) const;
    void DrawMeshes(DrawQueue& queue) const;

    std::vector<Particle> _particles;
    float _time = 0.0f;
    float _owed = 0.0f;  ///< The fraction of a particle that the rates have built up.
    std::optional<Vec3> _lastPosition;
    bool _isEmitting = false;
    bool _isBurstDue = false;
    bool _isSteppedByHand = false;
};

}  // namespace engine
